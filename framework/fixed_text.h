// Text of numbers: fixed-point values with five decimals, whole numbers and shortest doubles.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "framework/export.h"

namespace contour {

// Appends a signed 16.16 fixed-point value (v / 65536) with exactly five decimals, like
// printf's "%.5f", except that a value exactly halfway between two five-decimal numbers is
// rounded away from zero. The arithmetic is exact and integer-only.
FRAMEWORK_API void AppendFixed5(std::string& out, std::int64_t value);

// Appends a signed decimal integer.
FRAMEWORK_API void AppendInteger(std::string& out, std::int64_t value);

// Appends a double in the shortest form that reads back to the same value; zero is "0", also
// when it is negative. Large and small values take an exponent (1e+05), which keeps messages
// short; what is written for a user to read as data uses AppendPlain.
FRAMEWORK_API void AppendShortest(std::string& out, double value);

// Returns the double of the shortest decimal that lies within two steps (ulps) of value, or
// value itself when none is shorter than its own shortest form. A quotient of a unit conversion
// lands a step or two beside the decimal it stands for (185 counts of 0.18 degrees come out as
// 33.300000000000004), and a report should name that decimal; two steps are far below what any
// value in a unit means. A value of 15 digits or fewer is always kept.
[[nodiscard]] FRAMEWORK_API double WithoutRoundingNoise(double value);

// Appends a double as a plain decimal, without an exponent, in the fewest digits that read back
// to the same value ("200000", "0.00001"); zero is "0", also when it is negative.
FRAMEWORK_API void AppendPlain(std::string& out, double value);

// The most bytes that WriteDecimal and WriteFixed5 write.
inline constexpr std::size_t kMaxDecimalBytes = 20;
inline constexpr std::size_t kMaxFixed5Bytes = 22;

// The two-digit numbers 00 to 99, back to back, for writing decimals a pair at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value in decimal at p, without a terminator, and returns the end. The formatters of
// drive code write through a pointer into a buffer of known size, since appending to a string
// piece by piece costs more than the digits; these are inline so that the loop that writes a
// line is not a chain of calls into the framework library.
[[nodiscard]] inline char* WriteDecimal(char* p, std::uint64_t value) {
  int digits = 1;
  for (std::uint64_t rest = value; rest >= 10; rest /= 10) {
    ++digits;
  }
  char* end = p + digits;
  char* q = end;
  while (value >= 100) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * value, 2);
  } else {
    *--q = static_cast<char>('0' + value);
  }
  return end;
}

// Writes a signed 16.16 fixed-point value as AppendFixed5 appends it, at p, and returns the end
// (at most kMaxFixed5Bytes further).
[[nodiscard]] inline char* WriteFixed5(char* p, std::int64_t value) {
  const bool negative = value < 0;
  // The magnitude of INT64_MIN does not fit a signed integer; unsigned arithmetic holds it.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
  std::uint64_t whole = magnitude >> 16;
  const std::uint64_t scaled = (magnitude & 0xFFFFu) * 100000u;
  std::uint64_t decimals = scaled >> 16;
  if ((scaled & 0xFFFFu) >= 0x8000u) {
    ++decimals;
  }
  if (decimals == 100000u) {
    decimals = 0;
    ++whole;
  }
  if (negative) {
    *p++ = '-';
  }
  p = WriteDecimal(p, whole);
  *p++ = '.';
  // The five decimals are one digit and two pairs from the table.
  const auto first = static_cast<unsigned>(decimals / 10000u);
  const auto rest = static_cast<unsigned>(decimals % 10000u);
  p[0] = static_cast<char>('0' + first);
  std::memcpy(p + 1, kDigitPairs + 2 * (rest / 100u), 2);
  std::memcpy(p + 3, kDigitPairs + 2 * (rest % 100u), 2);
  return p + 5;
}

}  // namespace contour
