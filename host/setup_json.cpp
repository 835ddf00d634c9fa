// Reading the JSON text of setup files: nesting, repeated keys and the places of errors.
#include "host/setup_json.h"

#include <algorithm>
#include <vector>

#include "framework/excerpt.h"
#include "host/setup_error.h"

namespace contour {

namespace {

using nlohmann::json;

// The length after which a shown value is cut.
constexpr std::size_t kShownBytes = 40;

[[noreturn]] void RefuseAt(const std::string& file, std::string_view text, std::size_t offset,
                           const std::string& cause) {
  std::size_t line = 1;
  std::size_t column = 1;
  const std::size_t end = std::min(offset, text.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw CSetupError(contour::Escaped(file) + ": line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + cause);
}

// Refuses nesting deeper than the limit before the parser sees the text, naming the bracket
// that goes too deep. Brackets inside strings do not count.
void CheckNesting(std::string_view text, const std::string& file) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxSetupNesting) {
        RefuseAt(file, text, i,
                 "nested deeper than " + std::to_string(kMaxSetupNesting) + " levels");
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

// The most keys and indexes a path shows; a deeper path shows its first and last ones, so a
// message stays short however deep the setup nests.
constexpr std::size_t kShownPathParts = 5;

// Returns a path as messages name it: keys joined by dots, indexes right after their array,
// and " ... " where the middle of a long path is left out.
std::string JoinPath(const std::vector<std::string>& parts) {
  std::string path;
  const bool shortened = parts.size() > kShownPathParts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (shortened && i == 2) {
      path += " ... ";
      i = parts.size() - 2;
    } else if (i > 0 && parts[i].front() == '"') {
      path += '.';
    }
    path += parts[i];
  }
  return path;
}

// Builds the value from the parser's events, as the library's own builder does, but refuses a
// key that its object already has, and keeps the place of a parse error.
class SetupBuilder {
 public:
  explicit SetupBuilder(json& root) : m_Root(root) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(json::number_integer_t value) { return Add(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(value); }
  bool string(json::string_t& value) { return Add(std::move(value)); }
  bool binary(json::binary_t& value) { return Add(json(std::move(value))); }
  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& name) {
    Level& level = m_Levels.back();
    if (level.m_pValue->contains(name)) {
      std::vector<std::string> parts = PathParts();
      parts.push_back("\"" + Excerpt(name) + "\"");
      m_strRepeated = JoinPath(parts);
      return false;
    }
    level.m_strKey = std::move(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    m_bFailed = true;
    m_nPosition = position;
    m_strToken = token;
    m_nErrorId = error.id;
    m_strError = error.what();
    return false;
  }

  // The path of keys to the key that an object repeats, or empty.
  const std::string& Repeated() const { return m_strRepeated; }
  bool Failed() const { return m_bFailed; }
  std::size_t Position() const { return m_nPosition; }
  const std::string& Token() const { return m_strToken; }
  int ErrorId() const { return m_nErrorId; }
  const std::string& Error() const { return m_strError; }

 private:
  // An array or object being read: the value and the key of its current member.
  struct Level {
    json* m_pValue;
    std::string m_strKey;
  };

  // Returns the keys and indexes that lead to where the next value goes, each as the messages
  // of setup files name it.
  std::vector<std::string> PathParts() const {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < m_Levels.size(); ++i) {
      const Level& level = m_Levels[i];
      if (level.m_pValue->is_array()) {
        // The member being read is already in the array: it is the last one.
        parts.push_back("[" + std::to_string(level.m_pValue->size() - 1) + "]");
      } else if (i + 1 < m_Levels.size()) {
        parts.push_back("\"" + Excerpt(level.m_strKey) + "\"");
      }
    }
    return parts;
  }

  json* Place(json value) {
    if (m_Levels.empty()) {
      m_Root = std::move(value);
      return &m_Root;
    }
    Level& level = m_Levels.back();
    if (level.m_pValue->is_array()) {
      level.m_pValue->push_back(std::move(value));
      return &level.m_pValue->back();
    }
    json& member = (*level.m_pValue)[level.m_strKey];
    member = std::move(value);
    return &member;
  }
  bool Add(json value) {
    Place(std::move(value));
    return true;
  }
  bool Open(json value) {
    m_Levels.push_back(Level{Place(std::move(value)), {}});
    return true;
  }
  bool Close() {
    m_Levels.pop_back();
    return true;
  }

  json& m_Root;
  std::vector<Level> m_Levels;
  std::string m_strRepeated;
  bool m_bFailed = false;
  std::size_t m_nPosition = 0;
  std::string m_strToken;
  int m_nErrorId = 0;
  std::string m_strError;
};

// Appends value to out in compact JSON until out holds more than limit bytes.
void AppendShown(const json& value, std::string& out, std::size_t limit) {
  if (out.size() > limit) {
    return;
  }
  if (value.is_string()) {
    // Only the start of a long string is serialised.
    const auto& text = value.get_ref<const json::string_t&>();
    out += json(text.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const json& item : value) {
      if (out.size() > limit) {
        return;
      }
      out += first ? "" : ",";
      first = false;
      AppendShown(item, out, limit);
    }
    out += ']';
  } else if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (out.size() > limit) {
        return;
      }
      out += first ? "" : ",";
      first = false;
      out += json(key.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
      out += ':';
      AppendShown(item, out, limit);
    }
    out += '}';
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string ShownJson(const json& value) {
  std::string shown;
  AppendShown(value, shown, kShownBytes);
  // JSON leaves the delete character unescaped; a message shows no control byte raw.
  std::string text;
  for (const char c : shown) {
    text += c == '\x7F' ? std::string("\\u007f") : std::string(1, c);
  }
  if (text.size() > kShownBytes) {
    text = text.substr(0, kShownBytes - 3) + "...";
  }
  return text;
}

json ReadSetupJson(std::string_view text, const std::string& file) {
  CheckNesting(text, file);
  json root;
  SetupBuilder builder(root);
  json::sax_parse(text.begin(), text.end(), &builder);
  if (!builder.Repeated().empty()) {
    throw CSetupError(contour::Escaped(file) + ": key " + builder.Repeated() + ": given twice");
  }
  if (!builder.Failed()) {
    return root;
  }
  if (builder.ErrorId() == 406) {
    // A number beyond the doubles: the place is where the number starts.
    const std::size_t length = builder.Token().size();
    const std::size_t start = builder.Position() >= length ? builder.Position() - length : 0;
    RefuseAt(file, text, start,
             "the number " + Excerpt(builder.Token()) + " is beyond the range of doubles");
  }
  // The parser's own text quotes what it read, line breaks and all; the message keeps only its
  // cause and gives the place as line and column.
  std::string cause = builder.Error();
  const auto colon = cause.find(": ", cause.find("parse error"));
  cause = colon == std::string::npos ? "syntax error" : cause.substr(colon + 2);
  cause = cause.substr(0, cause.find("; last read"));
  RefuseAt(file, text, builder.Position() > 0 ? builder.Position() - 1 : 0, Excerpt(cause, 200));
}

}  // namespace contour
