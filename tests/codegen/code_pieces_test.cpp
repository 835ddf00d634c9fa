// The code written a piece at a time against the code written whole, by both rules.
#include "codegen/code_pieces.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "codegen/rule_code.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::codegen::SegmentRule;
using contour::testing::RecordFixture;

// Expects the pieces to join into the code written whole by the rule, with the same check and
// the same point at fault, and no piece much larger than a piece's room.
void ExpectSameCode(const CInternalData& data, SegmentRule rule, const std::string& what) {
  int wholeIndex = -7;
  std::string whole;
  std::string check;
  if (rule == SegmentRule::kDefault) {
    CString code;
    check = data.CheckAndGenerateCode(wholeIndex, code).Str();
    whole = code.Str();
  } else {
    check = data.CheckPoints(wholeIndex).Str();
    whole = check.empty() ? contour::codegen::GenerateCodeByRule(data, rule).Str() : "";
  }
  int index = -7;
  std::string joined;
  std::size_t largest = 0;
  const std::string message =
      contour::codegen::WriteCodeInPieces(data, rule, index, [&](std::string_view piece) {
        joined.append(piece);
        largest = std::max(largest, piece.size());
      });
  EXPECT_EQ(message, check) << what;
  if (check.empty()) {
    EXPECT_EQ(joined, whole) << what;
    EXPECT_LE(largest, contour::codegen::kCodePieceBytes) << what;
  } else {
    EXPECT_EQ(index, wholeIndex) << what;
  }
}

struct PiecesCase {
  const char* name;
  int type;
  std::vector<double> times;
  std::vector<double> references;
};

class CodePiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(CodePiecesTest, JoinIntoTheCodeWrittenWhole) {
  const PiecesCase& c = GetParam();
  RecordFixture f;
  f.SetPoints(c.type, c.times, c.references);
  for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
    ExpectSameCode(f.data, rule, c.name);
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int P = contour::CONTOURING_POSITION;
constexpr int S = contour::CONTOURING_SPEED;
constexpr int T = contour::CONTOURING_TORQUE;

INSTANTIATE_TEST_SUITE_P(
    Lists, CodePiecesTest,
    ::testing::Values(
        PiecesCase{"one_point", P, {0}, {0}}, PiecesCase{"counts_differ", P, {0, 1, 2}, {0, 1}},
        PiecesCase{"first_segment_too_long", P, {0, 65536}, {0, 7}},
        PiecesCase{"slope_too_sharp_at_the_third", P, {0, 3, 4, 5}, {0, 7, 8, 32776}},
        PiecesCase{"late_reference_infinite", S, {0, 1, 2}, {0, 0.5, kInf}},
        PiecesCase{"closing_steps_pass", P, {0, 3, 10, 11}, {0, 7, -5, 32762}},
        PiecesCase{"first_segment_with_a_closing_step", P, {0, 3, 4}, {0, 7, 8}},
        PiecesCase{"fixed_point_near_the_limit_passes", S, {0, 2, 65537}, {0, 32767.5, -32767}},
        PiecesCase{"torque_with_its_initial_reference_passes", T, {0, 5, 9}, {-300, 12, 12}}),
    [](const ::testing::TestParamInfo<PiecesCase>& param) {
      return std::string(param.param.name);
    });

// The examples, an event among them, and a long list whose code takes many pieces, each cut at a
// line of its own place.
TEST(CodePieces, ExamplesAndALongListJoinIntoTheCodeWrittenWhole) {
  for (const char* name : {"position-triangle", "speed-profile", "torque-profile", "on-event"}) {
    std::ifstream in(std::string(CONTOUR_EXAMPLES_DIR) + "/" + name + ".motion", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RecordFixture f;
    ASSERT_EQ(f.Read(text), "") << name;
    for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
      ExpectSameCode(f.data, rule, name);
    }
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> step(1, 300);
  std::uniform_int_distribution<int> change(-4000, 4000);
  std::vector<double> times{0};
  std::vector<double> references{0};
  for (int k = 1; k < 20000; ++k) {
    times.push_back(times.back() + step(random));
    references.push_back(references.back() + change(random));
  }
  RecordFixture f;
  f.SetPoints(P, times, references);
  for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
    ExpectSameCode(f.data, rule, "20000 points");
  }
}

}  // namespace
