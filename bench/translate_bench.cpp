// The end-to-end benchmark of translation: parameter text in, drive code out, through the
// module's exported TranslateMotionSequence. The module is loaded by file name with dlopen, as
// the host program loads it, so the benchmark measures the shipped code and nothing else.
//
// Beside it runs the floor: reading the same numbers with std::from_chars and writing as many
// segment lines with AppendFixed5, the least that any translation has to do. The reporter puts
// two ratios on the translate results: x_floor, its time over the floor's for the same size,
// and x_100k on the largest size, its time over that of 10^5 points.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_main.h"
#include "bench/points_text.h"
#include "framework/cstring.h"
#include "framework/fixed_text.h"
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

// Reads the space-separated numbers of values into numbers; false when one is not a number.
bool ParseNumbers(std::string_view values, std::vector<double>& numbers) {
  const char* p = values.data();
  const char* const end = p + values.size();
  while (p != end) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    double v = 0;
    const auto result = std::from_chars(p, end, v);
    if (result.ec != std::errc()) {
      return false;
    }
    numbers.push_back(v);
    p = result.ptr;
  }
  return true;
}

// Appends one segment line in the drive code's layout.
void AppendLine(std::string& out, std::int64_t units, std::int64_t increment) {
  out += "  SEG ";
  AppendInteger(out, units);
  out += "U, ";
  AppendFixed5(out, increment);
  out += ";\r\n";
}

// Returns whether a double lies where converting it to a 64-bit integer is defined and exact
// for the generated lists: within plus or minus 2^40.
bool FitsInteger(double v) {
  return v > -1099511627776.0 && v < 1099511627776.0;
}

// Writes the segment lines of the parsed points: one per segment, two when the 16.16 change
// leaves a remainder. Returns the number of lines, or -1 when a number cannot be converted.
std::int64_t WriteFloorLines(const std::vector<double>& times, const std::vector<double>& positions,
                             std::string& out) {
  std::int64_t lines = 0;
  for (std::size_t k = 1; k < times.size(); ++k) {
    const double units = times[k] - times[k - 1];
    const double change = positions[k] - positions[k - 1];
    if (!FitsInteger(units) || !FitsInteger(change) || units < 1.0) {
      return -1;
    }
    const std::int64_t n = static_cast<std::int64_t>(units);
    const std::int64_t fixed = static_cast<std::int64_t>(change) * 65536;
    const std::int64_t increment = fixed / n;
    if (fixed % n == 0) {
      AppendLine(out, n, increment);
      ++lines;
    } else {
      AppendLine(out, n - 1, increment);
      AppendLine(out, 1, increment);
      lines += 2;
    }
  }
  return lines;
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

// The floor: the numbers of the text read with std::from_chars and as many segment lines
// written with AppendFixed5 as the translation writes.
void BM_Floor(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& text = PointsText(count);
  const std::string_view timeValues = EntryValues(text, "ATIME[IU]=");
  const std::string_view positionValues = EntryValues(text, "TPOS[IU]=");
  std::int64_t lines = 0;
  for (auto _ : state) {
    std::vector<double> times;
    std::vector<double> positions;
    times.reserve(count);
    positions.reserve(count);
    if (!ParseNumbers(timeValues, times) || !ParseNumbers(positionValues, positions) ||
        times.size() != count || positions.size() != count) {
      state.SkipWithError("the generated text does not read back");
      break;
    }
    std::string out;
    out.reserve(count * 40);
    lines = WriteFloorLines(times, positions, out);
    if (lines < 0) {
      state.SkipWithError("a generated number does not convert");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["lines"] = static_cast<double>(lines);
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
