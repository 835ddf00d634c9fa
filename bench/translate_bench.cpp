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
#include "bench/ratio_reporter.h"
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

// The console reporter, with the ratios added to the translate results: x_floor, over the floor
// of the same size, and x_100k, the time at 10^6 points over that at 10^5. The floor runs first,
// so its times are known when a translate result arrives.
class RatioReporter : public contour::bench::RatioReporter {
 public:
  using contour::bench::RatioReporter::RatioReporter;

 protected:
  void AddRatios(Run& run, double milliseconds) override {
    if (run.run_name.function_name != "BM_Translate") {
      return;
    }
    AddRatio(run, milliseconds, "BM_Floor", run.run_name.args, "x_floor");
    if (run.run_name.args == "1000000") {
      AddRatio(run, milliseconds, "BM_Translate", "100000", "x_100k");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarks<RatioReporter>(argc, argv);
}
