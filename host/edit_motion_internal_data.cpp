// The record base of motions: reading and writing entries of parameter text.
#include "host/edit_motion_internal_data.h"

#include <cmath>
#include <string>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "framework/large_buffer.h"
#include "host/parameter_text.h"
#include "host/setup.h"

// Reads and writes the entries of a motion's parameter text for the records derived from it. The
// readers get their lines through LinesOf, either those kept by a living TextReading or ones made
// for the single call, and report a failure as a message, with an empty text for success. Array
// entries take their variable from the setup, which decides the units and limits they are checked
// against. The writers append to the text in the form that the readers accept.
CQX_EditMotionInternalData::CQX_EditMotionInternalData(CQX_Setup& setup, CQX_Motion& motion)
    : m_pSetup(&setup), m_pMotion(&motion) {}

CQX_EditMotionInternalData::~CQX_EditMotionInternalData() = default;

CString CQX_EditMotionInternalData::GetDataParamName(const char* variable, const char*,
                                                     const char*) {
  return CString(variable);
}

// Readings may nest: the pointer in force before is saved here and put back by the destructor, so
// they must end in the reverse order of their start, as local objects do.
CQX_EditMotionInternalData::TextReading::TextReading(CQX_EditMotionInternalData& record,
                                                     const CString& text)
    : m_Record(record), m_Lines(text.View()), m_pOuter(record.m_pReading) {
  record.m_pReading = &m_Lines;
}

CQX_EditMotionInternalData::TextReading::~TextReading() {
  m_Record.m_pReading = m_pOuter;
}

contour::ParameterLines& CQX_EditMotionInternalData::LinesOf(const CString& text,
                                                             contour::ParameterLines& fresh) {
  // Kept lines serve only the text they were made from; using them for another text would read the
  // wrong entries. The result may refer to fresh, which must therefore outlive its use.
  return m_pReading != nullptr && m_pReading->Of(text.View()) ? *m_pReading : fresh;
}

CString CQX_EditMotionInternalData::ReadRadioParam(const CString& text, const char* key, int& value,
                                                   int minimum, int maximum) {
  contour::ParameterLines fresh(text.View());
  return contour::ReadIntegerEntry(LinesOf(text, fresh), key, value, minimum, maximum, true);
}

void CQX_EditMotionInternalData::ReadOptionalRadioParam(const CString& text, const char* key,
                                                        int& value, int minimum, int maximum) {
  contour::ParameterLines fresh(text.View());
  // An optional entry that is missing or unreadable leaves the value as it was, and says nothing.
  static_cast<void>(
      contour::ReadIntegerEntry(LinesOf(text, fresh), key, value, minimum, maximum, false));
}

CString CQX_EditMotionInternalData::ReadArrayDataParam(const CString& text, const char* name,
                                                       const char*, const char*,
                                                       CQX_ArrayParameter& array) {
  const std::string key = GetDataParamName(name, nullptr, nullptr).Str();
  const std::string quoted = "Entry \"" + key + "\"";
  contour::ParameterEntry entry;
  contour::ParameterLines fresh(text.View());
  const bool found = LinesOf(text, fresh).Find(key, entry);
  if (!found) {
    return CString(quoted + " is missing.\r\n");
  }
  if (entry.m_bMalformedKey) {
    return CString(contour::MalformedKeyMessage(key.c_str(), entry, true));
  }
  const CQX_Variable variable = m_pSetup->VariableOrPlaceholder(name);
  if (!entry.m_bHasUnit) {
    return CString(quoted + " has no unit; write it as " + key + "[unit] with one of " +
                   variable.UnitList() + ".\r\n");
  }
  const int unit = variable.FindUnit(entry.m_Unit);
  if (unit < 0) {
    return CString(quoted + ": \"" + contour::Excerpt(entry.m_Unit) + "\" is not a unit of " + key +
                   " (" + variable.UnitList() + ").\r\n");
  }
  // Up to here a failure leaves the array untouched. Bind must come first because it selects the
  // default unit, which the next call replaces. SetUnitOfValues is used rather than SelectUnit
  // because the numbers about to be read are already in the entry's unit.
  array.Bind(variable);
  array.SetUnitOfValues(unit);
  std::size_t failed = 0;
  int i = -1;
  const std::string cause = array.ReadValues(entry.m_Value, failed, i);
  if (!cause.empty()) {
    // Drops the values read before the bad one, so no partial list remains; the binding and the
    // unit stay.
    array.SetValuesCount(0);
    return CString(quoted + ", value " + std::to_string(failed) + ": " + cause + ".\r\n");
  }
  if (i >= 0) {
    // Built before the list is emptied, because it quotes the value from it. Value and limits
    // appear in the entry's unit: with limits 0 to 10, a third value of 12 gives "value 2: 12 is
    // outside the limits 0 to 10", then the unit.
    std::string message = quoted + ", value " + std::to_string(i) + ": ";
    contour::AppendShortest(message, array.GetValue(i));
    message += " is outside the limits ";
    contour::AppendShortest(message, array.GetMin());
    message += " to ";
    contour::AppendShortest(message, array.GetMax());
    // Appending piece by piece keeps GCC's -Wrestrict from a false alarm on operator+.
    message += ' ';
    message += entry.m_Unit;
    message += ".\r\n";
    array.SetValuesCount(0);
    return CString(message);
  }
  return CString();
}

void CQX_EditMotionInternalData::WriteRadioParam(CString& text, const char* key, int value) {
  contour::AppendIntegerEntry(text, key, value);
}

void CQX_EditMotionInternalData::WriteArrayDataParam(CString& text,
                                                     const CQX_ArrayParameter& array) {
  std::string& out = text.Str();
  const auto& values = array.Values();
  contour::ReserveLarge(out, out.size() + 32 + values.size() * 12);
  out += GetDataParamName(array.GetVariable().GetName().c_str(), nullptr, nullptr).View();
  out += '[';
  out += array.GetSelectedUnit().View();
  out += "]=";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) {
      out += ' ';
    }
    // Plain decimals: a time of 200000 reads "200000", as the user wrote it, not "2e+05".
    contour::AppendPlain(out, values[i]);
  }
  out += "\r\n";
}

void CQX_EditMotionInternalData::InitializeArrayDataParam(CQX_ArrayParameter& array,
                                                          const char* variable, const char*,
                                                          const char*) {
  array.Bind(m_pSetup->VariableOrPlaceholder(variable));
}

CString CQX_EditMotionInternalData::GetDefaultUnit(const char* name, const char*, const char*) {
  const CQX_Variable variable = m_pSetup->VariableOrPlaceholder(name);
  // Relies on the default index lying within the variable's unit list; it is not checked here.
  return CString(
      variable.GetUnits()[static_cast<std::size_t>(variable.GetDefaultUnitIndex())].m_strName);
}
