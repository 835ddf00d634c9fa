// The rules behind the reading's refusal "Invalid parameter NAME.", told apart.
#include "workbench/reading_detail.h"

#include <algorithm>
#include <cctype>

#include "framework/fixed_text.h"
#include "host/messages.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/contouring_type.h"
#include "model/point_lists.h"
#include "workbench/type_names.h"

namespace contour::workbench {

namespace {

// A record that reads the entries of a text one at a time with the reading's own functions, so
// that what a refused text holds can be looked at after the whole reading has reset it.
class EntryReading : public CInternalData {
 public:
  using CInternalData::CInternalData;

  // Reads the entry Type into m_nType; false when it is missing or out of range.
  bool ReadType(const CString& text) {
    return ReadRadioParam(text, "Type", m_nType, 0, 3).IsEmpty();
  }
  // Reads the list of the variable into array; false when the reading refuses it.
  bool ReadList(const CString& text, const char* variable, CQX_ArrayParameter& array) {
    return ReadArrayDataParam(text, variable, nullptr, nullptr, array).IsEmpty();
  }
};

// Returns a value of an array as the file gives it, with its unit: "5 IU".
std::string ValueText(const CQX_ArrayParameter& array, int index) {
  std::string text;
  AppendShortest(text, array.GetValue(index));
  text += ' ';
  text += array.GetSelectedUnit().View();
  return text;
}

// Returns what the refusal of the entry name means, read again from text.
std::string Detail(CQX_Setup& setup, const CString& text, std::string_view name) {
  CQX_Motion motion;
  EntryReading reading(setup, motion);
  if (!reading.ReadType(text) ||
      (name != "Type" && !reading.ReadList(text, "ATIME", reading.m_Time))) {
    return "";
  }
  if (name != "Type" && name != "ATIME" &&
      (!IsContouringType(reading.m_nType) || reading.m_Time.GetValuesCount() < 1 ||
       !reading.ReadList(text, ReferenceVariable(reading.m_nType), reading.m_Reference))) {
    return "";
  }
  return BadParameterDetail(reading, name);
}

}  // namespace

std::string BadParameterDetail(const CInternalData& data, std::string_view name) {
  if (name == "Type") {
    return IsContouringType(data.m_nType)
               ? "Entry \"Type\": the setup does not offer " +
                     std::string(ContouringTypeKey(data.m_nType)) + " contouring"
               : "";
  }
  if (name == "ATIME") {
    return data.m_Time.GetValuesCount() < 1
               ? "Entry \"ATIME\" holds no time; a motion needs a time for each point"
               : "";
  }
  if (data.m_Time.GetValuesCount() < 1 || !IsContouringType(data.m_nType) ||
      name != ReferenceVariable(data.m_nType)) {
    return "";
  }
  const ListsFaults faults = FindListsFaults(data);
  const std::string times = "\"ATIME\"";
  // Appended piece by piece, which keeps GCC 12's -Wrestrict from a false alarm on operator+.
  std::string references = "\"";
  references += name;
  references += '"';
  std::string lines;
  auto add = [&lines](const std::string& line) {
    lines += lines.empty() ? "" : "\n";
    lines += line;
  };
  if (faults.counts) {
    add("Entry " + references + " holds " + std::to_string(data.m_Reference.GetValuesCount()) +
        " references for the " + std::to_string(data.m_Time.GetValuesCount()) + " times of " +
        times + "; give one reference for each time");
  }
  if (faults.firstTime) {
    add("Entry " + times + ", value 0: the first time is " + ValueText(data.m_Time, 0) + ", not 0");
  }
  if (faults.firstReference) {
    add("Entry " + references + ", value 0: the first reference is " +
        ValueText(data.m_Reference, 0) + ", not 0; a " + ContouringTypeKey(data.m_nType) +
        " motion starts from 0");
  }
  return lines;
}

std::vector<std::string> ReadingFaults(CQX_Setup& setup, const CString& text,
                                       std::string_view errors) {
  // The host's message with the name cut out: what comes before the name and after it.
  const std::string message = FormatHostMessage(IDS_BAD_PARAMETER, "\n").Str();
  const std::string before = message.substr(0, message.find('\n'));
  const std::string after = message.substr(message.find('\n') + 1);
  std::vector<std::string> faults;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = std::min(errors.find_first_of("\r\n", start), errors.size());
    std::string_view line = errors.substr(start, end - start);
    // The module's refusal of an entry ends without a line end, so the next message may follow
    // it at once on the same line.
    std::string name;
    if (line.substr(0, before.size()) == before) {
      std::size_t stop = before.size();
      while (stop < line.size() && std::isalnum(static_cast<unsigned char>(line[stop])) != 0) {
        ++stop;
      }
      if (stop > before.size() && line.substr(stop, after.size()) == after) {
        name = std::string(line.substr(before.size(), stop - before.size()));
        end = start + stop + after.size();
        line = errors.substr(start, end - start);
      }
    }
    if (!line.empty()) {
      std::string fault(line);
      const std::string detail = name.empty() ? std::string() : Detail(setup, text, name);
      if (!detail.empty()) {
        fault += '\n';
        fault += detail;
      }
      faults.push_back(std::move(fault));
    }
    start = end;
    while (start < errors.size() && (errors[start] == '\r' || errors[start] == '\n')) {
      ++start;
    }
  }
  return faults;
}

std::string ExplainReading(CQX_Setup& setup, const CString& text, std::string_view errors) {
  std::string out;
  for (const std::string& fault : ReadingFaults(setup, text, errors)) {
    for (const char c : fault) {
      if (c == '\n') {
        out += "\r\n";
      } else {
        out += c;
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace contour::workbench
