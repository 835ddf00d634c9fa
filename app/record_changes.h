// The changes that simplify and repair make to a record, which import can also make to the
// motion it writes.
#pragma once

#include <optional>
#include <string>

#include "codegen/segment_lines.h"
#include "model/internal_data.h"

namespace contour::app {

// Splits the record's long steps and merges its points in one time unit, and appends the
// report's lines to report. Returns EXIT_DONE, or EXIT_JOB_FAILED after what cannot be repaired
// has been reported about name (the record is then left as it was).
[[nodiscard]] int RepairChange(const std::string& name, CInternalData& data, std::string& report);

// What the command line asks a simplification for: the texts of --tolerance and --max-points as
// given (each only when given), and the segment rule's name; then the values read from them.
struct SimplifyArguments {
  std::optional<std::string> toleranceText;
  std::optional<std::string> maxPointsText;
  std::string rule = "default";
  // Filled by ReadSimplifyArguments: a tolerance (negative when not given) or a count (0 when
  // not given), and the rule.
  double tolerance = -1.0;
  long long maxPoints = 0;
  codegen::SegmentRule segmentRule = codegen::SegmentRule::kDefault;
  // Place the points freely on the grid rather than keep some of them.
  bool free = false;
};

// Reads the numbers and the rule of a simplification's arguments, before any work. Returns
// EXIT_DONE, or EXIT_USAGE after the usage error has been reported about the argument at fault.
[[nodiscard]] int ReadSimplifyArguments(SimplifyArguments& arguments);

// Keeps the fewest of the record's points that the arguments (read by ReadSimplifyArguments)
// allow, and appends the report's lines to report. Returns EXIT_DONE, or EXIT_JOB_FAILED after
// the refusal has been reported about name.
[[nodiscard]] int SimplifyChange(const std::string& name, CInternalData& data,
                                 const SimplifyArguments& arguments, std::string& report);

}  // namespace contour::app
