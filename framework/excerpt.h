// Short, printable excerpts of input text for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/export.h"

namespace contour {

// The most bytes of a bad value that a message shows.
inline constexpr std::size_t kExcerptBytes = 40;

// Returns text as a message may show it: at most maxBytes of it, cut at a character boundary and
// followed by "..." when longer, with control bytes written as escapes (\n, \r, \t, \xNN), so
// that a huge or binary value never reaches a message whole or raw.
[[nodiscard]] FRAMEWORK_API std::string Excerpt(std::string_view text,
                                                std::size_t maxBytes = kExcerptBytes);

// Returns text whole with its control bytes written as Excerpt writes them, for a name the user
// gave (a file name, an option's value) that a message quotes: it stays one line and sends
// nothing to the terminal but its characters.
[[nodiscard]] FRAMEWORK_API std::string Escaped(std::string_view text);

// Returns Escaped(text) in double quotes, as a message names a file: "move.motion".
[[nodiscard]] FRAMEWORK_API std::string QuotedName(std::string_view text);

// Returns whether text is well-formed UTF-8.
[[nodiscard]] FRAMEWORK_API bool IsValidUtf8(std::string_view text);

// Returns text with every byte that is not part of a well-formed UTF-8 character written as the
// escape \xNN, so that JSON and Python, which take only UTF-8, can carry any message or name.
[[nodiscard]] FRAMEWORK_API std::string ValidUtf8(std::string_view text);

}  // namespace contour
