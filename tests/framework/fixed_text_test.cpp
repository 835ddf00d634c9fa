// Number text: fixed-point values with five decimals against printf, whole numbers against
// std::to_chars, and the rounding noise of a conversion taken off.
#include "framework/fixed_text.h"
#include "tests/support/random_run.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

struct FixedCase {
  std::int64_t value;
  const char* text;
};

class FixedTextTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTest, PrintsFiveDecimalsWithHalvesAwayFromZero) {
  std::string out;
  contour::AppendFixed5(out, GetParam().value);
  EXPECT_EQ(out, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FixedTextTest,
    ::testing::Values(FixedCase{0, "0.00000"}, FixedCase{1, "0.00002"}, FixedCase{-1, "-0.00002"},
                      FixedCase{1024, "0.01563"}, FixedCase{-1024, "-0.01563"},
                      FixedCase{3072, "0.04688"}, FixedCase{-3072, "-0.04688"},
                      FixedCase{6553600, "100.00000"}, FixedCase{-4369067, "-66.66667"},
                      FixedCase{-4369062, "-66.66660"}, FixedCase{218454, "3.33334"},
                      FixedCase{218452, "3.33331"}, FixedCase{65535, "0.99998"},
                      FixedCase{65536 * 2 - 1, "1.99998"}, FixedCase{2147483647, "32767.99998"},
                      FixedCase{-2147483648LL, "-32768.00000"},
                      FixedCase{INT64_MAX, "140737488355327.99998"},
                      FixedCase{INT64_MIN, "-140737488355328.00000"}));

// Away from the halves, the result must be what printf's "%.5f" gives for the exact value.
TEST(FixedTextRandom, MatchesPrintfAwayFromHalves) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> values(-(std::int64_t{1} << 40),
                                                     std::int64_t{1} << 40);
  for (int i = 0; i < 200000; ++i) {
    const std::int64_t value = values(random);
    const std::uint64_t fraction = static_cast<std::uint64_t>(value < 0 ? -value : value) & 0xFFFF;
    if ((fraction * 100000) % 65536 == 32768) {
      continue;
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.5f", static_cast<double>(value) / 65536.0);
    std::string out;
    contour::AppendFixed5(out, value);
    ASSERT_EQ(out, expected) << value;
  }
}

// The pointer writer of whole numbers fills digits from the end, two at a time; every count of
// digits, odd and even, and both ends of the range must come out as std::to_chars writes them.
class DecimalWriterTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(DecimalWriterTest, WritesWhatToCharsWrites) {
  char expected[32];
  const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, GetParam()).ptr;
  char written[contour::kMaxDecimalBytes + 1];
  const char* const end = contour::WriteDecimal(written, GetParam());
  EXPECT_EQ(std::string_view(written, static_cast<std::size_t>(end - written)),
            std::string_view(expected, static_cast<std::size_t>(expectedEnd - expected)));
}

INSTANTIATE_TEST_SUITE_P(DigitCounts, DecimalWriterTest,
                         ::testing::Values(0u, 7u, 9u, 10u, 42u, 99u, 100u, 999u, 1000u, 65535u,
                                           4294967295u, 10000000000000000000u, UINT64_MAX));

// A conversion's quotient a step or two beside a shorter decimal is that decimal; a value that
// has no shorter decimal so near (a repeating fraction, an exact 16.16 value) keeps every digit.
struct NoiseCase {
  const char* name;
  double value;
  const char* shortest;
};

class RoundingNoiseTest : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(RoundingNoiseTest, TakesAQuotientBesideADecimalAsTheDecimal) {
  std::string out;
  contour::AppendShortest(out, contour::WithoutRoundingNoise(GetParam().value));
  EXPECT_EQ(out, GetParam().shortest);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundingNoiseTest,
    ::testing::Values(NoiseCase{"counts_in_degrees", 185 * (360.0 / 2000.0), "33.3"},
                      NoiseCase{"counts_divided", 185 / (2000.0 / 360.0), "33.3"},
                      NoiseCase{"a_sum", 0.1 + 0.2, "0.3"},
                      NoiseCase{"negative", -(0.1 + 0.2), "-0.3"},
                      NoiseCase{"two_steps_above", 0.30000000000000010, "0.3"},
                      NoiseCase{"three_steps_above_to_the_nearer_decimal", 0.30000000000000016,
                                "0.3000000000000002"},
                      NoiseCase{"exact_dyadic_value", 40374 * 180.0 / 65536.0, "110.8905029296875"},
                      NoiseCase{"the_same_divided_by_counts_per_degree",
                                40374 / 65536.0 / (2000.0 / 360.0) * 1000, "110.8905029296875"},
                      NoiseCase{"decimal_itself", 0.097, "0.097"},
                      NoiseCase{"a_third", 1.0 / 3.0, "0.3333333333333333"},
                      NoiseCase{"exact_fixed_point", 12345.0 / 65536.0, "0.1883697509765625"},
                      NoiseCase{"limit_of_the_slope", 2147483647 / 65536.0, "32767.99998474121"},
                      NoiseCase{"large", 1e20 * (1 + 0x1p-52), "1e+20"},
                      NoiseCase{"tiny", 3e-300 * (1 + 0x1p-52), "3e-300"},
                      NoiseCase{"zero", 0.0, "0"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(RoundingNoise, LeavesNumbersThatAreNotFiniteAsTheyAre) {
  EXPECT_TRUE(std::isnan(contour::WithoutRoundingNoise(std::nan(""))));
  EXPECT_EQ(contour::WithoutRoundingNoise(HUGE_VAL), HUGE_VAL);
}

}  // namespace

namespace {

struct PlainCase {
  double value;
  const char* text;
};

class PlainTextTest : public ::testing::TestWithParam<PlainCase> {};

// Whole times and small references are written as a user writes them, never with an exponent.
TEST_P(PlainTextTest, WritesThePlainDecimal) {
  std::string out = "kept ";
  contour::AppendPlain(out, GetParam().value);
  EXPECT_EQ(out, std::string("kept ") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PlainTextTest,
    ::testing::Values(PlainCase{0, "0"}, PlainCase{-0.0, "0"}, PlainCase{100000, "100000"},
                      PlainCase{200000, "200000"}, PlainCase{2e6, "2000000"},
                      PlainCase{2147483647, "2147483647"}, PlainCase{1e-5, "0.00001"},
                      PlainCase{-2.5e-4, "-0.00025"}, PlainCase{2264.305, "2264.305"},
                      PlainCase{0.1 + 0.2, "0.30000000000000004"},
                      PlainCase{1e21, "1000000000000000000000"},
                      PlainCase{123456.789, "123456.789"}));

// Any double, from its bits: the text has no exponent and reads back to the same value.
TEST(PlainTextRandom, ReadsBackToTheSameValueWithoutAnExponent) {
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRunFromEnvironment({200000, 11});
  std::mt19937_64 random(run.seed);
  for (long i = 0; i < run.count; ++i) {
    const std::uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) {
      continue;
    }
    std::string text;
    contour::AppendPlain(text, value);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(back, value == 0 ? 0.0 : value) << text;
  }
}

}  // namespace
