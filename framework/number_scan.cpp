// Scanning numbers as the C library's "%lf" reads them.
#include "framework/number_scan.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace contour {

namespace {

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Tells, for a number too large or too small for a double, which of the two it is: its decimal
// exponent (that of its first nonzero digit) is negative for a tiny one.
bool IsTiny(const char* begin, const char* end) {
  long exponent = 0;
  long leading = 0;
  bool seenPoint = false;
  bool seenNonzero = false;
  const char* p = begin;
  for (; p != end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (!seenNonzero && *p == '0') {
      leading += seenPoint ? -1 : 0;
    } else if (!seenNonzero) {
      seenNonzero = true;
      leading += seenPoint ? -1 : 0;
    } else if (!seenPoint) {
      ++leading;
    }
  }
  if (p != end) {
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') {
      ++p;
    }
    for (; p != end; ++p) {
      exponent = exponent > 100000 ? exponent : exponent * 10 + (*p - '0');
    }
    exponent = negative ? -exponent : exponent;
  }
  return exponent + leading < 0;
}

}  // namespace

double ToPlainDecimal(std::uint64_t mantissa, int decimals, bool negative) {
  static constexpr double kPowers[kMostPlainDigits + 1] = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
  return negative ? -magnitude : magnitude;
}

const char* ReadPlainDecimal(const char* text, const char* end, double& value) {
  const char* p = text;
  const bool negative = p < end && *p == '-';
  if (negative) {
    ++p;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;
  const char* const whole = p;
  for (; p < end && IsDigit(*p); ++p) {
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    ++digits;
  }
  // A number that starts with its point is left to the general reading.
  if (p == whole) {
    return nullptr;
  }
  int decimals = 0;
  if (p < end && *p == '.') {
    for (++p; p < end && IsDigit(*p); ++p) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
      ++digits;
      ++decimals;
    }
  }
  if (digits > kMostPlainDigits) {
    return nullptr;
  }
  value = ToPlainDecimal(mantissa, decimals, negative);
  return p;
}

const char* ScanNumber(const char* text, double& value) {
  const char* p = text;
  while (IsSpace(*p)) {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  const char* digits = p;
  // A plain whole number of up to 15 digits, the common case of imported lists, is exactly a
  // double and is taken as it is; anything longer or with a point or an exponent is read by
  // std::from_chars below.
  std::int64_t whole = 0;
  const char* q = p;
  const char* const most = p + 15;
  for (unsigned digit = static_cast<unsigned char>(*q) - 48u; digit < 10 && q != most;
       digit = static_cast<unsigned char>(*++q) - 48u) {
    whole = whole * 10 + digit;
  }
  if (q != p && !IsDigit(*q) && *q != '.' && *q != 'e' && *q != 'E') {
    const auto magnitude = static_cast<double>(whole);
    value = negative ? -magnitude : magnitude;
    return q;
  }
  int count = 0;
  while (IsDigit(*p)) {
    ++p;
    ++count;
  }
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) {
      ++p;
      ++count;
    }
  }
  if (count == 0) {
    return nullptr;
  }
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') {
      ++e;
    }
    if (IsDigit(*e)) {
      while (IsDigit(*e)) {
        ++e;
      }
      p = e;
    }
  }
  double magnitude = 0;
  const auto [end, error] = std::from_chars(digits, p, magnitude);
  if (error == std::errc::result_out_of_range) {
    magnitude = IsTiny(digits, p) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (end != p) {
    return nullptr;
  }
  value = negative ? -magnitude : magnitude;
  return p;
}

}  // namespace contour
