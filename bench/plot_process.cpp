// The whole-process benchmark of contour plot of a long motion beside contour translate of the
// same motion: both run as a user runs them, each as its own process, in rounds whose order
// turns, with their processor time (user and system, from wait4) and peak resident set taken;
// the ratio is the median of the rounds' ratios. The motion is a generated list of the small
// shape (bench/points_text.h) of up to 10^7 points.
//
//   plot_process [--points N] [--rounds R] [--folder DIR]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/points_text.h"
#include "bench/process_cost.h"
#include "framework/atomic_file.h"

namespace {

using contour::bench::Compare;
using contour::bench::Program;
using contour::bench::Run;

constexpr const char* kTool = "plot_process";
constexpr const char* kContour = CONTOUR_PROGRAM;

}  // namespace

int main(int argc, char** argv) {
  long points = 10000000;
  int rounds = 5;
  std::string folder = "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--points") {
      points = std::strtol(argv[i + 1], nullptr, 10);
    } else if (option == "--rounds") {
      rounds = static_cast<int>(std::strtol(argv[i + 1], nullptr, 10));
    } else if (option == "--folder") {
      folder = argv[i + 1];
    } else {
      contour::bench::Die(kTool, "unknown option " + option);
    }
  }
  if (points < 2 || points > static_cast<long>(kMaxShapedPoints) || rounds < 1 || rounds > 51) {
    contour::bench::Die(kTool, "--points must be 2 to 10^7 and --rounds 1 to 51");
  }
  const std::string motion = folder + "/plot_bench.motion";
  const std::string error = contour::WriteFileAtomically(
      motion, MakeShapedPointsText(PointShape::kSmall, static_cast<std::size_t>(points)));
  if (!error.empty()) {
    contour::bench::Die(kTool, error);
  }
  const Program translate{{kContour, "translate", "-o", folder + "/plot_bench.code", motion}, {}};
  if (Run(kTool, translate).status != 0) {
    contour::bench::Die(kTool, "translate failed");
  }
  std::printf("%ld points, %d rounds; processor time (user + system), median of the rounds\n",
              points, rounds);
  std::printf("%-40s %10s %10s\n", "", "plot", "translate");
  for (const char* format : {"png", "svg", "pdf"}) {
    const Program plot{{kContour, "plot", "-o", folder + "/plot_bench." + format, motion}, {}};
    if (Run(kTool, plot).status != 0) {
      contour::bench::Die(kTool, std::string("plot to ") + format + " failed");
    }
    Compare(kTool, (std::string("plot to ") + format + " vs translate").c_str(), plot, translate,
            rounds);
  }
  return 0;
}
