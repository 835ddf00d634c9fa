// Tests of the reduction of a curve to the pixel columns of a plot.
#include "workbench/plot/column_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace contour::workbench {
namespace {

struct ReductionCase {
  const char* m_szName;
  std::vector<double> m_X;
  std::vector<double> m_Y;
  double m_dFrom;
  double m_dTo;
  int m_nColumns;
  std::vector<double> m_KeptX;
  std::vector<double> m_KeptY;
};

class ReductionTable : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(ReductionTable, KeepsFirstExtremesAndLastOfEachColumnInOrder) {
  const ReductionCase& c = GetParam();
  const Curve kept = ReduceToColumns(c.m_X, c.m_Y, c.m_dFrom, c.m_dTo, c.m_nColumns);
  EXPECT_EQ(kept.m_X, c.m_KeptX);
  EXPECT_EQ(kept.m_Y, c.m_KeptY);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ReductionTable,
    ::testing::Values(
        ReductionCase{"empty", {}, {}, 0, 1, 10, {}, {}},
        ReductionCase{"single_vertex", {0.5}, {7}, 0, 1, 10, {0.5}, {7}},
        // Fewer vertices than columns: nothing to drop.
        ReductionCase{
            "one_a_column", {0, 1, 2, 3}, {5, -1, 4, 0}, 0, 4, 4, {0, 1, 2, 3}, {5, -1, 4, 0}},
        // Six vertices in one column: the first, the minimum, the maximum and the last.
        ReductionCase{"minimum_before_maximum",
                      {0, 0.1, 0.2, 0.3, 0.4, 0.5},
                      {1, -3, 2, 9, 4, 2},
                      0,
                      1,
                      1,
                      {0, 0.1, 0.3, 0.5},
                      {1, -3, 9, 2}},
        ReductionCase{"maximum_before_minimum",
                      {0, 0.1, 0.2, 0.3, 0.4, 0.5},
                      {1, 9, 2, -3, 4, 2},
                      0,
                      1,
                      1,
                      {0, 0.1, 0.3, 0.5},
                      {1, 9, -3, 2}},
        // The first vertex is the minimum and the last the maximum: kept once each.
        ReductionCase{
            "extremes_at_the_ends", {0, 0.2, 0.4, 0.6}, {-5, 0, 1, 8}, 0, 1, 1, {0, 0.6}, {-5, 8}},
        // Equal values: the first of them counts, so a flat stretch keeps its two ends.
        ReductionCase{"flat", {0, 0.1, 0.2, 0.3}, {2, 2, 2, 2}, 0, 1, 1, {0, 0.3}, {2, 2}},
        // A vertical step (two vertices at one time) keeps both of its values.
        ReductionCase{"step",
                      {0, 0.5, 0.5, 1.5, 1.5, 1.9},
                      {3, 3, -2, -2, 4, 4},
                      0,
                      2,
                      2,
                      {0, 0.5, 1.5, 1.5, 1.9},
                      {3, -2, -2, 4, 4}},
        // Vertices before the range count to the first column, after it to the last; the right
        // edge itself belongs to the last column.
        ReductionCase{"outside_the_range",
                      {-50, 0.2, 0.5, 0.9, 1, 1e300},
                      {1, 2, 3, 4, 5, 6},
                      0,
                      1,
                      2,
                      {-50, 0.2, 0.5, 1e300},
                      {1, 2, 3, 6}}),
    [](const ::testing::TestParamInfo<ReductionCase>& test) { return test.param.m_szName; });

struct RefusalCase {
  const char* m_szName;
  std::vector<double> m_X;
  std::vector<double> m_Y;
  double m_dFrom;
  double m_dTo;
  int m_nColumns;
  const char* m_szMessage;
};

class RefusalTable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTable, NamesTheValueAtFault) {
  const RefusalCase& c = GetParam();
  try {
    static_cast<void>(ReduceToColumns(c.m_X, c.m_Y, c.m_dFrom, c.m_dTo, c.m_nColumns));
    FAIL() << "accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), c.m_szMessage);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTable,
    ::testing::Values(
        RefusalCase{"lengths_differ", {0, 1}, {0}, 0, 1, 4, "the curve has 2 times but 1 values"},
        RefusalCase{
            "no_columns", {0}, {0}, 0, 1, 0, "the plot is 0 columns wide; it needs at least 1"},
        RefusalCase{"empty_range", {0}, {0}, 1, 1, 4, "the time range 1 to 1 is empty"},
        RefusalCase{"reversed_range", {0}, {0}, 2, 1, 4, "the time range 2 to 1 is empty"},
        RefusalCase{"range_beyond_doubles",
                    {0},
                    {0},
                    -1e308,
                    1e308,
                    4,
                    "the time range -1e+308 to 1e+308 cannot be split into 4 columns"},
        RefusalCase{
            "time_not_a_number", {0, kNaN}, {0, 1}, 0, 1, 4, "vertex 1 is not finite: (nan, 1)"},
        RefusalCase{
            "infinite_value", {0, 0.5}, {0, -kInf}, 0, 1, 4, "vertex 1 is not finite: (0.5, -inf)"},
        RefusalCase{"back_in_time",
                    {0, 0.5, 0.25},
                    {0, 1, 2},
                    0,
                    1,
                    4,
                    "vertex 2 goes back in time: 0.25 after 0.5"}),
    [](const ::testing::TestParamInfo<RefusalCase>& test) { return test.param.m_szName; });

// About a million vertices of a noisy wave with narrow spikes: the reduced curve is a few vertices
// a column, and in every column it reaches exactly the smallest and largest value that the million
// had there.
TEST(ReductionOfAMillion, KeepsTheExtremesOfEveryColumn) {
  // Powers of two, so that the column of every vertex is exact.
  constexpr int kColumns = 1024;
  constexpr std::size_t kCount = std::size_t{1} << 20;
  std::vector<double> x(kCount);
  std::vector<double> y(kCount);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.01, 0.01);
  for (std::size_t i = 0; i < kCount; ++i) {
    x[i] = static_cast<double>(i);
    y[i] = std::sin(static_cast<double>(i) * 1e-4) + noise(random);
  }
  // Single-vertex spikes, up and down, that a reduction by sampling would miss.
  const std::vector<std::size_t> spikes = {1, 123457, 500001, 777777, kCount - 2};
  for (std::size_t k = 0; k < spikes.size(); ++k) {
    y[spikes[k]] = k % 2 == 0 ? 50.0 + static_cast<double>(k) : -50.0 - static_cast<double>(k);
  }

  const double to = static_cast<double>(kCount);
  const Curve kept = ReduceToColumns(x, y, 0, to, kColumns);
  ASSERT_LE(kept.m_X.size(), std::size_t{4} * kColumns);
  ASSERT_TRUE(std::is_sorted(kept.m_X.begin(), kept.m_X.end()));
  EXPECT_EQ(kept.m_X.front(), 0);
  EXPECT_EQ(kept.m_X.back(), to - 1);

  const auto column = [&](double at) { return static_cast<std::size_t>(at * kColumns / to); };
  std::vector<double> low(kColumns, kInf);
  std::vector<double> high(kColumns, -kInf);
  for (std::size_t i = 0; i < kCount; ++i) {
    low[column(x[i])] = std::min(low[column(x[i])], y[i]);
    high[column(x[i])] = std::max(high[column(x[i])], y[i]);
  }
  std::vector<double> keptLow(kColumns, kInf);
  std::vector<double> keptHigh(kColumns, -kInf);
  for (std::size_t i = 0; i < kept.m_X.size(); ++i) {
    const std::size_t at = column(kept.m_X[i]);
    keptLow[at] = std::min(keptLow[at], kept.m_Y[i]);
    keptHigh[at] = std::max(keptHigh[at], kept.m_Y[i]);
    // Every kept vertex is one of the curve's own.
    const auto index = static_cast<std::size_t>(kept.m_X[i]);
    EXPECT_EQ(kept.m_Y[i], y[index]) << "at " << index;
  }
  EXPECT_EQ(keptLow, low);
  EXPECT_EQ(keptHigh, high);
  for (const std::size_t spike : spikes) {
    EXPECT_NE(std::find(kept.m_X.begin(), kept.m_X.end(), static_cast<double>(spike)),
              kept.m_X.end())
        << "spike at " << spike;
  }
}

}  // namespace
}  // namespace contour::workbench
