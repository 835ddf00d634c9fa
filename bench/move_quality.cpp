// Measures what the tolerance of a move buys: for seeded random moves in the ranges of servo
// drives, at each tolerance, how many are found within the duration bound, their points, how far
// over the continuous optimum they take and how long the planning takes:
// move_quality [COUNT [SEED]].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "model/contouring_type.h"
#include "workbench/motion_record.h"
#include "workbench/move.h"

namespace {

using contour::workbench::MoveRequest;

// Draws log-uniformly between low and high.
double LogUniform(std::mt19937_64& random, double low, double high) {
  return low * std::pow(high / low, std::uniform_real_distribution<double>(0, 1)(random));
}

// A move of the default setup (2000 counts a turn, 1 ms) in counts: 1 to 10^5 counts at 0.05 to
// 100 turns a second, 10 to 10^4 turns a second squared and, half of the time, 10^3 to 10^7 turns
// a second cubed; or a speed ramp in IU of 0.01 to 300 IU, a slope of 10 to 10^5 IU/s and, half
// of the time, a change of slope of 10^2 to 10^7 IU/s^2.
MoveRequest RandomMove(std::mt19937_64& random, int type) {
  MoveRequest request;
  request.type = type;
  request.referenceUnit = "IU";
  const bool jerk = std::uniform_int_distribution<int>(0, 1)(random) == 0;
  if (type == contour::CONTOURING_POSITION) {
    request.distance = std::round(LogUniform(random, 1, 1e5));
    request.limits.speed = 2000 * LogUniform(random, 0.05, 100);
    request.limits.acceleration = 2000 * LogUniform(random, 10, 1e4);
    const double j = 2000 * LogUniform(random, 1e3, 1e7);
    if (jerk) {
      request.limits.jerk = j;
    }
  } else {
    request.distance = std::round(LogUniform(random, 0.01, 300) * 65536) / 65536;
    request.limits.speed = request.distance * LogUniform(random, 1, 2);
    request.limits.acceleration = LogUniform(random, 10, 1e5);
    const double change = LogUniform(random, 1e2, 1e7);
    if (jerk) {
      request.limits.jerk = change;
    }
  }
  return request;
}

// What one tolerance gave over the moves: how many were found and with the tolerance widened,
// their points, and how far over the optimum the moves of at least kLong units took (for a
// shorter one the 5 units that the bound allows say more than a share of its duration).
struct Tally {
  int found = 0;
  int widened = 0;
  double points = 0;
  int longMoves = 0;
  double over = 0;
  double worstOver = 0;
  std::vector<double> seconds;
};

constexpr double kLong = 250;

void Print(const char* tolerance, const Tally& t, long count) {
  std::vector<double> seconds = t.seconds;
  std::sort(seconds.begin(), seconds.end());
  const auto at = [&seconds](double share) {
    return seconds.empty() ? 0.0
                           : seconds[std::min(seconds.size() - 1,
                                              static_cast<std::size_t>(share * seconds.size()))];
  };
  std::printf("%-22s %5d of %ld %5d %8.1f %9.2f %9.2f %9.3f %9.3f\n", tolerance, t.found, count,
              t.widened, t.found ? t.points / t.found : 0.0,
              t.longMoves ? 100 * t.over / t.longMoves : 0.0, 100 * t.worstOver, at(0.5), at(0.95));
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 200;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  if (count < 1) {
    std::fprintf(stderr, "usage: move_quality [COUNT [SEED]]\n");
    return 2;
  }
  std::printf("%-22s %13s %5s %8s %9s %9s %9s %9s\n", "tolerance", "found", "wider", "points",
              "over %", "worst %", "p50 s", "p95 s");
  for (const int type : {contour::CONTOURING_POSITION, contour::CONTOURING_SPEED}) {
    // Tolerances in the reference's unit (IU), and none for the default.
    const std::vector<std::optional<double>> tolerances =
        type == contour::CONTOURING_POSITION
            ? std::vector<std::optional<double>>{1, 2, 4, 8, 16, std::nullopt}
            : std::vector<std::optional<double>>{4.0 / 65536,    64.0 / 65536,   256.0 / 65536,
                                                 1024.0 / 65536, 4096.0 / 65536, std::nullopt};
    for (const std::optional<double>& tolerance : tolerances) {
      std::mt19937_64 random(seed);
      Tally tally;
      for (long k = 0; k < count; ++k) {
        MoveRequest request = RandomMove(random, type);
        request.tolerance = tolerance;
        contour::workbench::MotionRecord record("default");
        const auto start = std::chrono::steady_clock::now();
        const contour::workbench::MoveReport report = contour::workbench::MakeMove(record, request);
        tally.seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!report.ok()) {
          continue;
        }
        ++tally.found;
        tally.widened += report.widened ? 1 : 0;
        tally.points += static_cast<double>(report.points);
        if (report.optimum >= kLong) {
          const double over = static_cast<double>(report.duration) / report.optimum - 1;
          ++tally.longMoves;
          tally.over += over;
          tally.worstOver = std::max(tally.worstOver, over);
        }
      }
      char name[64];
      if (tolerance) {
        std::snprintf(name, sizeof name, "%s %g %s",
                      type == contour::CONTOURING_POSITION ? "position" : "speed",
                      type == contour::CONTOURING_POSITION ? *tolerance : *tolerance * 65536,
                      type == contour::CONTOURING_POSITION ? "counts" : "steps");
      } else {
        std::snprintf(name, sizeof name, "%s default",
                      type == contour::CONTOURING_POSITION ? "position" : "speed");
      }
      Print(name, tally, count);
    }
  }
  // One long move, whose planning time is that of the units it scans and replays: 549557 counts
  // at 972 counts a second, 565 seconds.
  MoveRequest request;
  request.referenceUnit = "IU";
  request.distance = 549557;
  request.limits.speed = 972.163;
  request.limits.acceleration = 30194.5;
  contour::workbench::MotionRecord record("default");
  const auto start = std::chrono::steady_clock::now();
  const contour::workbench::MoveReport report = contour::workbench::MakeMove(record, request);
  std::printf("long move: %lld units, %zu points, planned in %.3f s\n",
              static_cast<long long>(report.duration), report.points,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
