// The wrapping of the host program's help texts to the width of a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace contour::app {

// The widest line of any help text: the columns of a terminal.
inline constexpr std::size_t kHelpWidth = 80;

// Returns text with every line wider than width broken at its spaces. A broken line goes on
// under its own text: an option's or a command's description under its column (column, or
// further where a long name pushes it), an exit status's meaning under the meaning, a usage
// line under its command, any other line at its own indent. An example's command line is
// broken with a shell's line continuation (" \") and goes on indented by four, so that it can
// still be copied. A word wider than the room it has stays whole.
[[nodiscard]] std::string WrapHelp(std::string_view text, std::size_t width, std::size_t column);

// Returns a command line broken at its spaces where it is wider than width, as WrapHelp breaks
// an example: each line that goes on ends in " \" and the next is indented by four. No line end
// follows the last line.
[[nodiscard]] std::string WrapCommandLine(std::string_view line, std::size_t width);

}  // namespace contour::app
