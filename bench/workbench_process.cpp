// The whole-process benchmark of the workbench: contour import of a CSV file beside its floor
// (import_floor, the same parameter text from std::from_chars), and contour verify of a motion
// beside contour translate of the same motion, and contour compare of a measured trace of the
// motion (as many samples as points, the lag searched over all 2001 lags) beside contour translate
// of the motion. Before any timing, the import's parameter text is
// compared byte for byte with the floor's, and verify must pass; a difference or a failure ends
// the run with status 1. Then the programs run in rounds, one after the other in an order that
// turns each round, with standard output on /dev/null; each run's processor time (user and
// system, from wait4) and peak resident set are taken, and the ratios of each round are reduced
// to their median, which a shared machine disturbs less than single timings.
//
//   workbench_process [--lines N] [--rounds R] [--folder DIR]
//
// The default is 10^6 lines in 7 rounds; the count and the rounds are bounded so that a run
// stays within minutes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/process_cost.h"

extern char** environ;

namespace {

using contour::bench::Median;

constexpr const char* kContour = CONTOUR_PROGRAM;
constexpr const char* kFloor = IMPORT_FLOOR_PROGRAM;

struct RunCost {
  double processorSeconds = 0;
  long peakKiB = 0;
  int status = 0;
};

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "workbench_process: %s\n", message.c_str());
  std::exit(1);
}

// Runs a program with standard input on /dev/null and standard output on /dev/null, and
// returns its processor time, peak resident set and exit status.
RunCost Run(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t process = 0;
  if (posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    Die(std::string("cannot run ") + argv[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (wait4(process, &status, 0, &usage) != process) {
    Die("cannot wait for a program");
  }
  RunCost cost;
  cost.processorSeconds = contour::bench::ProcessorSeconds(usage);
  cost.peakKiB = usage.ru_maxrss;
  cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return cost;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a CSV file of a position trajectory: a header, then one sample a millisecond, in whole
// milliseconds and whole counts, with changes of up to 2000 counts a millisecond.
void WriteCsv(const std::string& path, long lines) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die("cannot write " + path);
  }
  std::fputs("time_ms,position_counts\n", file);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> change(-2000, 2000);
  long position = 0;
  for (long k = 0; k < lines; ++k) {
    std::fprintf(file, "%ld,%ld\n", k, position);
    position += change(random);
  }
  if (std::fclose(file) != 0) {
    Die("cannot write " + path);
  }
}

// Writes a measured trace of the same trajectory as WriteCsv: the samples delayed by delay
// milliseconds, each off by a whole count of -1, 0 or 1, as a drive's trace of the motion.
void WriteTrace(const std::string& path, long lines, long delay) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Die("cannot write " + path);
  }
  std::fputs("time [ms],position [IU]\n", file);
  std::mt19937 random(1);
  std::mt19937 noise(2);
  std::uniform_int_distribution<int> change(-2000, 2000);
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

// Runs each program of a pair once a round, in turned order, and prints the medians.
void Compare(const char* title, const std::vector<std::string>& measured,
             const std::vector<std::string>& reference, int rounds) {
  std::vector<double> measuredSeconds;
  std::vector<double> referenceSeconds;
  std::vector<double> ratios;
  long measuredPeak = 0;
  long referencePeak = 0;
  for (int round = 0; round < rounds; ++round) {
    RunCost a;
    RunCost b;
    if (round % 2 == 0) {
      a = Run(measured);
      b = Run(reference);
    } else {
      b = Run(reference);
      a = Run(measured);
    }
    if (a.status != 0 || b.status != 0) {
      Die(std::string(title) + ": a program failed during the rounds");
    }
    measuredSeconds.push_back(a.processorSeconds);
    referenceSeconds.push_back(b.processorSeconds);
    ratios.push_back(a.processorSeconds / b.processorSeconds);
    measuredPeak = std::max(measuredPeak, a.peakKiB);
    referencePeak = std::max(referencePeak, b.peakKiB);
  }
  std::printf("%-34s %8.3f s %8.3f s  ratio %.2f  peak %ld KiB / %ld KiB\n", title,
              Median(measuredSeconds), Median(referenceSeconds), Median(ratios), measuredPeak,
              referencePeak);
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
  const std::string csv = folder + "/workbench_bench.csv";
  const std::string imported = folder + "/workbench_bench_import.motion";
  const std::string floored = folder + "/workbench_bench_floor.motion";
  const std::string code = folder + "/workbench_bench.code";
  const std::string trace = folder + "/workbench_bench_trace.csv";
  WriteCsv(csv, lines);
  WriteTrace(trace, lines, 7);

  const std::vector<std::string> import = {kContour,      "import", "--type",     "position",
                                           "--time-unit", "ms",     "--ref-unit", "IU",
                                           "-o",          imported, csv};
  const std::vector<std::string> floor = {kFloor, csv, floored};
  if (Run(import).status != 0 || Run(floor).status != 0) {
    Die("the import or its floor failed");
  }
  if (ReadFile(imported) != ReadFile(floored)) {
    Die("the import and its floor wrote different bytes");
  }
  const std::vector<std::string> translate = {kContour, "translate", "-o", code, imported};
  const std::vector<std::string> verify = {kContour, "verify", imported};
  const std::vector<std::string> verifyCode = {kContour, "verify", imported, code};
  const std::vector<std::string> translateOut = {kContour, "translate", imported};
  if (Run(translate).status != 0 || Run(verify).status != 0 || Run(verifyCode).status != 0) {
    Die("translate or verify failed on the imported motion");
  }
  // The search must find the delay of 7 units: at any other lag the error of this trajectory is
  // hundreds of counts, beyond the verdict's 1.
  const std::vector<std::string> compare = {kContour, "compare", "--fail-above",
                                            "1",      imported,  trace};
  if (Run(compare).status != 0) {
    Die("compare did not find the trace's delay within one count");
  }
  std::printf("%ld lines, %d rounds; processor time (user + system), median of the rounds\n", lines,
              rounds);
  std::printf("%-34s %10s %10s\n", "", "measured", "compared");
  Compare("import vs from_chars floor", import, floor, rounds);
  Compare("verify MOTION vs translate", verify, translateOut, rounds);
  Compare("verify MOTION CODE vs translate", verifyCode, translateOut, rounds);
  Compare("compare MOTION TRACE vs translate", compare, translateOut, rounds);
  return 0;
}
