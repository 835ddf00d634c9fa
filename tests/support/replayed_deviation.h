// The deviation of the code that translate makes for a simplification's kept points, found by
// replaying that code, for the tests and the fuzz target of simplify.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/simplify.h"

namespace contour::testing {

// Returns the parameter text of the points at indices, with whole references a Position motion
// and 16.16 ones a Speed motion, as `contour simplify` writes them.
std::string KeptPointsText(const workbench::FixedTrajectory& trajectory, bool whole,
                           const std::vector<std::size_t>& indices);

// Reads the kept points' text with the module, makes their code by the rule as translate does,
// replays it exactly, and returns the largest distance between the replay and any point's
// reference at its time; -1 when the text does not pass the point check, the code does not
// replay or a kept point is missed.
std::int64_t ReplayedDeviation(const workbench::FixedTrajectory& trajectory, bool whole,
                               const std::vector<std::size_t>& kept, codegen::SegmentRule rule);

}  // namespace contour::testing
