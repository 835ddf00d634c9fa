#include "framework/fixed_text.h"

#include <charconv>
#include <cstring>

namespace {

// The two-digit numbers 00 to 99, back to back, for writing decimals a pair at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

void AppendFixed5(std::string& out, std::int64_t value) {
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
  // Holds a sign, at most 15 whole digits (the magnitude is below 2^48), a point and five
  // decimals.
  char buffer[32];
  char* p = buffer;
  if (negative) {
    *p++ = '-';
  }
  p = std::to_chars(p, buffer + sizeof buffer, whole).ptr;
  *p++ = '.';
  // The five decimals are written as one digit and two pairs from a table, which takes fewer
  // divisions than a digit at a time; this formatter writes every increment of drive code.
  const auto first = static_cast<unsigned>(decimals / 10000u);
  const auto rest = static_cast<unsigned>(decimals % 10000u);
  p[0] = static_cast<char>('0' + first);
  std::memcpy(p + 1, kDigitPairs + 2 * (rest / 100u), 2);
  std::memcpy(p + 3, kDigitPairs + 2 * (rest % 100u), 2);
  p += 5;
  out.append(buffer, p);
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendShortest(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}
