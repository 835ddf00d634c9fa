// Tests of decode: every example and its code under both rules come back byte for byte, a
// closing step and a collinear pair decode to the fewest points, and the code that no motion
// makes is refused with its line.
#include "workbench/decode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "workbench/motion_record.h"
#include "workbench/record_code.h"

namespace contour::workbench {
namespace {

std::string ReadExample(const std::string& name) {
  std::ifstream file(std::string(CONTOUR_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Returns the code of parameter text under the rule, failing the test when it is refused.
std::string CodeOf(const std::string& text, codegen::SegmentRule rule) {
  MotionRecord record("default");
  EXPECT_EQ(FillFromText(record, text), "");
  int index = 0;
  std::string code;
  EXPECT_EQ(TranslateRecord(record.data, rule, index, code), "");
  return code;
}

// Decodes code and returns the decoded motion's text, its code under the same rule in made.
std::string Decoded(const std::string& code, codegen::SegmentRule rule, std::string& made,
                    DecodeReport& report) {
  MotionRecord record("default");
  report = DecodeCode(record, code, rule);
  if (!report.ok()) {
    return "";
  }
  CString text;
  record.data.WriteParameters(text);
  int index = 0;
  EXPECT_EQ(TranslateRecord(record.data, rule, index, made), "");
  return text.Str();
}

class ExampleRoundTrip
    : public ::testing::TestWithParam<std::tuple<const char*, codegen::SegmentRule>> {};

TEST_P(ExampleRoundTrip, DecodedMotionTranslatesToTheSameBytesWithNoMorePoints) {
  const auto [name, rule] = GetParam();
  const std::string text = ReadExample(std::string(name) + ".motion");
  const std::string code = CodeOf(text, rule);
  std::string made;
  DecodeReport report;
  Decoded(code, rule, made, report);
  ASSERT_TRUE(report.ok()) << report.line << ": " << report.error;
  EXPECT_EQ(made, code);
  EXPECT_EQ(report.differentLine, 0);
  MotionRecord original("default");
  ASSERT_EQ(FillFromText(original, text), "");
  EXPECT_LE(report.points, static_cast<std::size_t>(original.data.m_Time.GetValuesCount()));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRoundTrip,
                         ::testing::Combine(::testing::Values("position-triangle", "speed-profile",
                                                              "torque-profile", "on-event"),
                                            ::testing::Values(codegen::SegmentRule::kDefault,
                                                              codegen::SegmentRule::kTwoRate)));

TEST(Decode, TheTorqueExampleKeepsTheUnitAndFirstValueOfItsComment) {
  const std::string code =
      CodeOf(ReadExample("torque-profile.motion"), codegen::SegmentRule::kDefault);
  std::string made;
  DecodeReport report;
  const std::string text = Decoded(code, codegen::SegmentRule::kDefault, made, report);
  EXPECT_EQ(text, "Type=2\r\nATIME[IU]=0 5 50 55 100\r\nIQ[A]=0.25 2 2 -1.5 0\r\nExecute=0\r\n");
}

TEST(Decode, AClosingStepAndTheSegmentBeforeItAreOnePoint) {
  // The speed points (0, 0) (2, 43692) (3, 65536), in 16.16, write SEG 2U, 0.66669; SEG 1U,
  // 0.33331; which the one segment (0, 0) (3, 65536) writes too: its increment 21846 rounded up
  // and the closing step 21844 after it.
  const std::string text =
      "Type=1\r\nStartPoint=0\r\nATIME[IU]=0 2 3\r\nTSPD[IU]=0 0.66668701171875 1\r\nExecute=0\r\n";
  const std::string code = CodeOf(text, codegen::SegmentRule::kDefault);
  std::string made;
  DecodeReport report;
  const std::string decoded = Decoded(code, codegen::SegmentRule::kDefault, made, report);
  EXPECT_EQ(decoded, "Type=1\r\nStartPoint=0\r\nATIME[IU]=0 3\r\nTSPD[IU]=0 1\r\nExecute=0\r\n");
  EXPECT_EQ(made, code);
}

TEST(Decode, TheTwoRateRuleMergesTheTwoRatesOfOneSegment) {
  // A change of 4 steps over 3 units is 1 unit of 2 then 2 units of 1 under the two-rate rule;
  // the default rule writes 2 units of 2 and a closing step of 0 for it, so there the same lines
  // are two segments.
  const std::string code =
      "  MODE SC;//Set Speed Contouring\r\n  TUM1;//Start from actual value of speed "
      "reference\r\n  SEG 1U, 0.00003;\r\n  UPD; //Execute immediate\r\n  SEG 2U, 0.00002;\r\n  "
      "SEG 0, 0.0; //End of contouring\r\n";
  std::string made;
  DecodeReport report;
  Decoded(code, codegen::SegmentRule::kTwoRate, made, report);
  ASSERT_TRUE(report.ok()) << report.error;
  EXPECT_EQ(report.points, 2u);
  EXPECT_EQ(made, code);
  Decoded(code, codegen::SegmentRule::kDefault, made, report);
  ASSERT_TRUE(report.ok()) << report.error;
  EXPECT_EQ(report.points, 3u);
  EXPECT_EQ(made, code);
}

TEST(Decode, CodeWrittenOtherwiseDecodesAndNamesItsFirstDifferentLine) {
  const std::string code = "MODE PC;\nSEG 10U, 100.0;\nUPD;\nSEG 10U, -100.0;\nSEG 0, 0.0;\n";
  std::string made;
  DecodeReport report;
  const std::string text = Decoded(code, codegen::SegmentRule::kDefault, made, report);
  ASSERT_TRUE(report.ok()) << report.error;
  EXPECT_EQ(text,
            "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 10 20\r\nTPOS[IU]=0 1000 0\r\nExecute=0\r\n");
  EXPECT_EQ(report.differentLine, 1);
  EXPECT_EQ(report.givenLine, "MODE PC;");
  EXPECT_EQ(report.translatedLine, "  MODE PC;//Set Position Contouring");
}

// A code that is refused, the line named, whether the line cannot be read at all, and the cause.
struct Refusal {
  const char* name;
  const char* code;
  std::int64_t line;
  bool unreadable;
  const char* message;
};

class DecodeRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(DecodeRefusal, NamesTheLineAndTheCause) {
  const Refusal& refusal = GetParam();
  MotionRecord record("default");
  const DecodeReport report = DecodeCode(record, refusal.code, codegen::SegmentRule::kDefault);
  EXPECT_EQ(report.error, refusal.message);
  EXPECT_EQ(report.line, refusal.line);
  EXPECT_EQ(report.unreadable, refusal.unreadable);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeRefusal,
    ::testing::Values(
        Refusal{"NotACodeLine", "MODE PC;\nSEG 10U, 1.0;\nUPD;\nhello;\nSEG 0, 0.0;\n", 4, true,
                "not a code line: hello;"},
        Refusal{"NoModeLine", "SEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\n", 1, false,
                "a SEG line before the MODE line"},
        Refusal{"LineAfterTheEnd", "MODE PC;\nSEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\nSEG 1U, 1.0;\n", 5,
                false, "a line after the end line"},
        Refusal{"ExecuteLineNotAfterTheFirstSegLine",
                "MODE PC;\nSEG 10U, 1.0;\nSEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\n", 3, false,
                "the execute line (UPD) must follow the first SEG line"},
        Refusal{"PointBetweenTwoCounts",
                "MODE PC;\nSEG 10U, 1.0;\nUPD;\nSEG 1U, 0.5;\nSEG 0, 0.0;\n", 4, false,
                "the point at the end of this line would have the reference 10.5 IU, between two "
                "whole counts of TPOS"},
        Refusal{"CurrentBeyondItsLimits",
                "MODE TC;\nREF0 = 0;\nSEG 10U, 3000.0;\nUPD;\nSEG 10U, 1000.0;\nSEG 0, 0.0;\n", 5,
                false,
                "the point at the end of this line would have the reference 40000 IU, beyond the "
                "limits -32768 to 32767 IU of IQ"},
        Refusal{"FirstCurrentBetweenTwoCounts",
                "MODE TC;\nREF0 = 0.5;\nSEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\n", 2, false,
                "the first point would have the reference 0.5 IU, between two whole counts of IQ"},
        Refusal{"EventLineWithAnImmediateStart",
                "!RT 5;\nMODE PC;\nSEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\n", 1, false,
                "an event line, but the execute line UPD runs at once (UPD! waits for the event)"},
        Refusal{"WaitWithoutAnEvent", "MODE PC;\nSEG 10U, 1.0;\nUPD!;\nSEG 0, 0.0;\n", 3, false,
                "the execute line UPD! waits for an event, but the code has no event line"},
        Refusal{"UnknownEvent", "!XY 3;\nMODE PC;\nSEG 10U, 1.0;\nUPD!;\nSEG 0, 0.0;\n", 1, false,
                "an event line that no motion event writes: !XY 3"},
        Refusal{
            "CommentNamesAnotherUnit",
            "MODE TC;\nREF0 = 500;//Initial reference set to 0.25[mA]\nSEG 10U, 1.0;\nUPD;\nSEG "
            "0, 0.0;\n",
            2, false,
            "the REF0 line's comment names the unit \"mA\", which is not a unit of IQ (IU, A)"},
        Refusal{"CommentNamesAnotherValue",
                "MODE TC;\nREF0 = 500;//Initial reference set to 0.3[A]\nSEG 10U, 1.0;\nUPD;\nSEG "
                "0, 0.0;\n",
                2, false,
                "the REF0 line's comment names 0.3 A, which is not the initial reference 500 IU"},
        Refusal{"SegmentLengthOutOfRange", "MODE PC;\nSEG 70000U, 1.0;\nUPD;\nSEG 0, 0.0;\n", 2,
                true, "the SEG length 70000U is outside 1U..65535U"},
        Refusal{"NoEndLine", "MODE PC;\nSEG 10U, 1.0;\nUPD;\n", 4, false,
                "the code ends without the end line \"SEG 0, 0.0;\""}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

TEST(Decode, TheSpeedSetupWithoutCurrentRefusesTorqueCode) {
  MotionRecord record("speed-voltage");
  const DecodeReport report =
      DecodeCode(record, "MODE TC;\nREF0 = 0;\nSEG 10U, 1.0;\nUPD;\nSEG 0, 0.0;\n",
                 codegen::SegmentRule::kDefault);
  EXPECT_EQ(report.error, "the setup does not offer torque contouring");
  EXPECT_EQ(report.line, 1);
}

}  // namespace
}  // namespace contour::workbench
