// Seeded random tests of the searches on the drive's grid against exhaustive searches on short
// lists: the family of drive lines against every line tried one by one; the lines that compress
// finds replayed independently, never fewer than the fewest that any code has nor more than one
// beyond, and the bounds never above it; compress on whole records likewise, its code replayed by
// verify's replay; and the free points of simplify --free against every grid point tried as the
// end of every segment. Run with --count=N and --seed=S to hunt longer or elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "tests/support/random_run.h"
#include "workbench/compress.h"
#include "workbench/free_points.h"
#include "workbench/line_family.h"
#include "workbench/line_search.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/record_points.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace {

using contour::codegen::ChangeAfter;
using contour::codegen::SegmentLines;
using contour::codegen::SegmentRule;
using contour::codegen::SplitByRule;
using contour::workbench::FewestFreePoints;
using contour::workbench::FindLines;
using contour::workbench::FreePoints;
using contour::workbench::FreePointsOptions;
using contour::workbench::Gate;
using contour::workbench::HullLinesBound;
using contour::workbench::LineFamily;
using contour::workbench::LinePath;
using contour::workbench::LineRunsBound;
using contour::workbench::LineSearchOptions;

long g_count = 300;
unsigned long g_seed = 1;

// A short trajectory's gates: a walk with a slope that drifts (smooth), jumps (noisy) or stays
// (a ramp), every unit a point or with gaps of a few units, each gate the tolerance around a
// value on the grid of the precision, the first and the last single values.
std::vector<Gate> DrawGates(std::mt19937_64& random, std::int64_t precision, bool gaps,
                            int longest) {
  const int count = std::uniform_int_distribution<int>(2, longest)(random);
  const std::int64_t tolerance =
      precision * std::uniform_int_distribution<std::int64_t>(0, precision == 1 ? 20 : 2)(random);
  const int kind = std::uniform_int_distribution<int>(0, 2)(random);
  double slope = std::uniform_real_distribution<double>(-6.0, 6.0)(random);
  double y = 0.0;
  std::int64_t t = 0;
  std::vector<Gate> gates;
  for (int i = 0; i < count; ++i) {
    const std::int64_t value = std::llround(y / static_cast<double>(precision)) * precision;
    const std::int64_t e = i == 0 || i == count - 1 ? 0 : tolerance;
    gates.push_back({t, value - e, value + e});
    const std::int64_t step = gaps ? std::uniform_int_distribution<std::int64_t>(1, 4)(random) : 1;
    t += step;
    slope += kind == 0   ? std::uniform_real_distribution<double>(-0.8, 0.8)(random)
             : kind == 1 ? std::uniform_real_distribution<double>(-4.0, 4.0)(random)
                         : 0.0;
    y += static_cast<double>(precision) * (slope * static_cast<double>(step) / 2.0) +
         std::uniform_real_distribution<double>(-2.0, 2.0)(random);
  }
  return gates;
}

// Returns the gate at a time, or null between gates.
const Gate* GateAt(const std::vector<Gate>& gates, std::int64_t time) {
  for (const Gate& g : gates) {
    if (g.time == time) {
      return &g;
    }
  }
  return nullptr;
}

// Returns whether a value lies within what the gates allow at a time: the gate there, or between
// two gates the straight band that joins their bounds, narrowed to whole steps.
bool Allowed(const std::vector<Gate>& gates, std::int64_t time, std::int64_t value) {
  std::size_t after = 0;
  while (after < gates.size() && gates[after].time < time) {
    ++after;
  }
  if (after < gates.size() && gates[after].time == time) {
    return value >= gates[after].low && value <= gates[after].high;
  }
  if (after == 0 || after == gates.size()) {
    return false;
  }
  const Gate& a = gates[after - 1];
  const Gate& b = gates[after];
  const double span = static_cast<double>(b.time - a.time);
  const double into = static_cast<double>(time - a.time);
  const double low = a.low + static_cast<double>(b.low - a.low) * into / span;
  const double high = a.high + static_cast<double>(b.high - a.high) * into / span;
  return static_cast<double>(value) >= std::ceil(low - 1e-9) &&
         static_cast<double>(value) <= std::floor(high + 1e-9);
}

// The fewest drive lines through the gates by trying every line from every value reached, layer
// after layer: a line passes the gates at their times and may end between gates within the band
// that joins them. 0 when none.
int FewestLinesExhaustive(const std::vector<Gate>& gates) {
  const std::int64_t end = gates.back().time;
  std::int64_t low = gates.front().low;
  std::int64_t high = gates.front().high;
  for (const Gate& g : gates) {
    low = std::min(low, g.low);
    high = std::max(high, g.high);
  }
  const auto width = static_cast<std::size_t>(high - low + 1);
  std::vector<std::vector<char>> reached(static_cast<std::size_t>(end + 1),
                                         std::vector<char>(width, 0));
  std::vector<std::pair<std::int64_t, std::int64_t>> frontier{{0, gates.front().low}};
  reached[0][static_cast<std::size_t>(gates.front().low - low)] = 1;
  for (int lines = 1; !frontier.empty(); ++lines) {
    std::vector<std::pair<std::int64_t, std::int64_t>> next;
    for (const auto& [a, v] : frontier) {
      for (std::int64_t c = low - v; c <= high - v; ++c) {
        std::int64_t value = v;
        for (std::int64_t b = a + 1; b <= end; ++b) {
          value += c;
          // Within the gates' values a line stays, since the band between two gates lies
          // within their values too.
          if (value < low || value > high) {
            break;
          }
          const Gate* g = GateAt(gates, b);
          if (g != nullptr && (value < g->low || value > g->high)) {
            break;
          }
          if (g == nullptr && !Allowed(gates, b, value)) {
            // Outside the band a line may pass but not end.
            continue;
          }
          char& seen = reached[static_cast<std::size_t>(b)][static_cast<std::size_t>(value - low)];
          if (!seen) {
            seen = 1;
            next.emplace_back(b, value);
          }
        }
      }
    }
    if (reached[static_cast<std::size_t>(end)][static_cast<std::size_t>(gates.back().low - low)]) {
      return lines;
    }
    frontier.swap(next);
  }
  return 0;
}

// Replays lines from the first gate's value, unit by unit, and returns whether every gate holds
// the replay at its time, every line ends within what the gates allow, and the lines end on the
// last gate at its time.
bool PassesEveryGate(const std::vector<Gate>& gates, const LinePath& path) {
  std::int64_t value = gates.front().low;
  std::int64_t time = 0;
  for (const auto& line : path.lines) {
    if (line.units < 1 || line.units > 65535 || line.increment < INT32_MIN ||
        line.increment > INT32_MAX) {
      return false;
    }
    for (std::int64_t u = 0; u < line.units; ++u) {
      value += line.increment;
      ++time;
      const Gate* g = GateAt(gates, time);
      if (g != nullptr && (value < g->low || value > g->high)) {
        return false;
      }
    }
    if (!Allowed(gates, time, value)) {
      return false;
    }
  }
  return time == gates.back().time && value == gates.back().low;
}

TEST(LineFamilyProperty, HoldsExactlyTheLinesThatPassEveryBound) {
  std::mt19937_64 random(g_seed);
  for (long trial = 0; trial < g_count; ++trial) {
    // Bounds in time order on both sides, values near a line, checked against every line of
    // increment -40..40 and value at the reference -400..400.
    const std::int64_t reference = std::uniform_int_distribution<std::int64_t>(-3, 3)(random);
    LineFamily family(reference, -40, 40);
    struct Bound {
      std::int64_t time;
      std::int64_t value;
      bool upper;
    };
    std::vector<Bound> bounds;
    const double slope = std::uniform_real_distribution<double>(-6.0, 6.0)(random);
    const int count = std::uniform_int_distribution<int>(0, 12)(random);
    std::int64_t upperTime = reference;
    std::int64_t lowerTime = reference;
    for (int i = 0; i < count; ++i) {
      const bool upper = std::uniform_int_distribution<int>(0, 1)(random) == 0;
      std::int64_t& time = upper ? upperTime : lowerTime;
      time += std::uniform_int_distribution<std::int64_t>(0, 3)(random);
      const double middle = slope * static_cast<double>(time - reference);
      const std::int64_t spread = std::uniform_int_distribution<std::int64_t>(-2, 12)(random);
      const std::int64_t value = std::llround(middle) + (upper ? spread : -spread);
      bounds.push_back({time, value, upper});
      if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        // A checkpoint and a bound rolled back leave the family as it was.
        family.Checkpoint();
        family.AddUpper(time + 1, value - 100);
        family.AddLower(time + 1, value + 100);
        family.Rollback();
      }
      if (upper) {
        family.AddUpper(time, value);
      } else {
        family.AddLower(time, value);
      }
    }
    const std::string where = "trial " + std::to_string(trial);
    std::int64_t lowest = 41;
    std::int64_t highest = -41;
    for (std::int64_t c = -40; c <= 40; ++c) {
      std::int64_t low = -LineFamily::kOpen;
      std::int64_t high = LineFamily::kOpen;
      for (const Bound& b : bounds) {
        const std::int64_t at = b.value - c * (b.time - reference);
        if (b.upper) {
          high = std::min(high, at);
        } else {
          low = std::max(low, at);
        }
      }
      if (low <= high) {
        lowest = std::min(lowest, c);
        highest = std::max(highest, c);
        ASSERT_FALSE(family.Empty()) << where;
        ASSERT_LE(family.SlopeLow(), c) << where;
        ASSERT_GE(family.SlopeHigh(), c) << where;
        EXPECT_EQ(family.LowValue(c), low) << where << ", increment " << c;
        EXPECT_EQ(family.HighValue(c), high) << where << ", increment " << c;
      }
    }
    if (lowest > highest) {
      EXPECT_TRUE(family.Empty()) << where;
    } else {
      EXPECT_EQ(family.SlopeLow(), lowest) << where;
      EXPECT_EQ(family.SlopeHigh(), highest) << where;
    }
  }
}

TEST(LineSearchProperty, ReplaysInsideEveryGateAndNeverBeatsTheFewest) {
  std::mt19937_64 random(g_seed + 1);
  // The fewest lines summed over the trials, and the lines beyond them that each beam wrote.
  long fewestSum = 0;
  long beyond[2] = {0, 0};
  for (long trial = 0; trial < g_count; ++trial) {
    const bool gaps = trial % 3 == 0;
    const std::vector<Gate> gates = DrawGates(random, 1, gaps, gaps ? 7 : 40);
    const std::string where = "trial " + std::to_string(trial);
    const int fewest = FewestLinesExhaustive(gates);
    for (const int beam : {1, 4}) {
      LineSearchOptions options;
      options.beam = beam;
      long& extra = beyond[beam == 1 ? 0 : 1];
      const LinePath path = FindLines(gates, options);
      // Every unit a gate, a line of one unit reaches any value of the next: the search never
      // fails there. Between gates a band may leave no whole value, and then only lines that
      // join gates exactly pass.
      if (fewest == 0) {
        EXPECT_FALSE(path.ok()) << where;
        continue;
      }
      ASSERT_TRUE(path.ok()) << where << ": " << path.error;
      EXPECT_TRUE(PassesEveryGate(gates, path)) << where;
      EXPECT_GE(static_cast<int>(path.lines.size()), fewest) << where;
      // The beam that compress runs on short motions writes at most one line more than the
      // fewest on any of them.
      if (beam == 4) {
        EXPECT_LE(static_cast<int>(path.lines.size()), fewest + 1) << where;
      }
      extra += static_cast<long>(path.lines.size()) - fewest;
    }
    if (fewest == 0) {
      continue;
    }
    fewestSum += fewest;
    // The bounds never exceed the fewest: the hull search over every unit, the runs of gates.
    EXPECT_LE(HullLinesBound(gates, {}), fewest) << where;
    EXPECT_LE(LineRunsBound(gates, {}), HullLinesBound(gates, {})) << where;
  }
  // Over all the trials, either beam stays within 5 % of the fewest lines.
  EXPECT_LE(20 * beyond[0], fewestSum) << "beam 1: " << beyond[0] << " lines beyond " << fewestSum;
  EXPECT_LE(20 * beyond[1], fewestSum) << "beam 4: " << beyond[1] << " lines beyond " << fewestSum;
}

// Parameter text of a Speed motion in IU sampled once a unit whose 16.16 references are the
// values of the gates' middles, in steps.
std::string SpeedText(const std::vector<Gate>& gates) {
  std::string times = "ATIME[IU]=";
  std::string references = "TSPD[IU]=";
  char number[64];
  for (std::size_t i = 0; i < gates.size(); ++i) {
    const std::int64_t steps = (gates[i].low + gates[i].high) / 2;
    std::snprintf(number, sizeof number, "%s%.17g", i == 0 ? "" : " ",
                  static_cast<double>(steps) / 65536.0);
    references += number;
    if (i > 0) {
      times += ' ';
    }
    times += std::to_string(gates[i].time);
  }
  return "Type=1\r\nStartPoint=0\r\n" + times + "\r\n" + references + "\r\nExecute=0\r\n";
}

// Compress on whole records: its code, replayed by verify's replay, within the tolerance at every
// point and on the last exactly, its lines never fewer than the fewest that any code has (found
// exhaustively) nor more than one beyond, and its report true to its code.
TEST(CompressProperty, ReplaysWithinTheToleranceWithNearlyTheFewestLines) {
  std::mt19937_64 random(g_seed + 3);
  long fewestSum = 0;
  long beyond = 0;
  for (long trial = 0; trial < g_count; ++trial) {
    const std::vector<Gate> gates = DrawGates(random, 1, false, 30);
    const std::string where = "trial " + std::to_string(trial);
    contour::workbench::MotionRecord record("default");
    ASSERT_EQ(contour::workbench::FillFromText(record, SpeedText(gates)), "") << where;
    // The motion holds the gates' middles exactly, in steps.
    const contour::workbench::FixedTrajectory converted =
        contour::workbench::ConvertedPoints(record.data);
    for (std::size_t i = 0; i < gates.size(); ++i) {
      ASSERT_EQ(converted.references[i], (gates[i].low + gates[i].high) / 2) << where;
    }
    const std::int64_t tolerance = gates.size() > 2 ? (gates[1].high - gates[1].low) / 2 : 0;
    std::string code;
    const contour::workbench::CompressReport report = contour::workbench::CompressRecord(
        record.data, {static_cast<double>(tolerance) / 65536.0, {}}, code);
    ASSERT_TRUE(report.ok()) << where << ": " << report.error << report.checkError;

    const contour::workbench::ReplayResult replayed = contour::workbench::ReplayCode(code);
    ASSERT_TRUE(replayed.ok()) << where << ": " << replayed.error;
    const contour::workbench::LoadedMotion loaded =
        contour::workbench::LoadRecord(record.data, {.translate = false, .keepValues = false});
    EXPECT_TRUE(contour::workbench::VerifyReplay(loaded.points, replayed.replay, tolerance).ok())
        << where;
    std::int64_t largest = 0;
    for (const Gate& g : gates) {
      const std::int64_t at = contour::workbench::ReferenceAt(replayed.replay, g.time);
      EXPECT_GE(at, g.low) << where << ", time " << g.time;
      EXPECT_LE(at, g.high) << where << ", time " << g.time;
      largest = std::max(largest, std::abs(at - (g.low + g.high) / 2));
    }
    EXPECT_EQ(replayed.replay.duration, gates.back().time) << where;
    EXPECT_EQ(contour::workbench::ReferenceAt(replayed.replay, replayed.replay.duration),
              gates.back().low)
        << where;
    EXPECT_EQ(report.maxDeviationSteps, largest) << where;
    EXPECT_EQ(report.lines, replayed.replay.segments) << where;

    const int fewest = FewestLinesExhaustive(gates);
    ASSERT_GT(fewest, 0) << where;
    EXPECT_GE(report.lines, fewest) << where;
    EXPECT_LE(report.lines, fewest + 1) << where;
    EXPECT_LE(report.lowerBound, fewest) << where;
    fewestSum += fewest;
    beyond += static_cast<long>(report.lines) - fewest;
  }
  // Over all the trials, within 5 % of the fewest lines.
  EXPECT_LE(20 * beyond, fewestSum) << beyond << " lines beyond " << fewestSum;
}

// The rule's replay of the segment from (a, v) to (b, w) at a time between, exactly as the
// code the generator writes for it.
std::int64_t ReplayAt(SegmentRule rule, std::int64_t a, std::int64_t v, std::int64_t b,
                      std::int64_t w, std::int64_t t) {
  const SegmentLines lines = SplitByRule(rule, b - a, w - v);
  return v + ChangeAfter(lines, t - a);
}

// The fewest points at the gates' times, with values on the grid inside the gates, whose
// segments by the rule replay inside every gate between: every point tried as the end of every
// segment from every point reached.
std::size_t FewestPointsExhaustive(const std::vector<Gate>& gates, std::int64_t precision,
                                   SegmentRule rule) {
  struct State {
    std::size_t gate;
    std::int64_t value;
  };
  std::vector<std::vector<std::int64_t>> values(gates.size());
  for (std::size_t i = 0; i < gates.size(); ++i) {
    for (std::int64_t v = gates[i].low; v <= gates[i].high; ++v) {
      if (v % precision == 0) {
        values[i].push_back(v);
      }
    }
  }
  std::vector<std::vector<std::size_t>> depth(gates.size());
  for (std::size_t i = 0; i < gates.size(); ++i) {
    depth[i].assign(values[i].size(), 0);
  }
  depth[0][0] = 1;
  for (std::size_t i = 0; i < gates.size(); ++i) {
    for (std::size_t x = 0; x < values[i].size(); ++x) {
      if (depth[i][x] == 0) {
        continue;
      }
      for (std::size_t j = i + 1; j < gates.size(); ++j) {
        for (std::size_t y = 0; y < values[j].size(); ++y) {
          bool passes = true;
          for (std::size_t k = i + 1; k < j && passes; ++k) {
            const std::int64_t r = ReplayAt(rule, gates[i].time, values[i][x], gates[j].time,
                                            values[j][y], gates[k].time);
            passes = r >= gates[k].low && r <= gates[k].high;
          }
          if (passes && (depth[j][y] == 0 || depth[j][y] > depth[i][x] + 1)) {
            depth[j][y] = depth[i][x] + 1;
          }
        }
      }
    }
  }
  return depth.back().empty() ? 0 : depth.back().front();
}

TEST(FreePointsProperty, FindsTheExhaustiveFewestAndReplaysInsideEveryGate) {
  std::mt19937_64 random(g_seed + 2);
  for (long trial = 0; trial < g_count; ++trial) {
    const std::int64_t precision = trial % 2 == 0 ? 1 : 4;
    const std::vector<Gate> gates = DrawGates(random, precision, trial % 3 == 0, 9);
    for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
      const std::string where = "trial " + std::to_string(trial) +
                                (rule == SegmentRule::kTwoRate ? ", two-rate" : ", default");
      const std::size_t fewest = FewestPointsExhaustive(gates, precision, rule);
      ASSERT_GT(fewest, 0u) << where;
      FreePointsOptions options;
      options.rule = rule;
      options.precision = precision;
      const FreePoints placed = FewestFreePoints(gates, options);
      ASSERT_TRUE(placed.ok()) << where << ": " << placed.error;
      EXPECT_TRUE(placed.fewest) << where;
      EXPECT_EQ(placed.times.size(), fewest) << where;
      ASSERT_EQ(placed.times.front(), 0) << where;
      ASSERT_EQ(placed.references.front(), gates.front().low) << where;
      ASSERT_EQ(placed.times.back(), gates.back().time) << where;
      ASSERT_EQ(placed.references.back(), gates.back().low) << where;
      std::size_t segment = 0;
      for (const Gate& g : gates) {
        while (placed.times[segment + 1] < g.time) {
          ++segment;
        }
        const std::int64_t r =
            ReplayAt(rule, placed.times[segment], placed.references[segment],
                     placed.times[segment + 1], placed.references[segment + 1], g.time);
        EXPECT_GE(r, g.low) << where << ", time " << g.time;
        EXPECT_LE(r, g.high) << where << ", time " << g.time;
      }
      for (const std::int64_t reference : placed.references) {
        EXPECT_EQ(reference % precision, 0) << where;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("line search property: %ld cases, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
