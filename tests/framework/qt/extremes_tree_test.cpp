// The extremes of ranges of a list against a walk over the range, as values change and the list
// is built again from a point on.
#include "framework/qt/extremes_tree.h"
#include "tests/support/random_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Returns the first index of the lowest and of the highest value of [from, to).
void Walk(const std::vector<double>& values, std::size_t from, std::size_t to, std::size_t& low,
          std::size_t& high) {
  low = high = from;
  for (std::size_t k = from + 1; k < to; ++k) {
    low = values[k] < values[low] ? k : low;
    high = values[k] > values[high] ? k : high;
  }
}

// Expects the tree's extremes of [from, to) to be the walk's.
void ExpectAsWalk(const contour::ExtremesTree& tree, const std::vector<double>& values,
                  std::size_t from, std::size_t to) {
  std::size_t low = 0;
  std::size_t high = 0;
  std::size_t wantLow = 0;
  std::size_t wantHigh = 0;
  tree.Extremes(from, to, low, high);
  Walk(values, from, to, wantLow, wantHigh);
  ASSERT_EQ(low, wantLow) << values.size() << " [" << from << ", " << to << ")";
  ASSERT_EQ(high, wantHigh) << values.size() << " [" << from << ", " << to << ")";
}

// Seeded random lists of few distinct values (so that ties are common), random ranges, changes
// of single values and rebuilds after a change from an index on.
TEST(ExtremesTree, FindsWhatAWalkFinds) {
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRunFromEnvironment({2000, 17});
  std::mt19937 random(static_cast<std::mt19937::result_type>(run.seed));
  for (const std::size_t count : {1u, 2u, 63u, 64u, 65u, 1000u, 4096u, 10007u}) {
    std::uniform_int_distribution<int> value(-5, 5);
    std::vector<double> values(count);
    for (double& v : values) {
      v = value(random);
    }
    contour::ExtremesTree tree;
    tree.Build(values);
    ASSERT_TRUE(tree.IsBuiltOver(values));
    std::uniform_int_distribution<std::size_t> index(0, count - 1);
    for (long round = 0; round < run.count; ++round) {
      std::size_t a = index(random);
      std::size_t b = index(random);
      if (a > b) {
        std::swap(a, b);
      }
      std::size_t low = 0;
      std::size_t high = 0;
      std::size_t wantLow = 0;
      std::size_t wantHigh = 0;
      tree.Extremes(a, b + 1, low, high);
      Walk(values, a, b + 1, wantLow, wantHigh);
      ASSERT_EQ(low, wantLow) << count << " [" << a << ", " << b + 1 << ")";
      ASSERT_EQ(high, wantHigh) << count << " [" << a << ", " << b + 1 << ")";
      if (round % 3 == 0) {
        const std::size_t at = index(random);
        values[at] = value(random);
        tree.Update(at);
      } else if (round % 97 == 0) {
        // An insert of one value, as the editor makes one, and the remove of one after it, so
        // that the list is one longer every other time: everything from the change on moves.
        const std::size_t at = index(random);
        if (values.size() == count) {
          values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), value(random));
        } else {
          values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
        }
        tree.Rebuild(values, at);
        ASSERT_TRUE(tree.IsBuiltOver(values));
        // Every node of the tree answers after a rebuild: the ranges from each block's start to
        // the end and from the start to each block's end take every level's nodes.
        for (std::size_t from = 0; from < values.size(); from += 64) {
          ExpectAsWalk(tree, values, from, values.size());
          ExpectAsWalk(tree, values, 0, std::min(from + 64, values.size()));
        }
      }
    }
  }
}

}  // namespace
