#include "host/parameter_text.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool SplitLine(std::string_view line, CParameterEntry& entry) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  std::string_view key = Trim(line.substr(0, equals));
  entry.m_Value = Trim(line.substr(equals + 1));
  entry.m_bHasUnit = false;
  entry.m_Unit = {};
  const auto open = key.find('[');
  if (open != std::string_view::npos && !key.empty() && key.back() == ']') {
    entry.m_Unit = Trim(key.substr(open + 1, key.size() - open - 2));
    entry.m_bHasUnit = true;
    key = Trim(key.substr(0, open));
  }
  entry.m_Name = key;
  return true;
}

}  // namespace

bool FindParameterEntry(std::string_view text, std::string_view name, CParameterEntry& entry) {
  std::size_t start = 0;
  while (start < text.size()) {
    const void* found = std::memchr(text.data() + start, '\n', text.size() - start);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data())
              : text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Only a line that begins with the name can hold its entry; this keeps the scan cheap.
    if (line.size() < name.size() || line.compare(0, name.size(), name) != 0) {
      continue;
    }
    if (SplitLine(line, entry) && entry.m_Name == name) {
      return true;
    }
  }
  return false;
}

CString ReadIntegerEntry(const CString& text, const char* key, int& value, int minimum, int maximum,
                         bool required) {
  CParameterEntry entry;
  if (!FindParameterEntry(text.View(), key, entry)) {
    return required ? CString("Entry \"" + std::string(key) + "\" is missing.\r\n") : CString();
  }
  std::string_view digits = entry.m_Value;
  if (digits.size() > 1 && digits[0] == '+' && digits[1] >= '0' && digits[1] <= '9') {
    digits.remove_prefix(1);
  }
  long long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  const bool whole = !digits.empty() && end == digits.data() + digits.size();
  if (whole && error == std::errc::result_out_of_range) {
    return CString("Entry \"" + std::string(key) + "\": " + std::string(entry.m_Value) +
                   " is outside the range " + std::to_string(minimum) + " to " +
                   std::to_string(maximum) + ".\r\n");
  }
  if (!whole || error != std::errc()) {
    return CString("Entry \"" + std::string(key) + "\": \"" + std::string(entry.m_Value) +
                   "\" is not a whole number.\r\n");
  }
  if (number < minimum || number > maximum) {
    return CString("Entry \"" + std::string(key) + "\": " + std::to_string(number) +
                   " is outside the range " + std::to_string(minimum) + " to " +
                   std::to_string(maximum) + ".\r\n");
  }
  value = static_cast<int>(number);
  return CString();
}

void AppendIntegerEntry(CString& text, const char* key, long long value) {
  std::string& out = text.Str();
  out += key;
  out += '=';
  out += std::to_string(value);
  out += "\r\n";
}
