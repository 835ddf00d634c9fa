// The end-to-end benchmark of translation: parameter text in, drive code out, through the
// module's exported TranslateMotionSequence. The module is loaded by file name with dlopen, as
// the host program loads it, so the benchmark measures the shipped code and nothing else.
//
// Beside it runs the floor: the same code, byte for byte, written with the least work (the text
// read in lockstep without value arrays, the point check and the segment rule inline, the lines
// formatted through a pointer into one buffer that holds the whole code). The reporter puts
// two ratios on the translate results: x_floor, its time over the floor's for the same size,
// and x_100k on the largest size, its time over that of 10^5 points.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_main.h"
#include "bench/points_text.h"
#include "bench/same_bytes_floor.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/setup.h"
#include "plugin/exports.h"

namespace {

// Returns the module's TranslateMotionSequence, or null when the module cannot be loaded. The
// module stays loaded for the life of the process.
TranslateMotionSequenceFn LoadTranslate() {
  static const TranslateMotionSequenceFn translate = [] {
    void* handle = dlopen(CONTOURING_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      return TranslateMotionSequenceFn{nullptr};
    }
    return reinterpret_cast<TranslateMotionSequenceFn>(dlsym(handle, "TranslateMotionSequence"));
  }();
  return translate;
}

// Counts the segment lines of drive code, the closing "SEG 0" line left out.
std::int64_t CountSegmentLines(std::string_view code) {
  std::int64_t lines = 0;
  for (std::size_t at = code.find("  SEG "); at != std::string_view::npos;
       at = code.find("  SEG ", at + 1)) {
    ++lines;
  }
  return lines - 1;
}

// The floor: the same code as the translation, written by contour::bench::WriteFloorCode into
// one buffer that holds it whole. Before the timed runs its code is compared byte for byte with
// that of TranslateMotionSequence; a difference skips the benchmark with an error.
void BM_Floor(benchmark::State& state) {
  const TranslateMotionSequenceFn translate = LoadTranslate();
  if (translate == nullptr) {
    state.SkipWithError("cannot load the module " CONTOURING_MODULE);
    return;
  }
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& text = PointsText(count);
  // Like the translation, which hands out a new code string, every run takes a new buffer.
  auto writeFloor = [&text](std::unique_ptr<char[]>& buffer) {
    const std::size_t bound = contour::bench::FloorCodeBound(text.size());
    buffer.reset(new char[bound]);
    contour::bench::FloorOutput output;
    output.begin = buffer.get();
    output.end = buffer.get() + bound;
    output.at = output.begin;
    const std::string failure = contour::bench::WriteFloorCode(text.data(), text.size(), output);
    return failure.empty()
               ? std::string_view(output.begin, static_cast<std::size_t>(output.at - output.begin))
               : std::string_view();
  };
  {
    CQX_Setup setup;
    CQX_Motion motion;
    CString parameters(text);
    CString code;
    std::unique_ptr<char[]> buffer;
    if (translate(&setup, &motion, parameters, code) != 1 || writeFloor(buffer) != code.View()) {
      state.SkipWithError("the floor does not write the code of the translation");
      return;
    }
    state.counters["lines"] = static_cast<double>(CountSegmentLines(code.View()));
  }
  for (auto _ : state) {
    std::unique_ptr<char[]> buffer;
    benchmark::DoNotOptimize(writeFloor(buffer).data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// TranslateMotionSequence from parameter text to drive code, with a fresh code string each
// time as the host program passes it.
void BM_Translate(benchmark::State& state) {
  const TranslateMotionSequenceFn translate = LoadTranslate();
  if (translate == nullptr) {
    state.SkipWithError("cannot load the module " CONTOURING_MODULE);
    return;
  }
  const auto count = static_cast<std::size_t>(state.range(0));
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(PointsText(count));
  // One translation before the timed ones proves the text valid and gives the line count.
  CString first;
  if (translate(&setup, &motion, parameters, first) != 1) {
    state.SkipWithError(first.GetString());
    return;
  }
  state.counters["lines"] = static_cast<double>(CountSegmentLines(first.View()));
  first = CString();
  for (auto _ : state) {
    CString code;
    benchmark::DoNotOptimize(translate(&setup, &motion, parameters, code));
    benchmark::DoNotOptimize(code.GetString());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Floor)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Translate)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The console reporter, with the ratios added to the translate results. The floor runs first,
// so its times are known when a translate result arrives. Single runs and the mean and median of
// repetitions get ratios; the other aggregates are no times and get none.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Builds the reporter with the console's columns, in colour when colour is set.
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

  // Adds x_floor and x_100k to the translate results and prints them all.
  void ReportRuns(const std::vector<Run>& reports) override {
    std::vector<Run> runs = reports;
    for (Run& run : runs) {
      const bool timed = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean" ||
                         run.aggregate_name == "median";
      if (run.error_occurred || !timed) {
        continue;
      }
      // The time per iteration as the table shows it; both benchmarks report milliseconds.
      const double milliseconds = run.GetAdjustedRealTime();
      const std::string& size = run.run_name.args;
      const std::string key = size + "/" + run.aggregate_name;
      const std::string& name = run.run_name.function_name;
      if (name == "BM_Floor") {
        m_FloorMilliseconds[key] = milliseconds;
      } else if (name == "BM_Translate") {
        m_TranslateMilliseconds[key] = milliseconds;
        const auto floor = m_FloorMilliseconds.find(key);
        if (floor != m_FloorMilliseconds.end() && floor->second > 0) {
          run.counters["x_floor"] = benchmark::Counter(milliseconds / floor->second);
        }
        const auto smaller = m_TranslateMilliseconds.find("100000/" + run.aggregate_name);
        if (size == "1000000" && smaller != m_TranslateMilliseconds.end() && smaller->second > 0) {
          run.counters["x_100k"] = benchmark::Counter(milliseconds / smaller->second);
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  // Milliseconds per iteration of the floor, by size and aggregate.
  std::map<std::string, double> m_FloorMilliseconds;
  // Milliseconds per iteration of the translation, by size and aggregate.
  std::map<std::string, double> m_TranslateMilliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks<RatioReporter>(argc, argv);
}
