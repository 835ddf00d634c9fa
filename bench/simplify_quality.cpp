// Compares the greedy search with the exact one on a motion file: how many points each keeps
// within a tolerance (in 16.16 steps, default one count) and how long each takes, by rule:
// simplify_quality FILE [STEPS].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/file_read.h"
#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/simplify.h"

// Loads the motion file once, then simplifies the same trajectory four times, once for each pair
// of segment rule and search, and prints a line for each run. Bad usage or an unreadable file ends
// with 2, a motion that does not load with 1, and a finished comparison with 0.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: simplify_quality FILE [STEPS]\n");
    return 2;
  }
  std::string text;
  const std::string error = contour::ReadWholeFile(argv[1], text);
  if (!error.empty()) {
    std::fprintf(stderr, "simplify_quality: %s\n", error.c_str());
    return 2;
  }
  // One count is 65536 steps in 16.16, so a STEPS of 32768 allows half a count.
  const std::int64_t tolerance = argc == 3 ? std::strtoll(argv[2], nullptr, 10) : 65536;
  CQX_Setup setup;
  const contour::workbench::LoadedMotion motion = contour::workbench::LoadMotion(setup, text);
  if (!motion.ok()) {
    std::fprintf(stderr, "simplify_quality: %s%s\n", motion.readError.c_str(),
                 motion.checkError.c_str());
    return 1;
  }
  const contour::workbench::FixedTrajectory trajectory{motion.points.unitTimes,
                                                       motion.points.fixedReferences};
  using contour::codegen::SegmentRule;
  using contour::workbench::SimplifySearch;
  // The greedy and exact lines of one rule come out next to each other, default rule first, so
  // each pair compares directly.
  for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
    for (const SimplifySearch search : {SimplifySearch::kGreedy, SimplifySearch::kFewest}) {
      // The steady clock never goes back, so a change of system time cannot distort the
      // measurement.
      const auto start = std::chrono::steady_clock::now();
      const contour::workbench::Simplification result =
          contour::workbench::SimplifyWithin(trajectory, tolerance, {rule, search});
      // Taken before the printing, so that console output does not count; the double duration
      // holds seconds with their fraction.
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      std::printf("%s rule, %s search: %zu of %zu points, %.3f s\n",
                  rule == SegmentRule::kTwoRate ? "two-rate" : "default",
                  search == SimplifySearch::kGreedy ? "greedy" : "exact", result.kept.size(),
                  trajectory.times.size(), took.count());
    }
  }
  return 0;
}
