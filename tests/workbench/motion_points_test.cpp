// Tests of a motion's points converted by the segment rule and of the code made for it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/replay.h"

namespace contour::workbench {
namespace {

// Loads motions as text with LoadMotion and checks the converted points, the error fields and the
// code made for them. The example motions are also replayed from their code, so the conversion and
// the code are checked against each other and not only against a stored file. Example files are
// read from a folder fixed at build time, and one that cannot be opened yields an empty string.
std::string ReadExample(const std::string& name) {
  // Binary mode keeps the line endings as stored; translating them would make the comparison with
  // the golden code depend on the platform.
  std::ifstream in(std::string(CONTOUR_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExampleMotion : public testing::TestWithParam<const char*> {};

// Every example's code is the golden code, and its replay passes through every converted point.
TEST_P(ExampleMotion, CodeIsTheGoldenCodeAndReplaysThroughEveryPoint) {
  CQX_Setup setup;
  const std::string name = GetParam();
  const LoadedMotion loaded = LoadMotion(setup, ReadExample(name + ".motion"));
  ASSERT_TRUE(loaded.ok()) << loaded.readError << loaded.checkError;
  EXPECT_EQ(loaded.code, ReadExample(name + ".golden"));
  const ReplayResult result = ReplayCode(loaded.code);
  ASSERT_TRUE(result.ok()) << result.line << ": " << result.error;
  const MotionPoints& points = loaded.points;
  ASSERT_EQ(points.unitTimes.size(), points.times.size());
  for (std::size_t k = 0; k < points.unitTimes.size(); ++k) {
    // The replay's clock starts at 0, so the first point's time is taken off: in a motion starting
    // at 6, the point at 10 is looked up at 4.
    EXPECT_EQ(ReferenceAt(result.replay, points.unitTimes[k] - points.unitTimes[0]),
              points.fixedReferences[k])
        << "point " << k;
  }
  EXPECT_EQ(result.replay.duration, points.unitTimes.back() - points.unitTimes.front());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleMotion,
                         testing::Values("position-triangle", "speed-profile", "torque-profile",
                                         "on-event"));

TEST(MotionPoints, ConvertsTimesToWholeUnitsAndReferencesTo1616) {
  CQX_Setup setup;
  // 2.9 IU of position loses its fraction; 4.9 ms is truncated to 4 units of 1 ms.
  const LoadedMotion loaded = LoadMotion(setup,
                                         "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 4.9 10\r\n"
                                         "TPOS[IU]=0 2.9 -1.9\r\nExecute=0\r\n");
  ASSERT_TRUE(loaded.ok()) << loaded.readError << loaded.checkError;
  EXPECT_EQ(loaded.points.timeUnit, "ms");
  EXPECT_EQ(loaded.points.referenceUnit, "IU");
  EXPECT_EQ(loaded.points.unitTimes, (std::vector<std::int64_t>{0, 4, 10}));
  // The fraction is cut toward zero: -1.9 becomes -1, where rounding down would give -2. The whole
  // part is then held times 65536.
  EXPECT_EQ(loaded.points.fixedReferences, (std::vector<std::int64_t>{0, 2 * 65536, -65536}));
  EXPECT_DOUBLE_EQ(loaded.points.TimeInUnit(4), 4.0);
  EXPECT_DOUBLE_EQ(loaded.points.ReferenceInUnit(-65536), -1.0);
}

TEST(MotionPoints, ACheckFaultKeepsThePointsAndGivesNoCode) {
  CQX_Setup setup;
  const LoadedMotion loaded = LoadMotion(setup,
                                         "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 5 5\r\n"
                                         "TPOS[IU]=0 1 2\r\nExecute=0\r\n");
  // The text reads well; it is the check of the repeated time 5 that fails, at index 2 counted
  // from 0.
  EXPECT_TRUE(loaded.readError.empty());
  EXPECT_EQ(loaded.checkError, "Time-axis point is too far away from previous point.");
  EXPECT_EQ(loaded.checkIndex, 2);
  EXPECT_EQ(loaded.points.unitTimes.size(), 3U);
  EXPECT_TRUE(loaded.code.empty());
}

TEST(MotionPoints, AReadingErrorIsReported) {
  CQX_Setup setup;
  const LoadedMotion loaded = LoadMotion(setup, "Type=7\r\n");
  EXPECT_FALSE(loaded.readError.empty());
  EXPECT_FALSE(loaded.ok());
}

}  // namespace
}  // namespace contour::workbench
