// Measures compress on the trajectories of the table in docs/workbench.md, through the
// workbench's CompressRecord and SimplifyRecord (the paths of contour compress and contour
// simplify): the SEG lines of translate, of the fewest subset of points (simplify), of freely
// placed points (simplify --free) and of compress, beside the bounds that no code beats: the
// breadth-first search over hulls and the runs of points; and compress with a budget of lines.
// compress_table [EXAMPLES_DIR] (default: the source tree's examples).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/file_read.h"
#include "host/setup.h"
#include "workbench/compress.h"
#include "workbench/import.h"
#include "workbench/line_search.h"
#include "workbench/motion_record.h"
#include "workbench/record_points.h"
#include "workbench/simplify.h"
#include "workbench/simplify_record.h"

namespace {

using contour::workbench::CompressRecord;
using contour::workbench::CompressReport;
using contour::workbench::MotionRecord;

constexpr double kPi = 3.14159265358979323846;

// Parameter text of a motion sampled once a time unit: Position in whole counts, or Speed in rpm.
std::string Sampled(bool speed, const std::vector<double>& values) {
  std::ostringstream text;
  text.precision(17);
  text << "Type=" << (speed ? 1 : 0) << "\r\nStartPoint=0\r\nATIME[IU]=";
  for (std::size_t k = 0; k < values.size(); ++k) {
    text << (k > 0 ? " " : "") << k;
  }
  text << "\r\n" << (speed ? "TSPD[rpm]=" : "TPOS[IU]=");
  for (std::size_t k = 0; k < values.size(); ++k) {
    text << (k > 0 ? " " : "") << (k == 0 ? 0.0 : speed ? values[k] : std::round(values[k]));
  }
  text << "\r\nExecute=0\r\n";
  return text.str();
}

std::vector<double> Shape(std::size_t samples, double (*f)(double)) {
  std::vector<double> values(samples);
  for (std::size_t k = 0; k < samples; ++k) {
    values[k] = f(static_cast<double>(k) / static_cast<double>(samples - 1));
  }
  return values;
}

// A jerk-limited move of 50000 counts in 10000 units: an eighth of each ramp at constant jerk up,
// three quarters at constant acceleration, an eighth at jerk down, the two ramps a quarter of
// the move each and the cruise between; the position integrated unit by unit.
std::vector<double> JerkLimited() {
  constexpr int kUnits = 10000;
  std::vector<double> position(kUnits + 1, 0.0);
  double a = 0;
  double v = 0;
  double x = 0;
  const auto jerk = [](int t) {
    const int ramp = kUnits / 4;
    const int j = ramp / 8;
    const int inRamp = t < ramp ? t : t >= kUnits - ramp ? t - (kUnits - ramp) : -1;
    if (inRamp < 0) {
      return 0.0;
    }
    const double sign = t < ramp ? 1.0 : -1.0;
    return inRamp < j ? sign : inRamp >= ramp - j ? -sign : 0.0;
  };
  for (int t = 0; t < kUnits; ++t) {
    a += jerk(t);
    v += a;
    x += v;
    position[static_cast<std::size_t>(t + 1)] = x;
  }
  for (double& p : position) {
    p *= 50000.0 / x;
  }
  return position;
}

// A cam with rests: a cycloidal rise of 20000 counts, a rest, the cycloidal return and a rest,
// each a quarter of 10000 units.
std::vector<double> CamWithRests() {
  return Shape(10001, [](double s) {
    const auto rise = [](double u) {
      return (2.0 * kPi * u - std::sin(2.0 * kPi * u)) / (2.0 * kPi);
    };
    if (s < 0.25) {
      return 20000.0 * rise(s / 0.25);
    }
    if (s < 0.5) {
      return 20000.0;
    }
    if (s < 0.75) {
      return 20000.0 * (1.0 - rise((s - 0.5) / 0.25));
    }
    return 0.0;
  });
}

// A measured sine: 3 periods of 3000 counts with the noise of a measurement (a normal one of
// one count) and a slow drift.
std::vector<double> NoisySine() {
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> values =
      Shape(10001, [](double s) { return 3000.0 * std::sin(6.0 * kPi * s); });
  for (std::size_t k = 1; k < values.size(); ++k) {
    values[k] += noise(random) + 20.0 * static_cast<double>(k) / 10000.0;
  }
  return values;
}

// A speed profile sampled once a millisecond: up to 600 rpm in 200 ms, 1000 ms there, down to
// -300 rpm in 300 ms and back to 0 in 500 ms, in 16.16 references.
std::vector<double> SpeedProfile() {
  std::vector<double> values(2001);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const double t = static_cast<double>(k);
    values[k] = t <= 200    ? 3.0 * t
                : t <= 1200 ? 600.0
                : t <= 1500 ? 600.0 - 3.0 * (t - 1200)
                            : -300.0 + 0.6 * (t - 1500);
  }
  return values;
}

struct Row {
  const char* name;
  std::string text;
  double tolerance;
  const char* unit;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string examples = argc > 1 ? argv[1] : CONTOUR_EXAMPLES_DIR;
  std::string csv;
  if (const std::string error = contour::ReadWholeFile(examples + "/move-360deg.csv", csv);
      !error.empty()) {
    std::fprintf(stderr, "compress_table: %s\n", error.c_str());
    return 2;
  }
  CQX_Setup setup = CQX_Setup::Load("default");
  contour::workbench::ImportOptions import;
  import.type = 0;
  import.timeUnit = "s";
  import.referenceUnit = "deg";
  const std::string move = contour::workbench::ImportCsv(setup, csv, import).parameters;
  const std::vector<Row> rows = {
      {"one-turn move, 501 samples", move, 0.18, "deg (1 count)"},
      {"cycloid, 8000 counts, 10001 samples",
       Sampled(false, Shape(10001,
                            [](double s) {
                              return 8000.0 * (2.0 * kPi * s - std::sin(2.0 * kPi * s)) /
                                     (2.0 * kPi);
                            })),
       1.0, "count"},
      {"sine sweep, 1000 counts, 5 to 95 periods, 10001 samples",
       Sampled(false, Shape(10001,
                            [](double s) {
                              return 1000.0 * std::sin(2.0 * kPi * (5.0 * s + 45.0 * s * s));
                            })),
       1.0, "count"},
      {"jerk-limited S-curve, 50000 counts, 10001 samples", Sampled(false, JerkLimited()), 2.0,
       "counts"},
      {"noisy measured sine, 3000 counts, 10001 samples", Sampled(false, NoisySine()), 3.0,
       "counts"},
      {"cam with rests, 20000 counts, 10001 samples", Sampled(false, CamWithRests()), 1.0, "count"},
      {"speed profile, 16.16, 2001 samples", Sampled(true, SpeedProfile()), 0.02, "rpm"},
  };
  std::printf(
      "| Trajectory | tolerance | translate | simplify (subset) | simplify --free | compress | "
      "hull bound | L | compress time |\n|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& row : rows) {
    MotionRecord record("default");
    if (const std::string error = contour::workbench::FillFromText(record, row.text);
        !error.empty()) {
      std::fprintf(stderr, "compress_table: %s: %s\n", row.name, error.c_str());
      return 1;
    }
    std::string code;
    const auto start = std::chrono::steady_clock::now();
    const CompressReport report = CompressRecord(record.data, {row.tolerance, {}}, code);
    const double seconds = Seconds(start);
    if (!report.ok()) {
      std::fprintf(stderr, "compress_table: %s: %s%s\n", row.name, report.error.c_str(),
                   report.checkError.c_str());
      return 1;
    }
    contour::workbench::SimplifyRequest request;
    request.tolerance = row.tolerance;
    const auto subset = contour::workbench::CopyRecord(record);
    const auto kept = contour::workbench::SimplifyRecord(subset->data, request);
    request.free = true;
    const auto placed = contour::workbench::CopyRecord(record);
    const auto free = contour::workbench::SimplifyRecord(placed->data, request);
    // The hull search bounds the lines of any code at the points from below.
    const contour::workbench::FixedTrajectory points =
        contour::workbench::ConvertedPoints(record.data);
    std::vector<contour::workbench::Gate> gates;
    for (std::size_t i = 0; i < points.times.size(); ++i) {
      const std::int64_t e = i == 0 || i + 1 == points.times.size() ? 0 : report.toleranceSteps;
      gates.push_back(
          {points.times[i] - points.times[0], points.references[i] - e, points.references[i] + e});
    }
    const std::int64_t hull = contour::workbench::HullLinesBound(gates, {});
    std::printf(
        "| %s | %g %s | %lld | %lld (%zu points) | %lld (%zu points%s) | %lld | %lld | %lld | %.3f "
        "s |\n",
        row.name, row.tolerance, row.unit, static_cast<long long>(report.translateLines),
        static_cast<long long>(kept.linesAfter), kept.kept, static_cast<long long>(free.linesAfter),
        free.kept, free.fewest ? ", fewest" : "", static_cast<long long>(report.lines),
        static_cast<long long>(hull), static_cast<long long>(report.lowerBound), seconds);
  }
  // Budgets of lines on the cycloid: the smallest tolerance reached, and the smallest deviation
  // that so many runs of points allow.
  std::printf(
      "\n| Cycloid, budget | lines | deviation reached | bound of runs | ratio "
      "|\n|---|---|---|---|---|\n");
  MotionRecord record("default");
  (void)contour::workbench::FillFromText(record, rows[1].text);
  for (const std::int64_t budget : {std::int64_t{16}, std::int64_t{64}}) {
    std::string code;
    const CompressReport report = CompressRecord(record.data, {{}, budget}, code);
    if (!report.ok()) {
      std::fprintf(stderr, "compress_table: budget %lld: %s\n", static_cast<long long>(budget),
                   report.error.c_str());
      return 1;
    }
    std::printf("| %lld | %lld | %g counts | %g counts | %.2f |\n", static_cast<long long>(budget),
                static_cast<long long>(report.lines), report.maxDeviation,
                report.deviationBound.value_or(0.0),
                report.maxDeviation / report.deviationBound.value_or(1.0));
  }
  return 0;
}
