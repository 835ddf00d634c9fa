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

}  // namespace contour
