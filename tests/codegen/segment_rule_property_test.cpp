// A seeded random test of the segment rule: for valid random point lists, replaying the
// generated SEG lines (each increment added once per time unit, in 16.16) lands exactly on
// every point's converted reference at its converted time. Run with --count=N and --seed=S to
// hunt longer or elsewhere.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "framework/fixed_text.h"
#include "model/fixed_point.h"
#include "tests/support/random_run.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::Lines;
using contour::testing::RecordFixture;

long g_count = 2000;
unsigned long g_seed = 1;

struct Replay {
  std::int64_t time = 0;
  std::int64_t reference = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> visited;  // (time, reference) after each line
};

// Reads "  SEG nU, x;" lines back into (units, 16.16 increment). Five decimals tell apart every
// two 16.16 values (their step, 2^-16, is above 10^-5), so the nearest 16.16 value is the one
// that was printed.
bool ParseSegments(const std::string& code, std::vector<std::pair<std::int64_t, std::int64_t>>& out,
                   std::string& problem) {
  std::istringstream lines(code);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.back() != '\r') {
      problem = "line without CR LF: " + line;
      return false;
    }
    line.pop_back();
    if (line.rfind("  SEG 0, 0.0;", 0) == 0) {
      return true;
    }
    if (line.rfind("  SEG ", 0) != 0) {
      continue;
    }
    char* end = nullptr;
    const long long units = std::strtoll(line.c_str() + 6, &end, 10);
    if (end[0] != 'U' || end[1] != ',') {
      problem = "bad SEG line: " + line;
      return false;
    }
    const double value = std::strtod(end + 2, nullptr);
    out.emplace_back(units, static_cast<std::int64_t>(std::llround(value * 65536.0)));
  }
  problem = "no end line";
  return false;
}

std::string Join(const std::vector<double>& values) {
  std::string text;
  for (double v : values) {
    if (!text.empty()) {
      text += ' ';
    }
    contour::AppendShortest(text, v);
  }
  return text;
}

TEST(SegmentProperty, ReplayLandsOnEveryPoint) {
  std::mt19937_64 random(g_seed);
  std::uniform_int_distribution<int> typeOf(0, 3);
  std::uniform_int_distribution<int> countOf(2, 40);
  std::uniform_int_distribution<int> shape(0, 9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);

  for (long trial = 0; trial < g_count; ++trial) {
    const int type = typeOf(random);
    const bool fixed = type == contour::CONTOURING_SPEED;
    const double low = type == contour::CONTOURING_POSITION ? -2147483648.0 : -32768.0;
    const double high = type == contour::CONTOURING_POSITION ? 2147483647.0
                        : fixed                              ? 2147483647.0 / 65536.0
                                                             : 32767.0;
    const int count = countOf(random);
    std::vector<double> times{0.0};
    std::vector<double> references{
        type <= contour::CONTOURING_SPEED ? 0.0 : std::round(low + (high - low) * unit(random))};
    double time = 0;
    for (int k = 1; k < count; ++k) {
      // Segment lengths from 1 to 65535 units, mostly short; times sometimes fractional.
      const int kind = shape(random);
      const double length = kind == 0  ? 65535.0
                            : kind < 4 ? 1.0 + std::floor(unit(random) * 65535.0)
                                       : 1.0 + std::floor(unit(random) * 20.0);
      time = std::floor(time) + length + (kind == 5 ? std::floor(unit(random) * 8.0) / 8.0 : 0.0);
      // Changes up to just under the slope limit, and references kept within the limits.
      const double slope = (unit(random) * 2.0 - 1.0) * (kind == 1 ? 32767.0 : 300.0);
      double reference = references.back() + slope * length;
      if (!fixed && kind != 6) {
        reference = std::round(reference);
      } else if (fixed) {
        reference = std::round(reference * 65536.0) / 65536.0;
      }
      reference = std::fmin(std::fmax(reference, low), high);
      times.push_back(time);
      references.push_back(reference);
    }

    RecordFixture f;
    const std::string text = Lines(
        {"Type=" + std::to_string(type), "ATIME[IU]=" + Join(times),
         std::string(contour::ReferenceVariable(type)) + "[IU]=" + Join(references), "Execute=0"});
    ASSERT_EQ(f.Read(text), "") << text;
    int index = 0;
    const std::string check = f.data.CheckPoints(index).Str();
    // The one-pass translation reports the same fault at the same point, or writes the same
    // code, on every list, valid or not.
    int onePassIndex = 0;
    CString onePassCode;
    ASSERT_EQ(f.data.CheckAndGenerateCode(onePassIndex, onePassCode).Str(), check) << text;
    ASSERT_EQ(onePassIndex, index) << text;
    if (!check.empty()) {
      ASSERT_EQ(onePassCode.Str(), "") << text;
      continue;  // The property covers valid lists only.
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> segments;
    std::string problem;
    const std::string code = f.data.GenerateCode().Str();
    ASSERT_EQ(onePassCode.Str(), code) << text;
    ASSERT_TRUE(ParseSegments(code, segments, problem)) << problem << "\n" << text;

    std::int64_t at = contour::TimeToUnits(times[0]);
    std::int64_t value = contour::ReferenceToFixed(references[0], fixed);
    std::size_t line = 0;
    for (int k = 1; k < count; ++k) {
      const std::int64_t target = contour::TimeToUnits(times[static_cast<std::size_t>(k)]);
      while (at < target) {
        ASSERT_LT(line, segments.size()) << text;
        const auto [units, increment] = segments[line++];
        ASSERT_GE(increment, INT32_MIN) << text;
        ASSERT_LE(increment, INT32_MAX) << text;
        at += units;
        value += units * increment;
      }
      ASSERT_EQ(at, target) << "point " << k << "\n" << text;
      ASSERT_EQ(value, contour::ReferenceToFixed(references[static_cast<std::size_t>(k)], fixed))
          << "point " << k << "\n"
          << text << code;
    }
    EXPECT_EQ(line, segments.size()) << text;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("segment property: %ld lists, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
