// The contouring record's parameter text: reading, writing and the defaults.
#include "host/messages.h"
#include "host/motion.h"
#include "model/internal_data.h"
#include "model/point_lists.h"

// Reading goes on after a bad entry, so errors can gather messages about the type, the lists, the
// execute mode and the event; the result is 1 only when none was added.
int CInternalData::ReadParameters(const CString& text, CString& errors) {
  const TextReading reading(*this, text);
  errors.Empty();
  CString message = ReadRadioParam(text, "Type", m_nType, 0, 3);
  if (message.IsEmpty() && contour::IsContouringType(m_nType) &&
      !contour::IsTypeAvailable(*m_pSetup, static_cast<contour::ContouringType>(m_nType))) {
    message = contour::FormatHostMessage(IDS_BAD_PARAMETER, "Type");
    message += "\r\n";
    // With the type set to CONTOURING_NONE the block below reads no reference list, since no
    // variable belongs to it.
    m_nType = contour::CONTOURING_NONE;
  }
  errors += message;

  ReadOptionalRadioParam(text, "StartPoint", m_nStartPoint, 0, 1);

  message = ReadArrayDataParam(text, "ATIME", nullptr, nullptr, m_Time);
  if (message.IsEmpty()) {
    // ListsMakePoints looks at the first time, so an empty list has to be refused before it is
    // called.
    if (m_Time.GetValuesCount() < 1) {
      message = contour::FormatHostMessage(IDS_BAD_PARAMETER, "ATIME");
    } else if (contour::IsContouringType(m_nType)) {
      const char* variable = contour::ReferenceVariable(m_nType);
      message = ReadArrayDataParam(text, variable, nullptr, nullptr, m_Reference);
      if (message.IsEmpty() && !contour::ListsMakePoints(*this)) {
        message = contour::FormatHostMessage(IDS_BAD_PARAMETER, variable);
      }
    }
  }
  // A fault in either list resets both, so that times from this text are never left paired with
  // references that do not match them.
  if (!message.IsEmpty()) {
    errors += message;
    ResetPoints();
  }

  errors += ReadRadioParam(text, "Execute", m_nExecute, 0, 1);

  message.Empty();
  contour::ParameterLines fresh(text.View());
  // The event's entries matter only to a motion that waits for one; with Execute 0 they are not
  // read.
  if (m_nExecute == 1 && m_Event.ReadParameters(LinesOf(text, fresh), message) == 0) {
    errors += message;
  }
  return errors.IsEmpty() ? 1 : 0;
}

void CInternalData::WriteParameters(CString& text) {
  WriteRadioParam(text, "Type", m_nType);
  if (contour::IsRelativeType(m_nType)) {
    WriteRadioParam(text, "StartPoint", m_nStartPoint);
  }
  WriteArrayDataParam(text, m_Time);
  WriteArrayDataParam(text, m_Reference);
  WriteRadioParam(text, "Execute", m_nExecute);
  if (m_nExecute == 1) {
    m_Event.WriteParameters(text);
  }
}

CString CInternalData::BuildDefaultParameters() {
  CString text;
  // Voltage is the fallback and is not tested itself. A setup that offers Speed and Torque but not
  // Position gets type 1, the first match in the loop.
  int type = contour::CONTOURING_VOLTAGE;
  for (int candidate = contour::CONTOURING_POSITION; candidate < contour::CONTOURING_VOLTAGE;
       ++candidate) {
    if (contour::IsTypeAvailable(*m_pSetup, static_cast<contour::ContouringType>(candidate))) {
      type = candidate;
      break;
    }
  }
  WriteRadioParam(text, "Type", type);
  const char* variable = contour::ReferenceVariable(type);
  m_pMotion->AddToElemParameters(text, GetDataParamName(variable, nullptr, nullptr),
                                 GetDefaultUnit(variable, nullptr, nullptr), "0");
  m_pMotion->AddToElemParameters(text, GetDataParamName("ATIME", nullptr, nullptr),
                                 GetDefaultUnit("ATIME", nullptr, nullptr), "0");
  WriteRadioParam(text, "Execute", 0);
  return text;
}

void CInternalData::ResetPoints() {
  InitializeArrayDataParam(m_Time, "ATIME", nullptr, nullptr);
  m_Time.LoadData("0");
  // The reference array is bound to the variable of the current type, so m_nType must be set
  // before this call.
  InitializeArrayDataParam(m_Reference, contour::ReferenceVariable(m_nType), nullptr, nullptr);
  m_Reference.LoadData("0");
}
