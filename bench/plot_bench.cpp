// The whole-process benchmark of `contour plot` beside `contour translate` on the same motion.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/points_text.h"
#include "framework/atomic_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The folder of the run's files, removed when the run ends.
struct WorkFolderOfRun {
  fs::path m_Path = fs::temp_directory_path() / ("plot_bench_" + std::to_string(getpid()));
  // The runs start in the folder, so that what lies in the caller's folder plays no part.
  WorkFolderOfRun() {
    fs::create_directories(m_Path);
    fs::current_path(m_Path);
  }
  ~WorkFolderOfRun() { fs::remove_all(m_Path); }
};

const fs::path& WorkFolder() {
  static const WorkFolderOfRun folder;
  return folder.m_Path;
}

// Returns the file of the count-point motion that the translation benchmarks use, written once.
const std::string& MotionFile(std::size_t count) {
  static std::map<std::size_t, std::string> files;
  auto found = files.find(count);
  if (found == files.end()) {
    const std::string path = (WorkFolder() / (std::to_string(count) + ".motion")).string();
    const std::string error = contour::WriteFileAtomically(path, PointsText(count));
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    found = files.emplace(count, path).first;
  }
  return found->second;
}

// Runs the program with arguments, as a user's shell would, and waits for it; false unless it
// exits 0.
bool Run(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), CONTOUR_PROGRAM);
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, CONTOUR_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
  WorkFolder();
  for (auto _ : state) {
    if (!Run(arguments)) {
      state.SkipWithError("contour failed");
      return;
    }
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}

// contour translate -o OUT.code MOTION: reading, checking, generating and writing the code.
void BM_TranslateProcess(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& motion = MotionFile(count);
  Measure(state, {"translate", "-o", (WorkFolder() / "out.code").string(), motion});
}

// contour plot -o OUT MOTION at the default size: reading, checking and generating the code as
// translate does, replaying it, reducing the curves, loading Qt and drawing, writing the file.
void BM_PlotProcess(benchmark::State& state, const char* extension) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& motion = MotionFile(count);
  Measure(state,
          {"plot", "-o", (WorkFolder() / (std::string("out") + extension)).string(), motion});
}

BENCHMARK(BM_TranslateProcess)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlotProcess, png, ".png")
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlotProcess, svg, ".svg")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlotProcess, pdf, ".pdf")
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
