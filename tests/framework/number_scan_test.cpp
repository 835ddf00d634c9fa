// The number scan, against what "%lf" reads.
#include "framework/number_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ScanCase {
  const char* text;
  // False means the scan must return a null pointer; value and length are then not compared.
  bool number;
  double value;
  // How many bytes the number took, white space before it included.
  int length;
};

class ScanNumberTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanNumberTest, ReadsWhatPercentLfReads) {
  const ScanCase& c = GetParam();
  // A start value that no case expects, so a failed scan that still writes to it is caught below.
  double value = -12345;
  const char* end = contour::ScanNumber(c.text, value);
  // The assertion leaves the test on a mismatch, so past the early return end is not null and can
  // be subtracted from.
  ASSERT_EQ(end != nullptr, c.number) << c.text;
  if (!c.number) {
    EXPECT_EQ(value, -12345) << "the value is left alone";
    return;
  }
  // For "  \t-2.5xyz", three bytes of white space and four of number give 7, with end left on the
  // x.
  EXPECT_EQ(end - c.text, c.length) << c.text;
  if (std::isinf(c.value)) {
    EXPECT_EQ(value, c.value) << c.text;
  } else {
    EXPECT_EQ(value, c.value) << c.text;
    // -0.0 compares equal to 0.0, so only the sign bit shows that "-0" kept its minus.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
  }
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// An exponent counts only with digits after it: "2e" and "2e+" give 2 and stop after one byte.
// Hexadecimal is not read, so "0x10" gives 0 and stops at the x. Too large an exponent gives a
// signed infinity and too small a one gives zero, both still successes with the whole text
// consumed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScanNumberTest,
    ::testing::Values(ScanCase{"10", true, 10, 2}, ScanCase{"  \t-2.5xyz", true, -2.5, 7},
                      ScanCase{"+.5", true, 0.5, 3}, ScanCase{"5.", true, 5, 2},
                      ScanCase{"-0", true, -0.0, 2}, ScanCase{"1e3", true, 1000, 3},
                      ScanCase{"1E-2,", true, 0.01, 4}, ScanCase{"2e", true, 2, 1},
                      ScanCase{"2e+", true, 2, 1}, ScanCase{"2,5", true, 2, 1},
                      ScanCase{"2.5.10", true, 2.5, 3}, ScanCase{"0.5e1e2", true, 5, 5},
                      ScanCase{"1e999", true, kInf, 5}, ScanCase{"-1e999", true, -kInf, 6},
                      ScanCase{"1e-999", true, 0, 6}, ScanCase{"0.0000001e-400", true, 0, 14},
                      ScanCase{"123456789e-330", true, 1.23456789e-322, 14},
                      ScanCase{"", false, 0, 0}, ScanCase{"   ", false, 0, 0},
                      ScanCase{".", false, 0, 0}, ScanCase{"-", false, 0, 0},
                      ScanCase{"+-1", false, 0, 0}, ScanCase{"e5", false, 0, 0},
                      ScanCase{"nan", false, 0, 0}, ScanCase{"inf", false, 0, 0},
                      ScanCase{"Time Current", false, 0, 0}, ScanCase{"0x10", true, 0, 1},
                      // Whole numbers up to 15 digits are read directly, longer ones as any
                      // other number; both must give the exact value and stop at the same place.
                      ScanCase{"123456789012345 7", true, 123456789012345.0, 15},
                      ScanCase{"1234567890123456\n", true, 1234567890123456.0, 16},
                      ScanCase{"-007abc", true, -7, 4}, ScanCase{"12.25", true, 12.25, 5}));

}  // namespace
