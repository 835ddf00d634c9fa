// The console reporter of the benchmark programs, with ratios between their results added.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace contour::bench {

// A console table in which a program adds ratios between its results. Every timed result (a
// single run, or the mean or median of repetitions; the other aggregates are no times) is kept
// by benchmark, size and aggregate as it arrives, so a ratio can be taken to any result that
// came before it.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Builds the reporter with the console's columns, in colour when colour is set.
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular) {}

  // Keeps every timed result, adds the program's ratios to it, then prints them all.
  void ReportRuns(const std::vector<Run>& reports) override {
    std::vector<Run> runs = reports;
    for (Run& run : runs) {
      const bool timed = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean" ||
                         run.aggregate_name == "median";
      if (run.error_occurred || !timed) {
        continue;
      }
      // The time per iteration as the table shows it; every benchmark reports milliseconds.
      const double milliseconds = run.GetAdjustedRealTime();
      m_Milliseconds[Key(run.run_name.function_name, run.run_name.args, run.aggregate_name)] =
          milliseconds;
      AddRatios(run, milliseconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }

 protected:
  // Adds the program's ratios to run, whose time per iteration is milliseconds.
  virtual void AddRatios(Run& run, double milliseconds) = 0;

  // Adds counter to run: its time over that of benchmark name at size, of the same aggregate,
  // when that result came before.
  void AddRatio(Run& run, double milliseconds, const std::string& name, const std::string& size,
                const char* counter) const {
    const auto found = m_Milliseconds.find(Key(name, size, run.aggregate_name));
    if (found != m_Milliseconds.end() && found->second > 0) {
      run.counters[counter] = benchmark::Counter(milliseconds / found->second);
    }
  }

 private:
  static std::string Key(const std::string& name, const std::string& size,
                         const std::string& aggregate) {
    return name + "/" + size + "/" + aggregate;
  }

  // Milliseconds per iteration, by benchmark, size and aggregate.
  std::map<std::string, double> m_Milliseconds;
};

}  // namespace contour::bench
