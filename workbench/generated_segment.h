// The fast reading of segment lines of exactly the form the generator writes them, beside the
// replay's general reading of any code line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace contour::workbench {

// The bytes ahead that the reading of a generated segment line looks at: its longest form takes
// 30 bytes with CR LF, and the reading looks at 32 bytes at once.
inline constexpr std::ptrdiff_t kGeneratedLineRoom = 32;

// Reads a line of exactly the form the generator writes for a segment, "  SEG nU, x.xxxxx;"
// with CR LF or LF, into its length and increment, and returns where the next line starts;
// nullptr for any other line, which the general reading takes, so that both read every line
// alike. The caller leaves kGeneratedLineRoom bytes at p, so no byte is tested against the end.
[[nodiscard]] const char* ReadGeneratedSegment(const char* p, std::int64_t& units,
                                               std::int64_t& increment);

}  // namespace contour::workbench
