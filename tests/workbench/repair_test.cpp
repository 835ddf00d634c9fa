// Tests of the repair of point lists: long steps split on their straight line, merged time units,
// and the faults that no repair mends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "workbench/repair.h"

namespace contour::workbench {
namespace {

// Runs a table of point lists through RepairTrajectory and checks each result twice. The notes and
// the times are compared with the texts and numbers written in the row, and then every repaired
// point is checked against the input list through its source index. A row that expects faults is
// compared by its notes alone. References count in steps of 1/65536, so kCount is one whole count.
constexpr std::int64_t kCount = 65536;

struct RepairCase {
  const char* name;
  // Times first, then references, both indexed by point.
  FixedTrajectory trajectory;
  // The grid for inserted references: kCount allows whole counts only, 1 allows any step.
  std::int64_t precision;
  // The times of the repaired list, and the notes as "point: message".
  std::vector<std::int64_t> times;
  std::vector<std::string> repairs;
  // A row with faults leaves times empty, since the test returns before comparing them.
  std::vector<std::string> faults;
};

// Joins point and message into one text, so that a single comparison covers both, along with the
// order and number of the notes.
std::vector<std::string> Texts(const std::vector<RepairNote>& notes) {
  std::vector<std::string> texts;
  for (const RepairNote& note : notes) {
    texts.push_back(std::to_string(note.point) + ": " + note.message);
  }
  return texts;
}

class RepairTable : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairTable, SplitsMergesAndReports) {
  const RepairCase& c = GetParam();
  const Repair repair = RepairTrajectory(c.trajectory, c.precision);
  // Notes are compared before ok() is asked, because a refused list can still carry repairs: the
  // too sharp slope expects a split at point 2 and a fault at point 1.
  EXPECT_EQ(Texts(repair.repairs), c.repairs);
  EXPECT_EQ(Texts(repair.faults), c.faults);
  if (!repair.ok()) {
    return;
  }
  std::vector<std::int64_t> times;
  for (const RepairedPoint& p : repair.points) {
    times.push_back(p.time);
  }
  EXPECT_EQ(times, c.times);
  // Every original point that is kept is unchanged; every inserted one is a multiple of the
  // precision within one precision step of the straight line of its step; every piece passes.
  for (std::size_t k = 0; k < repair.points.size(); ++k) {
    const RepairedPoint& p = repair.points[k];
    // For a kept point, source is its own index in the input; for an inserted one, it is the index
    // of the point that ends the split step.
    if (!p.inserted) {
      EXPECT_EQ(p.time, c.trajectory.times[p.source]);
      EXPECT_EQ(p.reference, c.trajectory.references[p.source]);
    } else {
      EXPECT_EQ(p.reference % c.precision, 0) << "point " << k;
      std::size_t start = k;
      // Several inserted points can stand in a row, so this walks back to the kept point that
      // starts the step. It relies on the repaired list beginning with a kept point.
      while (repair.points[start].inserted) {
        --start;
      }
      const RepairedPoint& a = repair.points[start];
      const std::int64_t bTime = c.trajectory.times[p.source];
      const std::int64_t bReference = c.trajectory.references[p.source];
      // The line in floating point, free of truncating division. In step_of_200000_units the step
      // runs from time 10 to 200010 and falls 1000 counts, so at 50010 the line is at -250 counts.
      const long double line = static_cast<long double>(a.reference) +
                               static_cast<long double>(bReference - a.reference) *
                                   (p.time - a.time) / static_cast<long double>(bTime - a.time);
      // A full precision step is allowed, not half, so the reference need not be the multiple
      // nearest to the line.
      EXPECT_LE(std::fabs(static_cast<long double>(p.reference) - line), c.precision)
          << "point " << k;
    }
    if (k > 0) {
      // Checked between all neighbours, kept or inserted, so times must rise strictly and no piece
      // may exceed 65535 units.
      const std::int64_t n = p.time - repair.points[k - 1].time;
      EXPECT_GE(n, 1) << "point " << k;
      EXPECT_LE(n, 65535) << "point " << k;
      EXPECT_LE(std::fabs(static_cast<double>(p.reference - repair.points[k - 1].reference) /
                          static_cast<double>(n)),
                2147483647.0)
          << "point " << k;
    }
  }
}

// A rise at nearly the steepest slope over 70000 units in whole counts: the nearest whole count
// at the middle would make the first piece too sharp.
constexpr std::int64_t kSteepRise = 2147483647LL * 70000 / kCount * kCount;

// Gives pieces + 1 times, with both 0 and n included.
std::vector<std::int64_t> EveryPiece(std::int64_t n, std::int64_t pieces) {
  std::vector<std::int64_t> times;
  for (std::int64_t j = 0; j <= pieces; ++j) {
    // Multiplying before dividing keeps rounding from adding up. For 2147483647 units in 32769
    // pieces, each piece is 65534 units long except the last, which is 65535.
    times.push_back(j * n / pieces);
  }
  return times;
}

// The expected splits use the fewest equal pieces that fit: 65536 units is one too many for a
// single piece, and 200000 needs four of 50000, hence 3 points. For the sharp slope, 40000 counts
// in 1 unit is 2621440000 steps a unit, above 2147483647, while 2 units halve it to 1310720000,
// which passes.
INSTANTIATE_TEST_SUITE_P(
    Lists, RepairTable,
    testing::Values(
        RepairCase{"step_of_65536_units",
                   {{0, 65536}, {0, 3 * kCount}},
                   kCount,
                   {0, 32768, 65536},
                   {"1: step of 65536 units split by 1 point on the straight line"},
                   {}},
        RepairCase{"step_of_200000_units",
                   {{0, 10, 200010}, {0, 0, -1000 * kCount}},
                   kCount,
                   {0, 10, 50010, 100010, 150010, 200010},
                   {"2: step of 200000 units split by 3 points on the straight line"},
                   {}},
        RepairCase{"step_of_the_largest_time",
                   {{0, 2147483647}, {0, 12345}},
                   1,
                   EveryPiece(2147483647, 32769),
                   {"1: step of 2147483647 units split by 32768 points on the straight line"},
                   {}},
        RepairCase{"steep_rise_rounded_to_pass",
                   {{0, 70000}, {0, kSteepRise}},
                   kCount,
                   {0, 35000, 70000},
                   {"1: step of 70000 units split by 1 point on the straight line"},
                   {}},
        RepairCase{"same_time_units_keep_the_later_point",
                   {{0, 5, 5, 5, 9}, {0, kCount, 2 * kCount, 3 * kCount, 0}},
                   kCount,
                   {0, 5, 9},
                   {"2: same time unit (5) as point 1, which is dropped; the later point kept",
                    "3: same time unit (5) as point 2, which is dropped; the later point kept"},
                   {}},
        RepairCase{"same_time_unit_as_the_start_keeps_the_start",
                   {{0, 0, 4}, {0, 5 * kCount, kCount}},
                   kCount,
                   {0, 4},
                   {"1: same time unit as the first point, where the motion starts; this point "
                    "dropped"},
                   {}},
        RepairCase{"slope_too_sharp_with_the_step_that_would_pass",
                   {{0, 1, 100001}, {0, 40000 * kCount, 0}},
                   kCount,
                   {},
                   {"2: step of 100000 units split by 1 point on the straight line"},
                   {"1: slope too sharp over a step of 1 units; it would pass with a step of 2 "
                    "units or more"}},
        RepairCase{"time_going_backward",
                   {{0, 10, 4, 20}, {0, 0, 0, 0}},
                   kCount,
                   {},
                   {},
                   {"2: time goes backward: 4 units after 10"}},
        RepairCase{"one_time_unit_for_every_point",
                   {{0, 0}, {0, 0}},
                   kCount,
                   {},
                   {"1: same time unit as the first point, where the motion starts; this point "
                    "dropped"},
                   {"1: fewer than 2 points in distinct time units; nothing to contour"}}),
    [](const testing::TestParamInfo<RepairCase>& p) { return p.param.name; });

}  // namespace
}  // namespace contour::workbench
