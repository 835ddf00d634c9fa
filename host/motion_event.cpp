// Motion events: their entries in parameter text, descriptions and drive code.
#include "host/motion_event.h"

#include <climits>
#include <string>

#include "host/parameter_text.h"

// The default event is the same for every setup and motion; the two are taken because the
// platform builds events with them.
CMotionEvent::CMotionEvent(CQX_Setup& /*setup*/, CQX_Motion& /*motion*/) {}

CMotionEvent::~CMotionEvent() = default;

// The kept lines live just for this call, while text outlives them as the caller's own. The other
// overload does the reading.
int CMotionEvent::ReadParameters(const CString& text, CString& message) {
  contour::ParameterLines lines(text.View());
  return ReadParameters(lines, message);
}

int CMotionEvent::ReadParameters(contour::ParameterLines& lines, CString& message) {
  CString errors;
  // This relies on EVENT_MOTION_COMPLETE being the highest kind. With the flag clear the range is
  // 0 to 2, so "EventType=3" is refused as out of range.
  const int highestKind =
      (m_wFlags & EVENT_FLAG_MOTION_COMPLETE) ? EVENT_MOTION_COMPLETE : EVENT_POSITION;
  errors += contour::ReadIntegerEntry(lines, "EventType", m_nKind, 0, highestKind, true);
  // The kind decides which entries follow; without a kind there is nothing more to read.
  if (!errors.IsEmpty()) {
    message = errors;
    return 0;
  }
  // Messages of both entries are gathered before returning, so "EventInput=16" with no
  // "EventLevel" reports two problems at once. An entry that reads well is stored straight away,
  // even when the other one fails.
  switch (m_nKind) {
    case EVENT_AFTER_DELAY:
      errors += contour::ReadIntegerEntry(lines, "EventDelay", m_nDelay, 0, INT_MAX, true);
      break;
    case EVENT_INPUT:
      errors += contour::ReadIntegerEntry(lines, "EventInput", m_nInput, 0, 15, true);
      errors += contour::ReadIntegerEntry(lines, "EventLevel", m_nLevel, 0, 1, true);
      break;
    case EVENT_POSITION:
      errors +=
          contour::ReadIntegerEntry(lines, "EventPosition", m_nPosition, INT_MIN, INT_MAX, true);
      errors += contour::ReadIntegerEntry(lines, "EventDirection", m_nDirection, 0, 1, true);
      break;
    // EVENT_MOTION_COMPLETE has no entries of its own.
    default:
      break;
  }
  if (errors.IsEmpty()) {
    return 1;
  }
  message = errors;
  return 0;
}

// Writes the entries that ReadParameters asks for under the same kind, so the two switches must
// change together. Settings of the other kinds are not written.
void CMotionEvent::WriteParameters(CString& text) {
  contour::AppendIntegerEntry(text, "EventType", m_nKind);
  switch (m_nKind) {
    case EVENT_AFTER_DELAY:
      contour::AppendIntegerEntry(text, "EventDelay", m_nDelay);
      break;
    case EVENT_INPUT:
      contour::AppendIntegerEntry(text, "EventInput", m_nInput);
      contour::AppendIntegerEntry(text, "EventLevel", m_nLevel);
      break;
    case EVENT_POSITION:
      contour::AppendIntegerEntry(text, "EventPosition", m_nPosition);
      contour::AppendIntegerEntry(text, "EventDirection", m_nDirection);
      break;
    default:
      break;
  }
}

// Waiting for the previous motion has nothing to set. Edit asks this first, so its dialog does not
// open for that kind.
int CMotionEvent::IsEditable() const {
  return m_nKind == EVENT_MOTION_COMPLETE ? 0 : 1;
}

CString CMotionEvent::GetDescription(int /*flags*/) const {
  switch (m_nKind) {
    case EVENT_AFTER_DELAY:
      return CString("After a delay of " + std::to_string(m_nDelay) + " time units");
    case EVENT_INPUT:
      return CString("When digital input " + std::to_string(m_nInput) + " goes " +
                     (m_nLevel ? "high" : "low"));
    case EVENT_POSITION:
      // The std::string is needed here, because two character pointers cannot be joined with +.
      return CString(std::string("When the motor position ") +
                     (m_nDirection ? "falls below " : "rises above ") +
                     std::to_string(m_nPosition) + " IU");
    default:
      return CString("When the previous motion is complete");
  }
}

// One line is made for the kind: a delay of 1000 gives "  !RT 1000;", input 3 at level 1 gives "
// !IN#3 1;", and position 500 with direction 1 gives "  !PN 500;".
CString CMotionEvent::GenerateMLCode() const {
  switch (m_nKind) {
    case EVENT_AFTER_DELAY:
      return CString("  !RT " + std::to_string(m_nDelay) + ";\r\n");
    case EVENT_INPUT:
      return CString("  !IN#" + std::to_string(m_nInput) + " " + std::to_string(m_nLevel) +
                     ";\r\n");
    case EVENT_POSITION:
      return CString(std::string(m_nDirection ? "  !PN " : "  !PP ") + std::to_string(m_nPosition) +
                     ";\r\n");
    // Shares its case with GetDescription: a kind that none of the cases names is treated as
    // EVENT_MOTION_COMPLETE.
    default:
      return CString("  !MC;\r\n");
  }
}
