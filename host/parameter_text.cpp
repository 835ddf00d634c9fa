// Parameter text: finding entries, reading whole numbers and writing entries.
#include "host/parameter_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "framework/excerpt.h"

namespace contour {

namespace {

// CR is cut at the end only, which is what takes the rest of a CR LF off a line split at LF. The
// result is a view into the same text, with nothing copied.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits at the first "=", so a value may hold further ones. Every field of entry is set again on
// success, because Find hands in the same entry for line after line.
bool SplitLine(std::string_view line, ParameterEntry& entry) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  std::string_view key = Trim(line.substr(0, equals));
  entry.m_Value = Trim(line.substr(equals + 1));
  entry.m_bHasUnit = false;
  entry.m_bMalformedKey = false;
  entry.m_Unit = {};
  const auto open = key.find('[');
  // Calling back() is allowed here because a "[" was found, so the key is not empty.
  if (open != std::string_view::npos && key.back() != ']') {
    // "ATIME[ms=0 1" is the entry of ATIME with a broken unit, not some other entry.
    entry.m_Name = key;
    entry.m_Value = {};
    entry.m_bMalformedKey = true;
    return true;
  }
  if (open != std::string_view::npos && !key.empty() && key.back() == ']') {
    // For "ATIME[ms]" open is 5 and the size is 9, so 9 - 5 - 2 = 2 characters from place 6 are
    // the unit "ms".
    entry.m_Unit = Trim(key.substr(open + 1, key.size() - open - 2));
    entry.m_bHasUnit = true;
    key = Trim(key.substr(0, open));
  }
  entry.m_Name = key;
  return true;
}

}  // namespace

bool FindParameterEntry(std::string_view text, std::string_view name, ParameterEntry& entry) {
  // The ParameterLines object ends with this call, but the views in entry point into text and stay
  // usable as long as text does.
  return ParameterLines(text).Find(name, entry);
}

ParameterLines::ParameterLines(std::string_view text) : m_Text(text), m_Next(0) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    m_Next = kByteOrderMark.size();
  }
}

// Looks through the kept lines first and then walks on from m_Next, so the first matching line of
// the text wins whatever was looked up before. entry may be overwritten by a line that turns out
// not to match, so use it only when the result is true.
bool ParameterLines::Find(std::string_view name, ParameterEntry& entry) {
  // Only a line that begins with the name can hold its entry; this keeps the test cheap.
  auto holds = [&](std::string_view line) {
    if (line.size() < name.size() || line.compare(0, name.size(), name) != 0 ||
        !SplitLine(line, entry)) {
      return false;
    }
    // The prefix test also lets longer names through: looking for "EventType" reaches
    // "EventTypeX=1", which this comparison turns down. The second half accepts a broken key such
    // as "ATIME[ms" for "ATIME", so that the caller can report it rather than call the entry
    // missing.
    return entry.m_Name == name ||
           (entry.m_bMalformedKey && entry.m_Name.size() > name.size() &&
            entry.m_Name[name.size()] == '[' && Trim(entry.m_Name.substr(0, name.size())) == name);
  };
  for (const std::string_view line : m_Lines) {
    if (holds(line)) {
      return true;
    }
  }
  while (m_Next < m_Text.size()) {
    const void* found = std::memchr(m_Text.data() + m_Next, '\n', m_Text.size() - m_Next);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_Text.data())
              : m_Text.size();
    const std::string_view line = Trim(m_Text.substr(m_Next, end - m_Next));
    // Without a final LF, end is the size of the text and m_Next lands one past it, which ends
    // this loop and later ones.
    m_Next = end + 1;
    // The line is kept before it is tested, so a match is there for the next lookup too.
    m_Lines.push_back(line);
    if (holds(line)) {
      return true;
    }
  }
  return false;
}

CString ReadIntegerEntry(const CString& text, const char* key, int& value, int minimum, int maximum,
                         bool required) {
  ParameterLines lines(text.View());
  return ReadIntegerEntry(lines, key, value, minimum, maximum, required);
}

CString ReadIntegerEntry(ParameterLines& lines, const char* key, int& value, int minimum,
                         int maximum, bool required) {
  ParameterEntry entry;
  // After a missing optional entry the result is empty, as on success, and value keeps what the
  // caller put in it as a default.
  if (!lines.Find(key, entry)) {
    return required ? CString("Entry \"" + std::string(key) + "\" is missing.\r\n") : CString();
  }
  if (entry.m_bMalformedKey) {
    return CString(MalformedKeyMessage(key, entry, false));
  }
  std::string_view digits = entry.m_Value;
  // from_chars takes "-" but not "+", so a plus sign is dropped when a digit follows. "+5" reads
  // as 5, while "+-5" is still refused.
  if (digits.size() > 1 && digits[0] == '+' && digits[1] >= '0' && digits[1] <= '9') {
    digits.remove_prefix(1);
  }
  long long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  const bool whole = !digits.empty() && end == digits.data() + digits.size();
  // For too many digits from_chars still moves end past them, so whole holds and
  // "99999999999999999999" is reported as out of range, not as text that is no number. value
  // cannot be shown from number here, so the entry's own text is quoted.
  if (whole && error == std::errc::result_out_of_range) {
    return CString("Entry \"" + std::string(key) + "\": " + contour::Excerpt(entry.m_Value) +
                   " is outside the range " + std::to_string(minimum) + " to " +
                   std::to_string(maximum) + ".\r\n");
  }
  if (!whole || error != std::errc()) {
    return CString("Entry \"" + std::string(key) + "\": \"" + contour::Excerpt(entry.m_Value) +
                   "\" is not a whole number.\r\n");
  }
  // Numbers that fit long long but not the range end here, such as 16 for a range of 0 to 15. It
  // also makes the cast to int below exact.
  if (number < minimum || number > maximum) {
    return CString("Entry \"" + std::string(key) + "\": " + std::to_string(number) +
                   " is outside the range " + std::to_string(minimum) + " to " +
                   std::to_string(maximum) + ".\r\n");
  }
  value = static_cast<int>(number);
  return CString();
}

std::string MalformedKeyMessage(const char* key, const ParameterEntry& entry, bool hasUnit) {
  std::string message = "Entry \"" + std::string(key) + "\": the key \"" +
                        contour::Excerpt(entry.m_Name) + "\" has a \"[\" that no \"]\" closes";
  if (hasUnit) {
    message += "; write it as " + std::string(key) + "[unit]";
  }
  return message + ".\r\n";
}

std::string LineEndProblem(std::string_view text) {
  // Only a CR can make the problem, so the text is searched for CRs with memchr, which passes
  // over long lines of numbers many bytes at a time; lines are counted only once one is found.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* p = begin; p != end;) {
    const auto* cr =
        static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    // A CR as the very last character has nothing after it and is not reported.
    if (cr == nullptr || cr + 1 == end) {
      break;
    }
    if (cr[1] != '\n') {
      const std::size_t line = 1 + static_cast<std::size_t>(std::count(begin, cr, '\n'));
      return "line " + std::to_string(line) +
             " ends in CR alone; line ends of CR alone are not supported, use LF or CR LF";
    }
    // Steps over the CR LF pair. The test above made sure that cr + 1 lies inside the text, so p
    // does not pass end.
    p = cr + 2;
  }
  return {};
}

void AppendIntegerEntry(CString& text, const char* key, long long value) {
  std::string& out = text.Str();
  out += key;
  out += '=';
  out += std::to_string(value);
  out += "\r\n";
}

}  // namespace contour
