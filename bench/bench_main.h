// The main that every benchmark program shares, with its choice of colour.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string_view>

// Returns whether to print in colour: as --benchmark_color says, and when it says nothing or
// "auto", when standard output is a terminal. The library's own flag does not reach a reporter
// that main builds, so the argument is read here.
inline bool WantsColour(int argc, char** argv) {
  static constexpr std::string_view kFlag = "--benchmark_color=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.substr(0, kFlag.size()) == kFlag) {
      const std::string_view value = argument.substr(kFlag.size());
      if (value == "false" || value == "no" || value == "0") {
        return false;
      }
      if (value == "true" || value == "yes" || value == "1") {
        return true;
      }
    }
  }
  return isatty(STDOUT_FILENO) != 0;
}

// Runs the registered benchmarks with a console reporter of the program's own, which is built
// with the colour choice and adds the program's ratios to the output.
template <typename Reporter>
int RunBenchmarks(int argc, char** argv) {
  const bool colour = WantsColour(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  Reporter reporter(colour);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
