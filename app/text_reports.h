// The host program's reports as lines of text: what each command prints for people to read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/loaded_module.h"
#include "workbench/check.h"
#include "workbench/compare.h"
#include "workbench/compress.h"
#include "workbench/import.h"
#include "workbench/motion_limits.h"
#include "workbench/move.h"
#include "workbench/simplify_record.h"
#include "workbench/verify_report.h"

#include "host/var_type.h"

class CQX_Setup;

namespace contour::app {

// The names under which a verification reports its motion and its code.
struct VerifyNames {
  std::string motion;
  std::string code;
};

// The names under which a comparison reports its motion, its code and its trace.
struct CompareNames {
  std::string motion;
  std::string code;
  std::string trace;
};

// Returns the module's identity, a "key: value" line each.
[[nodiscard]] std::string InfoText(const ModuleIdentity& identity);

// Returns what a setup holds: motion controller or not, options, scaling and each variable with
// its type, limits and units; name is the setup as the command line gave it.
[[nodiscard]] std::string SetupText(const std::string& name, const CQX_Setup& setup);

// Returns every fault and warning of a check, a line each after the file's name, and the count
// of points, faults and warnings; faultsOnly leaves out the warnings and the count.
[[nodiscard]] std::string CheckText(const std::string& name, const workbench::CheckReport& report,
                                    bool faultsOnly = false);

// Returns the report of a verification: the motion and the code, the points reached, the SEG
// lines, the duration, the peaks, the first missed points, the faults and the verdict.
[[nodiscard]] std::string VerifyText(const VerifyNames& names,
                                     const workbench::VerifyReport& report);

// Returns the report of a comparison: the motion and the trace, the lag, the max and the RMS
// error after it and at lag 0.
[[nodiscard]] std::string CompareText(const CompareNames& names,
                                      const workbench::CompareReport& report);

// Returns the replayed breakpoints as CSV: a header, then time, reference and increment a row.
[[nodiscard]] std::string BreakpointsCsv(const std::vector<workbench::BreakpointRow>& rows);

// Returns what a simplification kept, a line each: the points, the SEG lines before and after,
// the largest deviation and, for a count, the smallest tolerance; maxPoints is the count asked.
[[nodiscard]] std::string SimplifyText(const workbench::SimplifyReport& report,
                                       std::size_t maxPoints);

// Returns what a move made, in lines: its points and duration beside the continuous optimum and
// the bound, and how near its code's reference stays to the time-optimal profile.
[[nodiscard]] std::string MoveText(const workbench::MoveReport& report);

// Returns a limit fault as one line: the point and its time, the kind, the value and the limit,
// with the units of the motion.
[[nodiscard]] std::string LimitFaultText(const workbench::MotionPoints& points,
                                         const workbench::LimitFault& fault);

// Returns what a compression wrote, a line each: the SEG lines beside translate's and the fewest
// any code can have, the largest deviation, and the size; maxLines is the count asked (0 for a
// tolerance).
[[nodiscard]] std::string CompressText(const workbench::CompressReport& report,
                                       std::int64_t maxLines);

// Returns the one-line summary of an import: the points written and their units (and which came
// from the header), the lines read, the dialect, what was skipped (a row index too) and how much
// rounding changed the values.
[[nodiscard]] std::string ImportSummary(const workbench::ImportResult& result);

// Returns the name of a drive variable's type as a user reads it ("signed 32-bit").
[[nodiscard]] std::string SetupTypeName(tagVarType type);

// Returns the shortest decimal text that reads back as value, without an exponent where it is
// short without one (0.0005, not 5e-04).
[[nodiscard]] std::string PlainNumber(double value);

// Returns "COUNT ONE" or "COUNT MANY" for a count of something.
[[nodiscard]] std::string Plural(std::size_t count, const char* one, const char* many);

}  // namespace contour::app
