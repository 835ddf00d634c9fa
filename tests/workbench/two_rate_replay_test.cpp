// The two-rate rule's code for random point lists, replayed as the drive executes it: every
// point is reached exactly, the increment never changes sign between two points, and the code
// never has more SEG lines than the default rule's.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codegen/rule_code.h"
#include "framework/fixed_text.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"
#include "workbench/replay.h"

namespace contour::workbench {
namespace {

using codegen::SegmentRule;

TEST(TwoRateReplay, ReachesEveryPointWithoutReversingAndWithNoMoreLines) {
  std::mt19937_64 random(5);
  for (int trial = 0; trial < 300; ++trial) {
    // Position lists (whole counts) and speed lists (16.16), steps from 1 to 65535 units.
    const bool speed = trial % 2 == 1;
    const int count = std::uniform_int_distribution<int>(2, 30)(random);
    std::string times = "0";
    std::string references = "0";
    std::vector<std::int64_t> unitTimes{0};
    std::vector<std::int64_t> fixedReferences{0};
    for (int k = 1; k < count; ++k) {
      const std::int64_t step = trial % 5 == 0
                                    ? std::uniform_int_distribution<std::int64_t>(1, 65535)(random)
                                    : std::uniform_int_distribution<std::int64_t>(1, 40)(random);
      const std::int64_t change =
          speed ? std::uniform_int_distribution<std::int64_t>(-3 * 65536, 3 * 65536)(random)
                : 65536 * std::uniform_int_distribution<std::int64_t>(-500, 500)(random);
      unitTimes.push_back(unitTimes.back() + step);
      fixedReferences.push_back(fixedReferences.back() + change);
      times += ' ';
      references += ' ';
      AppendInteger(times, unitTimes.back());
      AppendShortest(references, static_cast<double>(fixedReferences.back()) / 65536.0);
    }
    const std::string text = std::string(speed ? "Type=1\r\n" : "Type=0\r\n") +
                             "StartPoint=1\r\nATIME[IU]=" + times + "\r\n" +
                             (speed ? "TSPD[IU]=" : "TPOS[IU]=") + references + "\r\nExecute=0\r\n";
    CQX_Setup setup;
    CQX_Motion motion;
    CInternalData data(setup, motion);
    CString errors;
    ASSERT_EQ(data.ReadParameters(CString(text), errors), 1) << errors.Str() << text;
    int index = 0;
    ASSERT_TRUE(data.CheckPoints(index).IsEmpty()) << text;

    const ReplayResult twoRate =
        ReplayCode(codegen::GenerateCodeByRule(data, SegmentRule::kTwoRate).Str());
    const ReplayResult standard = ReplayCode(data.GenerateCode().Str());
    ASSERT_TRUE(twoRate.ok()) << twoRate.line << ": " << twoRate.error << "\n" << text;
    ASSERT_TRUE(standard.ok()) << standard.error;
    EXPECT_LE(twoRate.replay.segments, standard.replay.segments) << text;
    for (std::size_t k = 0; k < unitTimes.size(); ++k) {
      ASSERT_EQ(ReferenceAt(twoRate.replay, unitTimes[k]), fixedReferences[k])
          << "point " << k << "\n"
          << text;
    }
    // Between two points the increments of all the lines have one sign (or are 0).
    const auto& breakpoints = twoRate.replay.breakpoints;
    std::size_t line = 0;
    for (std::size_t k = 1; k < unitTimes.size(); ++k) {
      bool rising = false;
      bool falling = false;
      for (; line + 1 < breakpoints.size() && breakpoints[line].time < unitTimes[k]; ++line) {
        rising = rising || breakpoints[line].increment > 0;
        falling = falling || breakpoints[line].increment < 0;
      }
      EXPECT_FALSE(rising && falling) << "segment ending at point " << k << "\n" << text;
    }
  }
}

}  // namespace
}  // namespace contour::workbench
