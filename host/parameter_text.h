// Parameter text: its entries, their keys, units and values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/cstring.h"
#include "host/export.h"

namespace contour {

// One entry of parameter text, "NAME=VALUE" or "NAME[UNIT]=VALUE", as views into the text.
struct HOST_API ParameterEntry {
  std::string_view m_Name;
  std::string_view m_Unit;
  bool m_bHasUnit = false;
  std::string_view m_Value;
  // The line begins with the name and an opening "[" that no "]" closes before "=": m_Name then
  // holds the whole key as written, and m_Unit and m_Value are empty.
  bool m_bMalformedKey = false;
};

// Finds the first entry whose name is name. Lines may end in CR LF or LF; blank lines are
// skipped and spaces around names, units and values are trimmed. Lines without "=" are no entry.
// A UTF-8 byte-order mark at the start of the text is no part of its first line.
[[nodiscard]] HOST_API bool FindParameterEntry(std::string_view text, std::string_view name,
                                               ParameterEntry& entry);

// The lines of one parameter text, found as lookups reach them and kept, so that finding several
// entries walks the text once: a point list's lines are megabytes long, and finding an entry
// after them would otherwise search them for their ends again. The text must not change while
// its lines are kept.
class HOST_API ParameterLines {
 public:
  // Keeps the lines of text, which must outlive this.
  explicit ParameterLines(std::string_view text);

  // Finds the first entry whose name is name, as FindParameterEntry does.
  [[nodiscard]] bool Find(std::string_view name, ParameterEntry& entry);

  // Returns whether these are the lines of text, the same bytes at the same place.
  [[nodiscard]] bool Of(std::string_view text) const {
    return text.data() == m_Text.data() && text.size() == m_Text.size();
  }

 private:
  std::string_view m_Text;
  // The lines found so far, trimmed, in order.
  std::vector<std::string_view> m_Lines;
  // Where the first line not found yet starts.
  std::size_t m_Next;
};

// Reads the whole-number entry key into value when it lies from minimum to maximum. Returns an
// empty text on success; otherwise a message naming the key and the cause, ending in CR LF, and
// value is left as it was. A missing entry is a problem only when required is set.
[[nodiscard]] HOST_API CString ReadIntegerEntry(const CString& text, const char* key, int& value,
                                                int minimum, int maximum, bool required);

// Reads the whole-number entry key of the text whose lines are lines, as ReadIntegerEntry does.
[[nodiscard]] HOST_API CString ReadIntegerEntry(ParameterLines& lines, const char* key, int& value,
                                                int minimum, int maximum, bool required);

// Returns the message for the entry of key found with a malformed key, ending in CR LF; for an
// entry with a unit it says how to write the key.
[[nodiscard]] HOST_API std::string MalformedKeyMessage(const char* key, const ParameterEntry& entry,
                                                       bool hasUnit);

// Returns a message when a line of text ends in CR alone, which reading does not take for a
// line end; else an empty text. The message names the line, not its contents.
[[nodiscard]] HOST_API std::string LineEndProblem(std::string_view text);

// Appends "key=value" and CR LF.
HOST_API void AppendIntegerEntry(CString& text, const char* key, long long value);

}  // namespace contour
