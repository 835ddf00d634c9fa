// Scanning a number as "%lf" reads one.
#pragma once

#include <cstdint>

#include "framework/export.h"

namespace contour {

// Scans a number the way "%lf" reads one: white space first is skipped; then an optional sign,
// digits with an optional decimal point (at least one digit), and an optional exponent. Returns
// the position after the number, or null when no number starts there. A number beyond the
// doubles gives an infinity of its sign, one below them 0.
[[nodiscard]] FRAMEWORK_API const char* ScanNumber(const char* text, double& value);

// The most digits of a plain decimal that ToPlainDecimal converts: a whole number of that many
// digits is exactly a double.
inline constexpr int kMostPlainDigits = 15;

// Returns the plain decimal of mantissa, which holds its digits (at most kMostPlainDigits), with
// decimals of them after the point, negative when negative is set: the nearest double, as
// std::from_chars reads the decimal. Both the mantissa and the power of ten are doubles exactly,
// so their one division rounds correctly.
[[nodiscard]] FRAMEWORK_API double ToPlainDecimal(std::uint64_t mantissa, int decimals,
                                                  bool negative);

// Reads a plain decimal from text up to end: an optional minus sign, digits and, optionally, a
// point and more digits, at most kMostPlainDigits digits in all, converted as std::from_chars
// converts them but faster. Returns the position after it, or null when text holds no such
// number or a longer one, which the caller then reads the general way.
[[nodiscard]] FRAMEWORK_API const char* ReadPlainDecimal(const char* text, const char* end,
                                                         double& value);

}  // namespace contour
