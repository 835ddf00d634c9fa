// The floor of translation: the least work that writes the same drive code as contour translate
// for a generated point list.
#pragma once

#include <cstddef>
#include <string>

namespace contour::bench {

// Where the floor writes: a buffer that it fills through a pointer, and a function that empties
// it when fewer than kFloorLineRoom bytes are left (none when the buffer holds the whole code).
struct FloorOutput {
  char* begin = nullptr;
  char* end = nullptr;
  char* at = nullptr;
  // Empties the buffer (writes it out and sets at to begin); false when that fails. Null when
  // the buffer is large enough for the whole code.
  bool (*flush)(FloorOutput& output, void* context) = nullptr;
  void* context = nullptr;
};

// The room that one segment needs in the buffer: two lines and the update line.
inline constexpr std::size_t kFloorLineRoom = 160;

// Returns the most bytes that the code of a parameter text of textSize bytes can take, for a
// buffer that holds the whole code.
std::size_t FloorCodeBound(std::size_t textSize);

// Writes the drive code of a generated point list (the layout of MakeShapedPointsText: Type=0,
// StartPoint=0, ATIME[IU], TPOS[IU], Execute=0) to output. It reads the time and reference
// lines in lockstep without arrays of values, checks every value against the limits of ATIME
// and TPOS and every segment against the point check, splits it with the segment rule and
// formats it through a pointer. Returns an empty string when the code is whole; otherwise why
// not: the point check's message, or what in the text is not such a list.
std::string WriteFloorCode(const char* text, std::size_t size, FloorOutput& output);

}  // namespace contour::bench
