// Drive code with few SEG lines, placed freely on the drive's grid, within a tolerance of a
// record's points (or within the smallest tolerance for a count of lines), and its report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/internal_data.h"

namespace contour::workbench {

// What to compress to: a tolerance in the reference's unit of the file (0 or more), or the most
// SEG lines (1 or more).
struct CompressRequest {
  std::optional<double> tolerance;
  std::optional<std::int64_t> maxLines;
};

// What a compression wrote, or why it wrote nothing.
struct CompressReport {
  // The search's refusal, such as a count of lines below what the longest line allows; empty on
  // success and when the check failed.
  std::string error;
  // The point check's message when the points fail it, the index of the point at fault and the
  // point named for a message.
  std::string checkError;
  std::size_t checkIndex = 0;
  std::string checkPoint;
  // The motion's points, the SEG lines written, those that translate writes for the motion, and
  // the fewest that any code within the tolerance can have by the bound of runs (no code can
  // have fewer).
  std::size_t points = 0;
  std::int64_t lines = 0;
  std::int64_t translateLines = 0;
  std::int64_t lowerBound = 0;
  // The size of the code in bytes.
  std::size_t bytes = 0;
  // The largest distance between the replayed reference and a point's reference at its time, in
  // the reference's unit of the file and in 16.16 steps, the point where it is reached, that
  // point's time in the file's time unit and the point named for a message.
  double maxDeviation = 0;
  std::int64_t maxDeviationSteps = 0;
  std::size_t deviationPoint = 0;
  double deviationTime = 0;
  std::string deviationPointText;
  // The tolerance the code meets, in the reference's unit and in 16.16 steps: the one asked for
  // (rounded down to whole steps), or for a count the smallest the search reached.
  double tolerance = 0;
  std::int64_t toleranceSteps = 0;
  // For a count: the smallest deviation that any that many runs of consecutive points allow, a
  // value of the reference's unit; no code with that many lines does better.
  std::optional<double> deviationBound;
  // The units of the references and of the times.
  std::string unit;
  std::string timeUnit;

  [[nodiscard]] bool ok() const { return error.empty() && checkError.empty(); }
};

// The message for a request that cannot be met whatever the motion: a count below 1 or a
// tolerance that is not finite; empty when the request can be run.
[[nodiscard]] std::string CompressRequestProblem(const CompressRequest& request);

// Writes into code drive code for the record with few SEG lines whose exact replay stays within
// the tolerance of every point at its time and ends on the last point exactly, in the same frame
// as translate writes for the record (the lines before, between and after the segments), and
// reports it. The points must pass the point check first; when they do not, or the request
// cannot be met, code is left empty.
[[nodiscard]] CompressReport CompressRecord(const CInternalData& data,
                                            const CompressRequest& request, std::string& code);

}  // namespace contour::workbench
