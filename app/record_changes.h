// The changes that simplify and repair make to a record, which import can also make to the
// motion it writes.
#pragma once

#include <string>

#include "model/internal_data.h"

namespace contour::app {

// Splits the record's long steps and merges its points in one time unit, and appends the
// report's lines to report. Returns EXIT_DONE, or EXIT_JOB_FAILED after what cannot be repaired
// has been reported about name (the record is then left as it was).
[[nodiscard]] int RepairChange(const std::string& name, CInternalData& data, std::string& report);

// What the command line asks a simplification for: a tolerance (negative when not given) or a
// count (0 when not given), and the segment rule's name.
struct SimplifyArguments {
  double tolerance = -1.0;
  long long maxPoints = 0;
  std::string rule = "default";
  // Place the points freely on the grid rather than keep some of them.
  bool free = false;
};

// Keeps the fewest of the record's points that the arguments allow, and appends the report's
// lines to report. Returns EXIT_DONE, or the exit status after the failure has been reported:
// a usage error about the argument at fault, a refusal about name.
[[nodiscard]] int SimplifyChange(const std::string& name, CInternalData& data,
                                 const SimplifyArguments& arguments, std::string& report);

}  // namespace contour::app
