// The text of one SEG line as the generator writes it. Inline, because the generator writes one
// for every segment of lists that may hold millions.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "codegen/segment_lines.h"
#include "framework/fixed_text.h"

namespace contour::codegen {

// The longest SEG line: "  SEG ", ten digits, "U, ", the longest increment and ";" CR LF.
inline constexpr std::size_t kMaxSegmentLineBytes = 6 + 10 + 3 + contour::kMaxFixed5Bytes + 3;

// Writes one SEG line, "  SEG nU, x.xxxxx;" and CR LF, at p and returns the end, at most
// kMaxSegmentLineBytes further. The unit count is printed as an unsigned number, as the drive
// reads it.
[[nodiscard]] inline char* WriteSegmentLine(char* p, std::int64_t units, std::int64_t increment) {
  std::memcpy(p, "  SEG ", 6);
  p = contour::WriteDecimal(p + 6, static_cast<std::uint32_t>(units));
  std::memcpy(p, "U, ", 3);
  p = contour::WriteFixed5(p + 3, increment);
  std::memcpy(p, ";\r\n", 3);
  return p + 3;
}

// Appends one SEG line to out, in the same text.
inline void AppendSegmentLine(std::string& out, const SegmentLine& line) {
  char text[kMaxSegmentLineBytes];
  out.append(text, WriteSegmentLine(text, line.units, line.increment));
}

}  // namespace contour::codegen
