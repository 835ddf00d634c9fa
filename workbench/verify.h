// The verification of drive code against its motion by replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/motion_points.h"
#include "workbench/replay.h"

namespace contour::workbench {

// A point that the replayed code does not reach exactly: its index, its time in units from the
// start, the 16.16 reference the segment rule wants there and the one the code gives.
struct Miss {
  std::size_t point = 0;
  std::int64_t time = 0;
  std::int64_t want = 0;
  std::int64_t got = 0;
};

// The largest value of a commanded quantity and the time (units from the start) where it occurs;
// 16.16 per unit for the increment, 16.16 per unit per unit for its change.
struct Peak {
  std::int64_t value = 0;
  std::int64_t time = 0;
};

// The outcome of comparing a replay with the points it was made for.
struct Verification {
  // The distance, in 16.16 steps, within which a point counts as reached; the last point is
  // always compared exactly.
  std::int64_t tolerance = 0;
  std::size_t points = 0;
  std::size_t reached = 0;
  // Every point not reached exactly, in the order of the points.
  std::vector<Miss> missed;
  // Faults of the code as a whole: a mode, a start line, an execute line or a length that is
  // not the motion's.
  std::vector<std::string> faults;
  // The largest increment per unit in magnitude (the speed for a position motion, the slope
  // for the others), and the largest change of increment between neighbouring units.
  Peak peakIncrement;
  Peak peakChange;

  [[nodiscard]] bool ok() const { return missed.empty() && faults.empty(); }
};

// Returns the name of the MODE line's mode for a contouring type ("PC", "SC", "TC", "VC").
[[nodiscard]] const char* ModeName(ReplayMode mode);

// Compares the replayed reference at every point's time (counted from the first point) with the
// point's reference as the segment rule converts it, within tolerance 16.16 steps but the last
// point exactly, checks that the code's mode, start line, execute line and length are the
// motion's, and finds the peaks of the commanded profile.
[[nodiscard]] Verification VerifyReplay(const MotionPoints& points, const Replay& replay,
                                        std::int64_t tolerance = 0);

// A replay of drive code and its verification against a motion's points.
struct VerifiedCode {
  ReplayResult replayed;
  // Filled only when the code is well formed.
  Verification verification;
};

// Replays the code and compares each point as the replay passes its time, in one pass, giving
// what VerifyReplay(points, ReplayCode(code).replay) gives. The breakpoints are kept in the
// replay only when keepBreakpoints is set (for the breakpoint file or a picture).
[[nodiscard]] VerifiedCode VerifyCode(const MotionPoints& points, std::string_view code,
                                      bool keepBreakpoints, std::int64_t tolerance = 0);

// Does what VerifyCode does for code that read hands over piece by piece, so that code of any
// size is never held whole (for points out of time order it is, up to kMaxInputBytes). When the
// reading fails, its message is in readError and nothing is verified.
[[nodiscard]] VerifiedCode VerifyCodeInPieces(const MotionPoints& points, const CodeSource& read,
                                              bool keepBreakpoints, std::string& readError,
                                              std::int64_t tolerance = 0);

}  // namespace contour::workbench
