// The search for few SEG lines, placed anywhere on the drive's grid, whose replay passes every
// gate of a trajectory: the core of compress, and the bounds that no code can beat.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"

namespace contour::workbench {

// What one point asks of the replayed reference at its time: a value in [low, high], in 16.16
// steps. The time is in whole units from the first point.
struct Gate {
  std::int64_t time = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// What every SEG line of a search keeps besides the gates: its increment (16.16 steps a unit)
// and its length in units. A search that must keep more (a speed limit, say) narrows these.
struct LineLimits {
  std::int64_t lowestIncrement = std::numeric_limits<std::int32_t>::min();
  std::int64_t highestIncrement = std::numeric_limits<std::int32_t>::max();
  std::int64_t longest = 65535;
};

// How widely the search looks. Each layer of the search holds the points where the next line
// may start; from each it tries the points near the end of its reach and the points of its
// farthest lines, and keeps the ones whose next line reaches farthest.
struct LineSearchOptions {
  // The start points kept from one layer to the next.
  int beam = 4;
  // The farthest lines from a start point whose points are tried, by the exact families of
  // lines that cross them.
  int farthestLines = 2;
  // The units before a start point's reach whose points are tried, and how many increments are
  // tried at each of those units when more are open.
  int tipUnits = 8;
  int tipIncrements = 5;
  LineLimits limits;
};

// SEG lines that a search found, in the order the drive runs them, or why there are none.
struct LinePath {
  std::string error;
  std::vector<codegen::SegmentLine> lines;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// Returns the message for gates a search cannot take, empty when it can: at least two, times
// strictly increasing from 0, every low at most its high, the first and the last a single value,
// values within 2^50 steps, and no two neighbours further apart than the limits can join.
[[nodiscard]] std::string GatesProblem(const std::vector<Gate>& gates, const LineLimits& limits);

// Finds few SEG lines whose exact 16.16 replay starts at the first gate's value, lies in every
// gate at its time and ends at the last gate's time on its value. Between two gates, a line ends
// only within the straight band that joins their bounds (a line that passes both gates keeps to
// it by itself), so the replay never leaves that band: a caller that wants another band between
// two points puts gates where its bounds bend. Each layer of lines is chosen among exact
// families of lines (see LineSearchOptions), so every line found is one the drive runs, with no
// rounding left to chance; the number of lines is near the fewest, not proven so.
[[nodiscard]] LinePath FindLines(const std::vector<Gate>& gates,
                                 const LineSearchOptions& options = {});

// Returns the fewest runs of consecutive gates that one line of the drive (a whole increment,
// whole values at whole units, within the limits) passes each, the first run from the first
// gate's value and the last onto the last's: no code can have fewer SEG lines.
[[nodiscard]] std::int64_t LineRunsBound(const std::vector<Gate>& gates, const LineLimits& limits);

// Returns a tighter bound than LineRunsBound: the layers of a breadth-first search over the
// hulls of the values that k joined lines reach at every unit. It takes time of the order of the
// units times the length of a line, so it is for measuring, not for long motions.
[[nodiscard]] std::int64_t HullLinesBound(const std::vector<Gate>& gates, const LineLimits& limits);

}  // namespace contour::workbench
