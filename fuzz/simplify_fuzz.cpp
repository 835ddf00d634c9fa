// Any point list that passes the point check, simplified within any tolerance by each search
// and each segment rule: the first and the last point are kept, the code that translate makes
// for the kept points reaches each of them exactly and comes within the tolerance of every
// point, the deviation reported is the one the replay shows, and no search keeps fewer points
// than the exact one.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "model/internal_data.h"
#include "tests/support/replayed_deviation.h"
#include "workbench/simplify.h"

namespace wb = contour::workbench;
using contour::codegen::SegmentRule;

namespace {

// The most points drawn from one input, so that the exact search stays quick.
constexpr std::size_t kMaxPoints = 120;

// Reads the text into data; true when the reading and the point check pass.
bool ReadAndCheck(const std::string& text, CInternalData& data) {
  CString errors;
  int index = 0;
  return data.ReadParameters(CString(text), errors) == 1 && data.CheckPoints(index).IsEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  // The first bytes choose the kind of list and the tolerance; then four bytes make each step:
  // its length in units and its change of reference. Position references are whole numbers.
  const bool whole = (data[0] & 1) != 0;
  const int shift = data[0] >> 4;
  const std::int64_t tolerance = (static_cast<std::int64_t>(data[1]) << 8 | data[2]) << shift;
  const std::int64_t scale = 1 + (data[3] & 0x3F);
  wb::FixedTrajectory trajectory;
  trajectory.times.push_back(0);
  trajectory.references.push_back(0);
  for (std::size_t at = 4; at + 4 <= size && trajectory.times.size() < kMaxPoints; at += 4) {
    const std::int64_t units = 1 + (static_cast<std::int64_t>(data[at]) << 8 | data[at + 1]) %
                                       (data[at] & 0x80 ? 65535 : 64);
    const auto step = static_cast<std::int16_t>(data[at + 2] << 8 | data[at + 3]);
    // Changes up to the slope limit of 2^31 steps a unit; the point check then decides which
    // lists are simplified.
    std::int64_t change = static_cast<std::int64_t>(step) * scale * (whole ? 65536 : 1);
    const std::int64_t limit = units * 2147483647LL;
    change = std::clamp(change, -limit, limit);
    if (whole) {
      change -= change % 65536;
    }
    trajectory.times.push_back(trajectory.times.back() + units);
    trajectory.references.push_back(trajectory.references.back() + change);
  }
  if (trajectory.times.size() < 2) {
    return 0;
  }
  const std::size_t last = trajectory.times.size() - 1;
  {
    // Only a list that passes the point check is simplified, as the command asks.
    std::vector<std::size_t> every(trajectory.times.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
      every[i] = i;
    }
    static CQX_Setup setup;
    CQX_Motion motion;
    CInternalData record(setup, motion);
    if (!ReadAndCheck(contour::testing::KeptPointsText(trajectory, whole, every), record)) {
      return 0;
    }
  }
  for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
    const wb::Simplification fewest =
        wb::SimplifyWithin(trajectory, tolerance, {rule, wb::SimplifySearch::kFewest});
    FUZZ_REQUIRE(fewest.ok());
    for (const wb::SimplifySearch search :
         {wb::SimplifySearch::kFewest, wb::SimplifySearch::kGreedy, wb::SimplifySearch::kAuto}) {
      const wb::Simplification result =
          search == wb::SimplifySearch::kFewest
              ? fewest
              : wb::SimplifyWithin(trajectory, tolerance, {rule, search});
      FUZZ_REQUIRE(result.ok());
      FUZZ_REQUIRE(result.kept.size() >= 2 && result.kept.front() == 0 &&
                   result.kept.back() == last);
      FUZZ_REQUIRE(std::is_sorted(result.kept.begin(), result.kept.end()));
      FUZZ_REQUIRE(std::adjacent_find(result.kept.begin(), result.kept.end()) == result.kept.end());
      const std::int64_t deviation =
          contour::testing::ReplayedDeviation(trajectory, whole, result.kept, rule);
      FUZZ_REQUIRE(deviation >= 0);
      FUZZ_REQUIRE(deviation <= result.tolerance && result.tolerance <= tolerance);
      FUZZ_REQUIRE(deviation == result.largestDeviation);
      if (fewest.fewest) {
        FUZZ_REQUIRE(result.kept.size() >= fewest.kept.size());
      }
    }
  }
  return 0;
}
