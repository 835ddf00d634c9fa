// Tests of the replay of drive code: breakpoints of well-formed code, refusals naming the line,
// and the reading of increments back to 16.16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbench/replay.h"

namespace contour::workbench {

void PrintTo(const Breakpoint& point, std::ostream* out) {
  *out << "{" << point.time << ", " << point.reference << ", " << point.increment << "}";
}

namespace {

std::string Code(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += "  " + line + "\r\n";
  }
  return text;
}

TEST(Replay, PositionTriangleBreakpointsLandOnEachPoint) {
  // Points (0, 0), (10, 1000), (25, 0): the second segment closes with a smaller step.
  const ReplayResult result = ReplayCode(Code({
      "MODE PC;//Set Position Contouring",
      "TUM1;//Start from actual value of position reference",
      "SEG 10U, 100.00000;",
      "UPD; //Execute immediate",
      "SEG 14U, -66.66667;",
      "SEG 1U, -66.66660;",
      "SEG 0, 0.0; //End of contouring",
  }));
  ASSERT_TRUE(result.ok()) << result.line << ": " << result.error;
  const Replay& replay = result.replay;
  EXPECT_EQ(replay.mode, ReplayMode::kPosition);
  EXPECT_TRUE(replay.startsFromActual);
  EXPECT_FALSE(replay.executesOnEvent);
  EXPECT_EQ(replay.segments, 3);
  EXPECT_EQ(replay.duration, 25);
  const std::vector<Breakpoint> expected = {
      {0, 0, 6553600},
      {10, 65536000, -4369067},
      {24, 65536000 - 14 * 4369067, -4369062},
      {25, 0, 0},
  };
  EXPECT_EQ(replay.breakpoints, expected);
  EXPECT_EQ(ReferenceAt(replay, 5), 5 * 6553600);
  EXPECT_EQ(ReferenceAt(replay, 10), 65536000);
  EXPECT_EQ(ReferenceAt(replay, 25), 0);
  EXPECT_EQ(ReferenceAt(replay, 99), 0);
}

TEST(Replay, TorqueStartsFromTheInitialReferenceAndEventLinesComeFirst) {
  const ReplayResult result = ReplayCode(Code({
      "//Define event: When digital input 3 goes high",
      "!IN#3 1;",
      "MODE TC;//Set Torque Contouring",
      "REF0 = 500;//Initial reference set to 0.25[A]",
      "SEG 5U, 700.00000;",
      "UPD!; //Execute on event",
      "SEG 0, 0.0; //End of contouring",
  }));
  ASSERT_TRUE(result.ok()) << result.line << ": " << result.error;
  EXPECT_EQ(result.replay.mode, ReplayMode::kTorque);
  EXPECT_TRUE(result.replay.executesOnEvent);
  EXPECT_EQ(result.replay.initialReference, 500 * 65536);
  const std::vector<Breakpoint> expected = {{0, 500 * 65536, 700 * 65536}, {5, 4000 * 65536, 0}};
  EXPECT_EQ(result.replay.breakpoints, expected);
}

TEST(Replay, CodeWithLfLinesAndNoIndentReads) {
  const ReplayResult result = ReplayCode(
      "MODE SC;\nSEG 2U, 0.00002;\nUPD;\nSEG 1U, -0.00002;\n"
      "SEG 0, 0.0;\n");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.replay.breakpoints.back().reference, 1);
}

// A piece of code and the refusal it must get: the line named and the cause.
struct RefusedCode {
  const char* name;
  std::vector<std::string> lines;
  std::int64_t line;
  const char* error;
};

class ReplayRefuses : public testing::TestWithParam<RefusedCode> {};

TEST_P(ReplayRefuses, NamesTheLineAndTheCause) {
  const RefusedCode& c = GetParam();
  const ReplayResult result = ReplayCode(Code(c.lines));
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.line, c.line);
  EXPECT_EQ(result.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplayRefuses,
    testing::Values(
        RefusedCode{"MissingEndLine",
                    {"MODE PC;", "SEG 10U, 1.00000;", "UPD;"},
                    4,
                    "the code ends without the end line \"SEG 0, 0.0;\""},
        RefusedCode{"LengthZero",
                    {"MODE PC;", "SEG 0U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG length 0U is outside 1U..65535U"},
        RefusedCode{"LengthTooLong",
                    {"MODE PC;", "SEG 65536U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG length 65536U is outside 1U..65535U"},
        RefusedCode{"LengthNotANumber",
                    {"MODE PC;", "SEG -3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG length \"-3U\" is not a whole number"},
        RefusedCode{"IncrementNotANumber",
                    {"MODE PC;", "SEG 3U, 1,5;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG increment \"1,5\" is not a number"},
        RefusedCode{"IncrementBeyond32Bits",
                    {"MODE PC;", "SEG 3U, 32768.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG increment 32768.00000 is beyond the signed 32-bit 16.16 range"},
        RefusedCode{"NotACodeLine",
                    {"MODE PC;", "SEG 3U, 1.00000;", "UPD;", "GOTO 5;", "SEG 0, 0.0;"},
                    4,
                    "not a code line: GOTO 5;"},
        RefusedCode{"NoSemicolon",
                    {"MODE PC;", "SEG 3U, 1.00000", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "not a code line (no closing ';'): SEG 3U, 1.00000"},
        RefusedCode{"ExecuteLineMissing",
                    {"MODE PC;", "SEG 3U, 1.00000;", "SEG 3U, 1.00000;", "SEG 0, 0.0;"},
                    3,
                    "the execute line (UPD) must follow the first SEG line"},
        RefusedCode{"ExecuteLineMovedDown",
                    {"MODE PC;", "SEG 3U, 1.00000;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    3,
                    "the execute line (UPD) must follow the first SEG line"},
        RefusedCode{"ExecuteLineBeforeSegments",
                    {"MODE PC;", "UPD;", "SEG 3U, 1.00000;", "SEG 0, 0.0;"},
                    2,
                    "an execute line (UPD) that does not follow the first SEG line"},
        RefusedCode{"LineAfterEnd",
                    {"MODE PC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;", "SEG 3U, 1.00000;"},
                    5,
                    "a line after the end line"},
        RefusedCode{"EndWithoutSegments",
                    {"MODE PC;", "SEG 0, 0.0;"},
                    2,
                    "the end line comes before any SEG line"},
        RefusedCode{"SegmentBeforeMode",
                    {"SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    1,
                    "a SEG line before the MODE line"},
        RefusedCode{"SecondMode",
                    {"MODE PC;", "MODE SC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "a second MODE line"},
        RefusedCode{"UnknownMode",
                    {"MODE XC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    1,
                    "an unknown mode \"XC\""},
        RefusedCode{"TorqueWithoutInitialReference",
                    {"MODE TC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "a torque or voltage motion needs a REF0 line before its first SEG line"},
        RefusedCode{"StartLineUnderTorque",
                    {"MODE TC;", "TUM1;", "REF0 = 1;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "a TUM1 line that is not right after a MODE PC or MODE SC line"},
        RefusedCode{"InitialReferenceUnderPosition",
                    {"MODE PC;", "REF0 = 1;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "a REF0 line that is not right after a MODE TC or MODE VC line"},
        RefusedCode{"InitialReferenceNotANumber",
                    {"MODE VC;", "REF0 = x;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the initial reference \"x\" is not a number"},
        RefusedCode{"EventLineAfterMode",
                    {"MODE PC;", "!MC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "an event line after the MODE line"}),
    [](const testing::TestParamInfo<RefusedCode>& c) { return std::string(c.param.name); });

class GeneratedLineCases : public testing::TestWithParam<const char*> {};

// Lines in the generator's own form are read by a fast path; the same line with a comment after
// it goes the general way. Both must read the same segment, or refuse it with the same words.
TEST_P(GeneratedLineCases, ReadTheSameAsTheGeneralReading) {
  auto replay = [](const std::string& line) {
    // The line comes after the first segment and its execute line, where the fast path reads,
    // and well before the end of the code.
    return ReplayCode(Code({"MODE PC;", "SEG 1U, 0.00000;", "UPD;", line, "SEG 1U, 0.00000;",
                            "SEG 1U, 0.00000;", "SEG 1U, 0.00000;", "SEG 0, 0.0;"}));
  };
  const ReplayResult fast = replay(GetParam());
  const ReplayResult general = replay(std::string(GetParam()) + " //");
  EXPECT_EQ(fast.error, general.error);
  EXPECT_EQ(fast.line, general.line);
  EXPECT_EQ(fast.replay.breakpoints, general.replay.breakpoints);
  EXPECT_EQ(fast.replay.duration, general.replay.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GeneratedLineCases,
    testing::Values("SEG 1U, 0.00000;", "SEG 65535U, -0.00002;", "SEG 65536U, 1.00000;",
                    "SEG 0U, 1.00000;", "SEG 123456U, 1.00000;", "SEG 7U, 32767.99998;",
                    "SEG 7U, 32767.99999;", "SEG 7U, -32768.00000;", "SEG 7U, -32768.00001;",
                    "SEG 7U, 32768.00000;", "SEG 7U, 123456.00000;", "SEG 7U, 1234567.00000;",
                    "SEG 7U, -0.00000;", "SEG 7U, 0.00001;", "SEG 7U, -0.00001;",
                    "SEG 7U, 0.99999;", "SEG 7U, 1.2345;", "SEG 7U, 1.234567;", "SEG 7U, .50000;",
                    "SEG 7U, 1.00000", "SEG 7U, 1.0000x;", "SEG 7, 1.00000;", "SEG U, 1.00000;",
                    "SEG 7U,1.00000;", "SEG 07U, 001.50000;"));

// A decimal text and the nearest 16.16 value, or -1 with ok false for text that is refused.
struct FixedText {
  const char* text;
  bool ok;
  std::int64_t value;
};

class ParseFixedCases : public testing::TestWithParam<FixedText> {};

TEST_P(ParseFixedCases, ReadsTheNearestStep) {
  std::int64_t value = -1;
  EXPECT_EQ(ParseFixed(GetParam().text, value), GetParam().ok) << GetParam().text;
  if (GetParam().ok) {
    EXPECT_EQ(value, GetParam().value) << GetParam().text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseFixedCases,
    testing::Values(FixedText{"0.0", true, 0}, FixedText{"100.00000", true, 6553600},
                    FixedText{"-66.66660", true, -4369062}, FixedText{"3.33334", true, 218454},
                    FixedText{"0.01563", true, 1024}, FixedText{"-0.01563", true, -1024},
                    FixedText{"0.00002", true, 1}, FixedText{"-0.00002", true, -1},
                    FixedText{"500", true, 500 * 65536}, FixedText{"+2.5", true, 163840},
                    // Half a step exactly rounds away from zero; just below it rounds to 0.
                    FixedText{"0.00000762939453125", true, 1},
                    FixedText{"-0.00000762939453125", true, -1},
                    FixedText{"0.00000762939453124999", true, 0},
                    FixedText{"32767.99998", true, 2147483647}, FixedText{"", false, 0},
                    FixedText{".", false, 0}, FixedText{"-", false, 0}, FixedText{"1e5", false, 0},
                    FixedText{"1.2.3", false, 0}, FixedText{"140737488355328", false, 0}));

}  // namespace
}  // namespace contour::workbench
