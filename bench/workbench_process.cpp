// The whole-process benchmark of the workbench: the imports of a trajectory beside their floor
// (import_floor, the same parameter text from std::from_chars) — contour import of a CSV file
// and the editor's import (contour edit --headless, a script that imports the file and presses
// OK), each with whole references and with references of three decimals — contour verify of a
// motion beside contour translate of the same motion, and contour compare of a measured trace of
// the motion (as many samples as points, the lag searched over all 2001 lags) beside contour
// translate of the motion. Before any timing, every import's parameter text is compared byte for
// byte with its floor's, and verify and compare must pass; a difference or a failure ends the run
// with status 1. Then the programs run in rounds, one after the other in an order that turns each
// round, with standard output on /dev/null; each run's processor time (user and system, from
// wait4) and peak resident set are taken, and the ratios of each round are reduced to their
// median, which a shared machine disturbs less than single timings.
//
//   workbench_process [--lines N] [--rounds R] [--folder DIR]
//
// The default is 10^6 lines in 7 rounds; the count and the rounds are bounded so that a run
// stays within minutes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/process_cost.h"

namespace {

using contour::bench::Compare;
using contour::bench::Program;
using contour::bench::Run;

constexpr const char* kTool = "workbench_process";
constexpr const char* kContour = CONTOUR_PROGRAM;
constexpr const char* kFloor = IMPORT_FLOOR_PROGRAM;

[[noreturn]] void Die(const std::string& message) {
  contour::bench::Die(kTool, message);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) {
    Die("cannot write " + path);
  }
}

// The shapes of a trajectory file: whole references in counts, or references in turns with
// three decimals (whole counts too, 2000 a turn, so that rounding changes none of them).
enum class Shape { kWhole, kDecimal };

// Writes a trajectory of one sample a millisecond, in whole milliseconds, with changes of up to
// 2000 counts a millisecond: a CSV file with a header and commas, or the lines of a time and a
// reference separated by a space that the editor imports.
void WriteTrajectory(const std::string& path, long lines, Shape shape, bool csv) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die("cannot write " + path);
  }
  if (csv) {
    std::fputs(shape == Shape::kWhole ? "time_ms,position_counts\n" : "time_ms,position_rot\n",
               file);
  }
  std::mt19937 random(1);
  std::uniform_int_distribution<int> change(-1000, 1000);
  long position = 0;
  const char separator = csv ? ',' : ' ';
  for (long k = 0; k < lines; ++k) {
    if (shape == Shape::kWhole) {
      std::fprintf(file, "%ld%c%ld\n", k, separator, position);
    } else {
      // Two counts a thousandth of a turn: three decimals of turns, exactly.
      std::fprintf(file, "%ld%c%s%ld.%03ld\n", k, separator, position < 0 ? "-" : "",
                   std::labs(position) / 1000, std::labs(position) % 1000);
    }
    position += change(random);
  }
  if (std::fclose(file) != 0) {
    Die("cannot write " + path);
  }
}

// Writes a measured trace of the whole-reference trajectory of WriteTrajectory: the samples
// delayed by delay milliseconds, each off by a whole count of -1, 0 or 1, as a drive's trace of
// the motion.
void WriteTrace(const std::string& path, long lines, long delay) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die("cannot write " + path);
  }
  std::fputs("time [ms],position [IU]\n", file);
  std::mt19937 random(1);
  std::mt19937 noise(2);
  std::uniform_int_distribution<int> change(-1000, 1000);
  std::uniform_int_distribution<int> off(-1, 1);
  long position = 0;
  for (long k = 0; k < lines; ++k) {
    std::fprintf(file, "%ld,%ld\n", k + delay, position + off(noise));
    position += change(random);
  }
  if (std::fclose(file) != 0) {
    Die("cannot write " + path);
  }
}

// Prints a pair's comparison after checking that both wrote the same bytes.
void CompareImports(const char* title, const Program& import, const std::string& imported,
                    const Program& floor, const std::string& floored, int rounds) {
  if (Run(kTool, import).status != 0 || Run(kTool, floor).status != 0) {
    Die(std::string(title) + ": the import or its floor failed");
  }
  if (ReadFile(imported) != ReadFile(floored)) {
    Die(std::string(title) + ": the import and its floor wrote different bytes");
  }
  Compare(kTool, title, import, floor, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  long lines = 1000000;
  int rounds = 7;
  std::string folder = "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--lines") {
      lines = std::strtol(argv[i + 1], nullptr, 10);
    } else if (option == "--rounds") {
      rounds = static_cast<int>(std::strtol(argv[i + 1], nullptr, 10));
    } else if (option == "--folder") {
      folder = argv[i + 1];
    } else {
      Die("unknown option " + option);
    }
  }
  if (lines < 2 || lines > 10000000 || rounds < 1 || rounds > 51) {
    Die("--lines must be 2 to 10^7 and --rounds 1 to 51");
  }
  const std::string base = folder + "/workbench_bench";
  std::printf("%ld lines, %d rounds; processor time (user + system), median of the rounds\n", lines,
              rounds);
  std::printf("%-40s %10s %10s\n", "", "measured", "floor");
  for (const Shape shape : {Shape::kWhole, Shape::kDecimal}) {
    const bool whole = shape == Shape::kWhole;
    const std::string unit = whole ? "IU" : "rot";
    const std::string name = base + (whole ? "_whole" : "_decimal");
    WriteTrajectory(name + ".csv", lines, shape, true);
    WriteTrajectory(name + ".txt", lines, shape, false);

    // contour import of the CSV file.
    const Program import{{kContour, "import", "--type", "position", "--time-unit", "ms",
                          "--ref-unit", unit, "-o", name + "_import.motion", name + ".csv"},
                         {}};
    const Program importFloor{
        {kFloor, "--ref-unit", unit, name + ".csv", name + "_import_floor.motion"}, {}};
    CompareImports(whole ? "import, whole references" : "import, 3-decimal references", import,
                   name + "_import.motion", importFloor, name + "_import_floor.motion", rounds);

    // The editor's import of the lines, then OK, which writes the motion; the motion starts
    // each run as a new one without points, in the unit of the file.
    const std::string motion = name + "_edit.motion";
    const std::string script = name + ".script";
    WriteFile(script, "open-file " + name + ".txt\nclick 1003\nclick 1\n");
    const std::string empty =
        "Type=0\r\nStartPoint=0\r\nATIME[ms]=0\r\nTPOS[" + unit + "]=0\r\nExecute=0\r\n";
    const Program edit{{kContour, "edit", "--headless", "--script", script, motion},
                       [motion, empty] { WriteFile(motion, empty); }};
    const Program editFloor{
        {kFloor, "--lines", "--ref-unit", unit, name + ".txt", name + "_edit_floor.motion"}, {}};
    CompareImports(
        whole ? "editor import, whole references" : "editor import, 3-decimal references", edit,
        motion, editFloor, name + "_edit_floor.motion", rounds);
  }

  // verify of the motion imported, beside translate.
  const std::string imported = base + "_whole_import.motion";
  const std::string code = base + ".code";
  const Program translate{{kContour, "translate", "-o", code, imported}, {}};
  const Program verify{{kContour, "verify", imported}, {}};
  const Program verifyCode{{kContour, "verify", imported, code}, {}};
  const Program translateOut{{kContour, "translate", imported}, {}};
  if (Run(kTool, translate).status != 0 || Run(kTool, verify).status != 0 ||
      Run(kTool, verifyCode).status != 0) {
    Die("translate or verify failed on the imported motion");
  }
  // The search must find the delay of 7 units: at any other lag the error of this trajectory is
  // hundreds of counts, beyond the verdict's 1.
  const std::string trace = base + "_trace.csv";
  WriteTrace(trace, lines, 7);
  const Program compare{{kContour, "compare", "--fail-above", "1", imported, trace}, {}};
  if (Run(kTool, compare).status != 0) {
    Die("compare did not find the trace's delay within one count");
  }
  Compare(kTool, "verify MOTION vs translate", verify, translateOut, rounds);
  Compare(kTool, "verify MOTION CODE vs translate", verifyCode, translateOut, rounds);
  Compare(kTool, "compare MOTION TRACE vs translate", compare, translateOut, rounds);
  return 0;
}
