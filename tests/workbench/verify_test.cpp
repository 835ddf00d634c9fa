// Tests of the verification: golden code reaches every point, and every injected fault in the
// code is caught, either by the reading of the code or by a missed point.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace contour::workbench {
namespace {

// A position motion whose code has closing steps of both signs and a flat end segment.
constexpr const char* kMotion =
    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10 25 40 41\r\nTPOS[IU]=0 1000 0 7 7\r\nExecute=0\r\n";

std::vector<std::string> SplitLines(const std::string& code) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < code.size()) {
    const std::size_t end = code.find("\r\n", start);
    lines.push_back(code.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string code;
  for (const std::string& line : lines) {
    code += line + "\r\n";
  }
  return code;
}

// Expects the one-pass verification to give what the replay and the walk along its breakpoints
// give, with the breakpoints kept and without.
void ExpectOnePassAgrees(const MotionPoints& points, const std::string& code) {
  const ReplayResult replayed = ReplayCode(code);
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "breakpoints kept" : "breakpoints not kept");
    // The same code read whole, and handed over in pieces that cut its lines.
    std::string readError = "unset";
    const VerifiedCode pieced = VerifyCodeInPieces(
        points,
        [&code](const std::function<void(std::string_view)>& onPiece) {
          for (std::size_t at = 0; at < code.size(); at += 5) {
            onPiece(std::string_view(code).substr(at, 5));
          }
          return std::string();
        },
        keep, readError);
    EXPECT_EQ(readError, "");
    for (const VerifiedCode& verified : {VerifyCode(points, code, keep), pieced}) {
      ASSERT_EQ(verified.replayed.ok(), replayed.ok());
      EXPECT_EQ(verified.replayed.error, replayed.error);
      EXPECT_EQ(verified.replayed.line, replayed.line);
      if (!replayed.ok()) {
        continue;
      }
      const Replay& a = verified.replayed.replay;
      const Replay& b = replayed.replay;
      EXPECT_EQ(a.breakpoints, keep ? b.breakpoints : std::vector<Breakpoint>());
      EXPECT_EQ(a.segments, b.segments);
      EXPECT_EQ(a.duration, b.duration);
      const Verification want = VerifyReplay(points, b);
      const Verification& got = verified.verification;
      EXPECT_EQ(got.points, want.points);
      EXPECT_EQ(got.reached, want.reached);
      ASSERT_EQ(got.missed.size(), want.missed.size());
      for (std::size_t i = 0; i < want.missed.size(); ++i) {
        EXPECT_EQ(got.missed[i].point, want.missed[i].point);
        EXPECT_EQ(got.missed[i].time, want.missed[i].time);
        EXPECT_EQ(got.missed[i].want, want.missed[i].want);
        EXPECT_EQ(got.missed[i].got, want.missed[i].got);
      }
      EXPECT_EQ(got.faults, want.faults);
      EXPECT_EQ(got.peakIncrement.value, want.peakIncrement.value);
      EXPECT_EQ(got.peakIncrement.time, want.peakIncrement.time);
      EXPECT_EQ(got.peakChange.value, want.peakChange.value);
      EXPECT_EQ(got.peakChange.time, want.peakChange.time);
    }
  }
}

// A reading that fails is told back, and nothing of what it handed over before is verified.
TEST(VerifyCodeInPieces, AFailedReadingVerifiesNothing) {
  CQX_Setup setup = CQX_Setup::Load("default");
  const LoadedMotion loaded = LoadMotion(setup, kMotion);
  ASSERT_TRUE(loaded.ok()) << loaded.readError << loaded.checkError;
  std::string readError;
  const VerifiedCode verified = VerifyCodeInPieces(
      loaded.points,
      [&loaded](const std::function<void(std::string_view)>& onPiece) {
        onPiece(std::string_view(loaded.code).substr(0, 40));
        return std::string("cannot read \"code\": Input/output error");
      },
      false, readError);
  EXPECT_EQ(readError, "cannot read \"code\": Input/output error");
  EXPECT_TRUE(verified.replayed.ok());
  EXPECT_EQ(verified.replayed.replay.segments, 0);
  EXPECT_EQ(verified.verification.reached, 0u);
}

class VerifyFixture : public testing::Test {
 protected:
  void SetUp() override {
    loaded_ = LoadMotion(setup_, kMotion);
    ASSERT_TRUE(loaded_.ok()) << loaded_.readError << loaded_.checkError;
    lines_ = SplitLines(loaded_.code);
    // MODE, TUM1, SEG, UPD, SEG, SEG, SEG, SEG, SEG, end.
    ASSERT_EQ(lines_.size(), 10U) << loaded_.code;
  }

  // Returns whether the code is refused or misses a point or its length.
  bool Caught(const std::vector<std::string>& lines) {
    ExpectOnePassAgrees(loaded_.points, JoinLines(lines));
    const ReplayResult result = ReplayCode(JoinLines(lines));
    return !result.ok() || !VerifyReplay(loaded_.points, result.replay).ok();
  }

  CQX_Setup setup_;
  LoadedMotion loaded_;
  std::vector<std::string> lines_;
};

TEST_F(VerifyFixture, TheGeneratedCodeReachesEveryPoint) {
  const ReplayResult result = ReplayCode(loaded_.code);
  ASSERT_TRUE(result.ok()) << result.error;
  const Verification verification = VerifyReplay(loaded_.points, result.replay);
  EXPECT_TRUE(verification.ok());
  EXPECT_EQ(verification.reached, 5U);
  // 100 IU per unit on the first segment; the change from +100 to -66.67 at unit 10.
  EXPECT_EQ(verification.peakIncrement.value, 100 * 65536);
  EXPECT_EQ(verification.peakIncrement.time, 0);
  EXPECT_EQ(verification.peakChange.value, -4369067 - 100 * 65536);
  EXPECT_EQ(verification.peakChange.time, 10);
}

// One change to the code's lines, which the verification must catch.
struct Injected {
  const char* name;
  std::function<void(std::vector<std::string>&)> inject;
};

class InjectedFault : public VerifyFixture, public testing::WithParamInterface<Injected> {};

TEST_P(InjectedFault, IsCaught) {
  std::vector<std::string> lines = lines_;
  GetParam().inject(lines);
  ASSERT_NE(lines, lines_);
  EXPECT_TRUE(Caught(lines)) << JoinLines(lines);
}

void Replace(std::string& line, const std::string& from, const std::string& to) {
  const std::size_t at = line.find(from);
  ASSERT_NE(at, std::string::npos) << line;
  line.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Code, InjectedFault,
    testing::Values(
        Injected{"DigitOfFirstIncrement", [](auto& l) { Replace(l[2], "100.00000", "100.00010"); }},
        Injected{"DigitOfClosingStep", [](auto& l) { Replace(l[5], "-66.66660", "-66.66760"); }},
        Injected{"DigitOfLastSegment", [](auto& l) { Replace(l[8], "0.00000", "0.10000"); }},
        Injected{"FirstSegmentDropped", [](auto& l) { l.erase(l.begin() + 2); }},
        Injected{"MiddleSegmentDropped", [](auto& l) { l.erase(l.begin() + 4); }},
        Injected{"ClosingStepDropped", [](auto& l) { l.erase(l.begin() + 5); }},
        Injected{"LastSegmentDropped", [](auto& l) { l.erase(l.begin() + 8); }},
        Injected{"SegmentRepeated", [](auto& l) { l.insert(l.begin() + 4, l[4]); }},
        Injected{"LastSegmentRepeated", [](auto& l) { l.insert(l.begin() + 8, l[8]); }},
        Injected{"CountRaised", [](auto& l) { Replace(l[4], "14U", "15U"); }},
        Injected{"CountLowered", [](auto& l) { Replace(l[2], "10U", "9U"); }},
        Injected{"FlatCountRaised", [](auto& l) { Replace(l[8], "1U", "2U"); }},
        Injected{"ExecuteLineMoved", [](auto& l) { std::swap(l[3], l[4]); }},
        Injected{"ExecuteLineDropped", [](auto& l) { l.erase(l.begin() + 3); }},
        Injected{"EndLineMissing", [](auto& l) { l.pop_back(); }},
        Injected{"ModeChanged", [](auto& l) { Replace(l[0], "MODE PC", "MODE SC"); }},
        Injected{"StartLineDropped", [](auto& l) { l.erase(l.begin() + 1); }},
        Injected{"ExecuteLineWaitsForAnEvent", [](auto& l) { Replace(l[3], "UPD;", "UPD!;"); }}),
    [](const testing::TestParamInfo<Injected>& c) { return std::string(c.param.name); });

TEST_F(VerifyFixture, AChangeBelowHalfAStepReadsAsTheSameIncrement) {
  // 3.33334 and 3.33335 are both nearest to 218454 steps of 2^-16: the drive runs the same.
  std::vector<std::string> lines = SplitLines(LoadMotion(setup_,
                                                         "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 3"
                                                         "\r\nTPOS[IU]=0 10\r\nExecute=0\r\n")
                                                  .code);
  ASSERT_EQ(lines[1], "  SEG 2U, 3.33334;");
  lines[1] = "  SEG 2U, 3.33335;";
  const ReplayResult result = ReplayCode(JoinLines(lines));
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.replay.breakpoints[0].increment, 218454);
}

TEST_F(VerifyFixture, EveryMissedPointIsListedWithWantedAndReplayed) {
  std::vector<std::string> lines = lines_;
  Replace(lines[2], "100.00000", "99.00000");
  const ReplayResult result = ReplayCode(JoinLines(lines));
  ASSERT_TRUE(result.ok());
  const Verification verification = VerifyReplay(loaded_.points, result.replay);
  // The 10 units short of 1 IU each carry over to every later point.
  ASSERT_EQ(verification.missed.size(), 4U);
  EXPECT_EQ(verification.reached, 1U);
  EXPECT_EQ(verification.missed[0].point, 1U);
  EXPECT_EQ(verification.missed[0].time, 10);
  EXPECT_EQ(verification.missed[0].want, 1000 * 65536);
  EXPECT_EQ(verification.missed[0].got, 990 * 65536);
  EXPECT_EQ(verification.missed[3].point, 4U);
  EXPECT_EQ(verification.missed[3].got, (7 - 10) * 65536);
}

TEST_F(VerifyFixture, OnePassAgreesOnPointsOutOfTimeOrderAndPastTheEnd) {
  // Code given with a motion that the point check refuses: a point before the one ahead of it,
  // and one past the end of the code.
  const LoadedMotion unordered =
      LoadMotion(setup_,
                 "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 25 10 40 60\r\nTPOS[IU]=0 0 1000 7 7\r\n"
                 "Execute=0\r\n",
                 {.translate = false});
  ASSERT_TRUE(unordered.readError.empty()) << unordered.readError;
  ASSERT_FALSE(unordered.checkError.empty());
  const LoadedMotion longer =
      LoadMotion(setup_,
                 "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10 25 40 60\r\nTPOS[IU]=0 1000 0 7 8\r\n"
                 "Execute=0\r\n",
                 {.translate = false});
  ASSERT_TRUE(longer.ok()) << longer.readError << longer.checkError;
  ExpectOnePassAgrees(unordered.points, loaded_.code);
  ExpectOnePassAgrees(longer.points, loaded_.code);
  ExpectOnePassAgrees(loaded_.points, loaded_.code);
  const VerifiedCode verified = VerifyCode(unordered.points, loaded_.code, false);
  // Points 0 to 3 lie on the code's trajectory; point 4 is past its end, where it stays at 7.
  EXPECT_EQ(verified.verification.reached, 5U);
  ASSERT_EQ(verified.verification.faults.size(), 1U);
  EXPECT_EQ(verified.verification.faults[0], "the code lasts 41 units, the motion 60 units");
}

TEST(Verify, TorqueStartsFromItsInitialReference) {
  CQX_Setup setup;
  const LoadedMotion loaded =
      LoadMotion(setup, "Type=2\r\nATIME[ms]=0 5 50\r\nIQ[A]=0.25 2 2\r\nExecute=0\r\n");
  ASSERT_TRUE(loaded.ok()) << loaded.readError << loaded.checkError;
  std::string code = loaded.code;
  const ReplayResult good = ReplayCode(code);
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_TRUE(VerifyReplay(loaded.points, good.replay).ok());
  code.replace(code.find("REF0 = 500"), 10, "REF0 = 501");
  const ReplayResult shifted = ReplayCode(code);
  ASSERT_TRUE(shifted.ok()) << shifted.error;
  const Verification verification = VerifyReplay(loaded.points, shifted.replay);
  EXPECT_EQ(verification.reached, 0U);
  EXPECT_EQ(verification.missed.size(), 3U);
}

// Within a tolerance a point counts as reached when the replay is that close to it, on either
// side, by the same comparison whether the code is read whole, in pieces or out of time order;
// the last point is reached exactly or not at all.
struct ToleranceCase {
  const char* name;
  // The code's increments on the triangle 0 -> 1000 -> 0 over 10 and 15 units.
  const char* code;
  std::int64_t tolerance;
  std::size_t reached;
  // The first point missed and its deviation in whole counts, when one is.
  std::size_t missedPoint;
  std::int64_t deviation;
};

class VerifyWithin : public testing::TestWithParam<ToleranceCase> {};

TEST_P(VerifyWithin, CountsThePointsWithinTheToleranceAndTheLastExactly) {
  const ToleranceCase& c = GetParam();
  CQX_Setup setup = CQX_Setup::Load("default");
  const LoadedMotion loaded = LoadMotion(
      setup, "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10 25\r\nTPOS[IU]=0 1000 0\r\nExecute=0\r\n");
  ASSERT_TRUE(loaded.ok());
  const std::string code = std::string(
                               "  MODE PC;//Set Position Contouring\r\n  TUM1;//Start from "
                               "actual value of position reference\r\n") +
                           c.code + "  SEG 0, 0.0; //End of contouring\r\n";
  const std::int64_t steps = c.tolerance * 65536;
  const ReplayResult replayed = ReplayCode(code);
  ASSERT_TRUE(replayed.ok()) << replayed.error;
  std::string readError;
  const VerifiedCode pieced = VerifyCodeInPieces(
      loaded.points,
      [&code](const std::function<void(std::string_view)>& onPiece) {
        for (std::size_t at = 0; at < code.size(); at += 7) {
          onPiece(std::string_view(code).substr(at, 7));
        }
        return std::string();
      },
      false, readError, steps);
  for (const Verification& v :
       {VerifyReplay(loaded.points, replayed.replay, steps),
        VerifyCode(loaded.points, code, false, steps).verification, pieced.verification}) {
    EXPECT_EQ(v.tolerance, steps);
    EXPECT_EQ(v.reached, c.reached);
    EXPECT_EQ(v.ok(), c.reached == 3);
    if (c.reached < 3) {
      ASSERT_FALSE(v.missed.empty());
      EXPECT_EQ(v.missed.front().point, c.missedPoint);
      EXPECT_EQ(v.missed.front().got - v.missed.front().want, c.deviation * 65536);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, VerifyWithin,
    testing::Values(
        ToleranceCase{"five_counts_low_within_five",
                      "  SEG 10U, 99.50000;\r\n  UPD; //Execute immediate\r\n  SEG 14U, "
                      "-66.00000;\r\n  SEG 1U, -71.00000;\r\n",
                      5, 3, 0, 0},
        ToleranceCase{"five_counts_low_beyond_four",
                      "  SEG 10U, 99.50000;\r\n  UPD; //Execute immediate\r\n  SEG 14U, "
                      "-66.00000;\r\n  SEG 1U, -71.00000;\r\n",
                      4, 2, 1, -5},
        ToleranceCase{"five_counts_high_within_five",
                      "  SEG 10U, 100.50000;\r\n  UPD; //Execute immediate\r\n  SEG 14U, "
                      "-67.00000;\r\n  SEG 1U, -67.00000;\r\n",
                      5, 3, 0, 0},
        ToleranceCase{"the_last_point_one_count_off",
                      "  SEG 10U, 99.50000;\r\n  UPD; //Execute immediate\r\n  SEG 14U, "
                      "-66.00000;\r\n  SEG 1U, -70.00000;\r\n",
                      10, 2, 2, 1}),
    [](const testing::TestParamInfo<ToleranceCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace contour::workbench
