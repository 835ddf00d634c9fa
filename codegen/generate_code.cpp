#include <algorithm>
#include <charconv>
#include <string>

#include "codegen/segment_rule.h"
#include "framework/fixed_text.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"

namespace {

// Appends one segment line, "  SEG nU, x.xxxxx;" and CR LF. The part before the increment is
// put together on the stack and appended at once, since the string's appends, not the
// digits, are most of the cost of a line.
void AppendSegmentLine(std::string& out, std::int64_t units, std::int64_t increment) {
  static constexpr char kSeg[] = "  SEG ";
  static constexpr char kUnit[] = "U, ";
  // Holds "  SEG ", at most ten digits and "U, ".
  char prefix[32];
  char* p = std::copy(kSeg, kSeg + sizeof kSeg - 1, prefix);
  // The unit count is printed as an unsigned number, as the drive reads it.
  p = std::to_chars(p, prefix + sizeof prefix, static_cast<std::uint32_t>(units)).ptr;
  p = std::copy(kUnit, kUnit + sizeof kUnit - 1, p);
  out.append(prefix, p);
  AppendFixed5(out, increment);
  out.append(";\r\n", 3);
}

// Returns whether the array's values are already in internal units: its selected unit converts
// by a factor of exactly 1, for which GetValueInInternalUnit returns a value unchanged. The
// generator then reads the values directly instead of calling into the host per point.
bool HoldsInternalUnits(const CQX_ArrayParameter& array) {
  const auto& units = array.GetVariable().GetUnits();
  const int index = array.GetSelectedUnitIndex();
  return index >= 0 && static_cast<std::size_t>(index) < units.size() &&
         units[static_cast<std::size_t>(index)].m_dToIU == 1.0;
}

// Returns value k of the array in internal units, read directly when direct is set.
double InternalValue(const CQX_ArrayParameter& array, bool direct, int k) {
  return direct ? array.Values()[static_cast<std::size_t>(k)] : array.GetValueInInternalUnit(k);
}

const char* ModeLine(int type) {
  switch (type) {
    case CONTOURING_POSITION:
      return "  MODE PC;//Set Position Contouring\r\n";
    case CONTOURING_SPEED:
      return "  MODE SC;//Set Speed Contouring\r\n";
    case CONTOURING_TORQUE:
      return "  MODE TC;//Set Torque Contouring\r\n";
    case CONTOURING_VOLTAGE:
      return "  MODE VC;//Set Voltage Contouring\r\n";
    default:
      return "";
  }
}

const char* StartLine(int type) {
  switch (type) {
    case CONTOURING_POSITION:
      return "  TUM1;//Start from actual value of position reference\r\n";
    case CONTOURING_SPEED:
      return "  TUM1;//Start from actual value of speed reference\r\n";
    default:
      return "";
  }
}

}  // namespace

CString CInternalData::GenerateCode() const {
  CString code;
  std::string& out = code.Str();
  if (m_nExecute == 1) {
    out += "  //Define event: ";
    out += m_Event.GetDescription(0).View();
    out += "\r\n";
    out += m_Event.GenerateMLCode().View();
  }
  out += ModeLine(m_nType);
  if (IsRelativeType(m_nType) && m_nStartPoint == 0) {
    out += StartLine(m_nType);
  }

  const int count = m_Reference.GetValuesCount();
  if (count < 2 || m_Time.GetValuesCount() != count) {
    return code;
  }
  if (m_nType == CONTOURING_TORQUE || m_nType == CONTOURING_VOLTAGE) {
    out += "  REF0 = ";
    out += m_Reference.PrintValueForKEX(0).View();
    out += ";//Initial reference set to ";
    out += m_Reference.PrintValue(0).View();
    out += '[';
    out += m_Reference.GetSelectedUnit().View();
    out += "]\r\n";
  }

  // A segment takes at most two lines of about 30 bytes.
  out.reserve(out.size() + static_cast<std::size_t>(count) * 40 + 64);
  const bool fixed = m_Reference.GetType() == VT_FIXED;
  const bool directTime = HoldsInternalUnits(m_Time);
  const bool directReference = HoldsInternalUnits(m_Reference);
  std::int64_t previousTime = TimeToUnits(InternalValue(m_Time, directTime, 0));
  std::int64_t previousReference =
      ReferenceToFixed(InternalValue(m_Reference, directReference, 0), fixed);
  bool first = true;
  for (int k = 1; k < count; ++k) {
    const std::int64_t time = TimeToUnits(InternalValue(m_Time, directTime, k));
    const std::int64_t reference =
        ReferenceToFixed(InternalValue(m_Reference, directReference, k), fixed);
    const std::int64_t units = time - previousTime;
    previousTime = time;
    // The point check refuses segments of no length; a record that skipped it gets no line
    // for such a segment rather than a division by zero.
    if (units <= 0) {
      previousReference = reference;
      continue;
    }
    std::int64_t change = 0;
    if (__builtin_sub_overflow(reference, previousReference, &change)) {
      change = reference > previousReference ? INT64_MAX : INT64_MIN;
    }
    const Segment segment = SplitSegment(units, change);
    previousReference = reference;
    AppendSegmentLine(out, segment.count, segment.increment);
    if (first) {
      out += m_nExecute == 1 ? "  UPD!; //Execute on event\r\n" : "  UPD; //Execute immediate\r\n";
      first = false;
    }
    if (segment.hasClosingStep) {
      AppendSegmentLine(out, 1, segment.closing);
    }
  }
  out += "  SEG 0, 0.0; //End of contouring\r\n";
  return code;
}
