// Tests of the replay of drive code: breakpoints of well-formed code, refusals naming the line,
// and the reading of increments back to 16.16.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "framework/fixed_text.h"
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
  std::string error;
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
        RefusedCode{"ControlBytesQuotedEscaped",
                    {"MODE PC;", "SEG 3U, 1\x1b[2J;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "the SEG increment \"1\\x1b[2J\" is not a number"},
        RefusedCode{"LongLineQuotedInPart",
                    {"MODE PC;", "SEG 3U, 1.00000;", "UPD;", "GOTO " + std::string(100, '9') + ";",
                     "SEG 0, 0.0;"},
                    4,
                    "not a code line: GOTO " + std::string(35, '9') + "..."},
        RefusedCode{"EventLineAfterMode",
                    {"MODE PC;", "!MC;", "SEG 3U, 1.00000;", "UPD;", "SEG 0, 0.0;"},
                    2,
                    "an event line after the MODE line"}),
    [](const testing::TestParamInfo<RefusedCode>& c) { return std::string(c.param.name); });

// Code whose reference may or may not leave a range, the range, and the refusal it must get
// (line 0: none), whole and in pieces of every size from 1 to 40 bytes.
struct RangeCase {
  const char* name;
  std::vector<std::string> lines;
  ReferenceRange range;
  std::int64_t line;
  std::string error;
};

// The range of a signed 32-bit whole-number variable, shown in a motion of milliseconds.
ReferenceRange WholeRange() {
  ReferenceRange range;
  range.lowest = -(std::int64_t{1} << 47) - 65535;
  range.highest = (std::int64_t{1} << 47) - 1;
  range.name = "TPOS";
  range.limits = "-2147483648 to 2147483647 IU";
  range.timeUnit = "ms";
  return range;
}

// The range of a whole-number variable of limits 0 to 100.
ReferenceRange SmallWholeRange() {
  ReferenceRange range = WholeRange();
  range.lowest = -65535;
  range.highest = 101 * 65536 - 1;
  range.name = "X";
  range.limits = "0 to 100 IU";
  return range;
}

// The range of a 16.16 variable, told in time units.
ReferenceRange FixedRange() {
  ReferenceRange range;
  range.lowest = std::numeric_limits<std::int32_t>::min();
  range.highest = std::numeric_limits<std::int32_t>::max();
  range.name = "TSPD";
  range.limits = "-32768 to 32767.99998474121 IU";
  return range;
}

class ReplayRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ReplayRange, RefusesTheLineAndTheTimeWhereTheRangeIsLeft) {
  const RangeCase& c = GetParam();
  const std::string code = Code(c.lines);
  const ReplayResult whole = ReplayCode(code, nullptr, true, c.range);
  EXPECT_EQ(whole.line, c.line);
  EXPECT_EQ(whole.error, c.error);
  for (std::size_t size = 1; size <= 40; ++size) {
    PieceReplay replay(nullptr, true, c.range);
    for (std::size_t at = 0; at < code.size(); at += size) {
      replay.Read(std::string_view(code).substr(at, size));
    }
    const ReplayResult pieces = replay.Finish();
    EXPECT_EQ(pieces.line, c.line) << "pieces of " << size;
    EXPECT_EQ(pieces.error, c.error) << "pieces of " << size;
  }
  // Without a range the same code replays.
  EXPECT_TRUE(ReplayCode(code).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ReplayRange,
    testing::Values(
        // Up to 4,294,770,690 IU and back to 0: every point is reached, the range is left.
        RangeCase{"PeakBetweenPointsBeyondTheWholeRange",
                  {"MODE PC;", "SEG 65534U, 32767.50000;", "UPD;", "SEG 65534U, 32767.50000;",
                   "SEG 65534U, -32767.50000;", "SEG 65534U, -32767.50000;", "SEG 0, 0.0;"},
                  WholeRange(),
                  4,
                  "at 65538 ms (time unit 65538) the replayed reference 2147516415.00000 IU "
                  "leaves the range of TPOS, -2147483648 to 2147483647 IU"},
        // A whole-number variable of limits 0 to 100 holds every fraction of its largest whole
        // part, and no more.
        RangeCase{"FractionOfTheLargestWholePartHeld",
                  {"MODE PC;", "SEG 1U, 100.99998;", "UPD;", "SEG 0, 0.0;"},
                  SmallWholeRange(),
                  0,
                  ""},
        RangeCase{"WholePartPastTheHighest",
                  {"MODE PC;", "SEG 1U, 100.99998;", "UPD;", "SEG 1U, 0.00002;", "SEG 0, 0.0;"},
                  SmallWholeRange(),
                  4,
                  "at 2 ms (time unit 2) the replayed reference 101.00000 IU leaves the range of "
                  "X, 0 to 100 IU"},
        RangeCase{"DownBelowTheLowest",
                  {"MODE SC;", "SEG 3U, -16384.00000;", "UPD;", "SEG 0, 0.0;"},
                  FixedRange(),
                  2,
                  "at time unit 3 the replayed reference -49152.00000 IU leaves the range of "
                  "TSPD, -32768 to 32767.99998474121 IU"},
        // Two units reach 32767.99997 IU; the first unit of the line after reaches the highest
        // 16.16 value, its second one step more.
        RangeCase{"OneStepPastTheHighest",
                  {"MODE SC;", "SEG 2U, 16383.99999;", "UPD;", "SEG 2U, 0.00002;",
                   "SEG 2U, -0.00002;", "SEG 0, 0.0;"},
                  FixedRange(),
                  4,
                  "at time unit 4 the replayed reference 32768.00000 IU leaves the range of TSPD, "
                  "-32768 to 32767.99998474121 IU"},
        RangeCase{"InitialReferenceOutside",
                  {"MODE TC;", "REF0 = 40000;", "SEG 3U, -1.00000;", "UPD;", "SEG 0, 0.0;"},
                  FixedRange(),
                  2,
                  "at time unit 0 the replayed reference 40000.00000 IU leaves the range of TSPD, "
                  "-32768 to 32767.99998474121 IU"}),
    [](const testing::TestParamInfo<RangeCase>& c) { return std::string(c.param.name); });

// Joins lines into code, each indented as the generator does and ended with lineEnd.
std::string CodeWith(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) {
    text += "  " + line + lineEnd;
  }
  return text;
}

// Replays code held in a buffer of exactly its size, so that a reading past its end is a fault
// that the address checker sees.
ReplayResult ReplayExactly(const std::string& code) {
  const std::vector<char> bytes(code.begin(), code.end());
  return ReplayCode(std::string_view(bytes.data(), bytes.size()));
}

// Expects two replays to agree in every respect that a report shows.
void ExpectSameReplay(const ReplayResult& fast, const ReplayResult& general,
                      const std::string& context) {
  EXPECT_EQ(fast.error, general.error) << context;
  EXPECT_EQ(fast.line, general.line) << context;
  EXPECT_EQ(fast.replay.breakpoints, general.replay.breakpoints) << context;
  EXPECT_EQ(fast.replay.segments, general.replay.segments) << context;
  EXPECT_EQ(fast.replay.duration, general.replay.duration) << context;
}

class GeneratedLineCases : public testing::TestWithParam<const char*> {};

// Lines in the generator's own form are read by a fast path; the same line with a comment after
// it goes the general way. Both must read the same segment, or refuse it with the same words,
// with either line end.
TEST_P(GeneratedLineCases, ReadTheSameAsTheGeneralReading) {
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    auto replay = [&lineEnd](const std::string& line) {
      // The line comes after the first segment and its execute line, where the fast path reads,
      // and well before the end of the code.
      return ReplayExactly(
          CodeWith({"MODE PC;", "SEG 1U, 0.00000;", "UPD;", line, "SEG 1U, 0.00000;",
                    "SEG 1U, 0.00000;", "SEG 1U, 0.00000;", "SEG 0, 0.0;"},
                   lineEnd));
    };
    ExpectSameReplay(replay(GetParam()), replay(std::string(GetParam()) + " //"),
                     std::string(GetParam()) + (lineEnd == "\n" ? " LF" : " CR LF"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GeneratedLineCases,
    testing::Values(
        "SEG 1U, 0.00000;", "SEG 65535U, -0.00002;", "SEG 65536U, 1.00000;", "SEG 0U, 1.00000;",
        "SEG 123456U, 1.00000;", "SEG 7U, 32767.99998;", "SEG 7U, 32767.99999;",
        "SEG 7U, -32768.00000;", "SEG 7U, -32768.00001;", "SEG 7U, 32768.00000;",
        "SEG 7U, 123456.00000;", "SEG 7U, 1234567.00000;", "SEG 7U, -0.00000;", "SEG 7U, 0.00001;",
        "SEG 7U, -0.00001;", "SEG 7U, 0.99999;", "SEG 7U, 1.2345;", "SEG 7U, 1.234567;",
        "SEG 7U, .50000;", "SEG 7U, 1.00000", "SEG 7U, 1.0000x;", "SEG 7, 1.00000;",
        "SEG U, 1.00000;", "SEG 7U,1.00000;", "SEG 07U, 001.50000;",
        // Spaces and tabs where the generator writes none, or more than it writes.
        " SEG 7U, 1.00000;", "SEG  7U, 1.00000;", "SEG 7U,  1.00000;", "SEG 7U , 1.00000;",
        "SEG 7U, 1.00000 ;", "SEG 7U, 1.00000; ", "SEG\t7U, 1.00000;", "SEG 7U,\t1.00000;",
        "SEG 7U, - 1.00000;",
        // Signs the generator never writes.
        "SEG 7U, +1.00000;", "SEG +7U, 1.00000;", "SEG -7U, 1.00000;", "SEG 7U, --1.00000;",
        "SEG 7U, -+1.00000;",
        // Leading zeros and numbers longer than the generator's.
        "SEG 00007U, 0000001.00000;", "SEG 000007U, 1.00000;", "SEG 0000000007U, 1.00000;",
        "SEG 00000000007U, 1.00000;", "SEG 99999999U, 1.00000;", "SEG 999999999U, 1.00000;",
        "SEG 7U, 0000000000001.00000;", "SEG 7U, 9999999.00000;", "SEG 7U, 1.000000;",
        "SEG 7U, 1.0000000000;", "SEG 7U, 1.00000000000000000009;",
        // Bytes next to the digits and to the marks of the form.
        "SEG 7U, 1.0000/;", "SEG 7U, 1.0000:;", "SEG 7U, 1.0000\xb5;", "SEG 7\xb0U, 1.00000;",
        "SEG 7U, 1,00000;", "SEG 7U 1.00000;", "seg 7U, 1.00000;", "SEG 7u, 1.00000;",
        "SEG 7U, 1.00000;;", "SEG 7U, 1.00000;x", "SEG 7U, 1.00000;\rx", "SEG 7U, 1.00000\r;",
        "SEG 7U, 1.\n00000;"));

// Writes a segment line of the generator's form.
std::string GeneratedLine(std::int64_t units, std::int64_t increment) {
  std::string line = "SEG " + std::to_string(units) + "U, ";
  AppendFixed5(line, increment);
  return line + ";";
}

// Segment lines of the generator's form after its head, with lengths and increments over their
// whole ranges and at their edges, without the end line.
std::vector<std::string> GeneratedLines(int count) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::int64_t> anyUnits(1, 65535);
  std::uniform_int_distribution<std::int64_t> anyIncrement(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<std::int64_t> smallIncrement(-70000, 70000);
  std::vector<std::string> lines = {"MODE PC;", GeneratedLine(1, 0), "UPD;"};
  const std::int64_t edges[] = {0,      1,      -1,        65535,     -65536,        32768,
                                -32768, 99999,  INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1,
                                655359, -655361};
  for (const std::int64_t edge : edges) {
    lines.push_back(GeneratedLine(1, edge));
    lines.push_back(GeneratedLine(65535, edge));
  }
  for (int k = 0; k < count; ++k) {
    const std::int64_t units = k % 3 == 0 ? 1 : anyUnits(random);
    lines.push_back(
        GeneratedLine(units, k % 2 == 0 ? anyIncrement(random) : smallIncrement(random)));
  }
  return lines;
}

// Long code of the generator's form, with lengths and increments over their whole ranges, reads
// the same whether its lines take the fast path or, each with a comment, the general one.
TEST(GeneratedCode, ReadsAsTheGeneralReadingAcrossTheRanges) {
  std::vector<std::string> lines = GeneratedLines(4000);
  lines.push_back("SEG 0, 0.0;");
  std::vector<std::string> commented = lines;
  for (std::string& line : commented) {
    line += " //";
  }
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    const ReplayResult fast = ReplayExactly(CodeWith(lines, lineEnd));
    ASSERT_TRUE(fast.ok()) << fast.error;
    ExpectSameReplay(fast, ReplayExactly(CodeWith(commented, lineEnd)), "line end " + lineEnd);
  }
}

// Code cut at any byte of its last lines reads as the general reading reads the same cut: the
// fast path never looks past the end, and a line cut short is refused as the general reading
// refuses it.
TEST(GeneratedCode, CutAnywhereNearTheEndReadsAsTheGeneralReading) {
  std::vector<std::string> lines = {"MODE PC;", GeneratedLine(1, 0), "UPD;"};
  for (int k = 0; k < 6; ++k) {
    lines.push_back(GeneratedLine(1 + 997 * k, (k % 2 == 0 ? 1 : -1) * 123456789 / (k + 1)));
  }
  lines.push_back("SEG 0, 0.0;");
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    const std::string plain = CodeWith(lines, lineEnd);
    for (std::size_t cut = plain.size() - 120; cut <= plain.size(); ++cut) {
      // The same lines with a comment each, up to the line the cut falls in, which is cut at
      // the same place within it.
      std::string general;
      std::size_t start = 0;
      for (const std::string& line : lines) {
        const std::string text = "  " + line + lineEnd;
        if (start + text.size() <= cut) {
          general += "  " + line + " //" + lineEnd;
        } else {
          general += text.substr(0, cut - start);
          break;
        }
        start += text.size();
      }
      ExpectSameReplay(ReplayExactly(plain.substr(0, cut)), ReplayExactly(general),
                       "cut at " + std::to_string(cut) + " of " + std::to_string(plain.size()));
    }
  }
}

// Code handed over in pieces reads as the whole code reads, wherever the pieces end: inside a
// line, between CR and LF, in a run of generated lines, before a refused line or a last line
// without its line end.
TEST(PieceReplay, ReadsAsTheWholeCodeWhereverThePiecesEnd) {
  std::vector<std::string> generated = GeneratedLines(300);
  generated.push_back("SEG 0, 0.0; //End of contouring");
  std::vector<std::string> refused = GeneratedLines(200);
  refused.insert(refused.begin() + 150, "SEG 7U 1.00000;");
  refused.push_back("SEG 0, 0.0;");
  const std::vector<std::string> torque = {
      "!MC;", "MODE TC;", "REF0 = 0.25000;", "SEG 3U, 1.00000;", "UPD!;", "SEG 0, 0.0;"};
  std::vector<std::string> unended = GeneratedLines(100);
  const std::string codes[] = {
      CodeWith(generated, "\r\n"), CodeWith(generated, "\n"), CodeWith(refused, "\r\n"),
      CodeWith(torque, "\r\n"), CodeWith(unended, "\r\n"),
      // The end line without its line end.
      CodeWith({torque.begin(), torque.end() - 1}, "\r\n") + "  SEG 0, 0.0;"};
  for (const std::string& code : codes) {
    const ReplayResult whole = ReplayCode(code);
    for (const std::size_t size : {1, 2, 3, 7, 31, 32, 33, 64, 1000, 100000}) {
      PieceReplay replay(nullptr, true);
      for (std::size_t at = 0; at < code.size(); at += size) {
        // Each piece lies in room of its own size, as the reading of a file hands it over.
        const std::string piece = code.substr(at, size);
        const std::vector<char> bytes(piece.begin(), piece.end());
        replay.Read(std::string_view(bytes.data(), bytes.size()));
      }
      ExpectSameReplay(replay.Finish(), whole,
                       "pieces of " + std::to_string(size) + " of " + code.substr(0, 20));
    }
  }
}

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
