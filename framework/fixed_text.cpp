// Text of numbers: fixed-point values with five decimals, whole numbers and shortest doubles.
#include "framework/fixed_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace contour {

void AppendFixed5(std::string& out, std::int64_t value) {
  char buffer[kMaxFixed5Bytes];
  out.append(buffer, WriteFixed5(buffer, value));
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendShortest(std::string& out, double value) {
  // A value that rounded to zero from below is a negative zero; it reads back as zero either
  // way, and a user reads "-0" as a mistake.
  if (value == 0) {
    value = 0;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

namespace {

// Returns how many significant digits the text of a number has: those of its mantissa without
// the zeros that lead or trail.
int SignificantDigits(const char* begin, const char* end) {
  const char* exponent = std::find(begin, end, 'e');
  std::string digits;
  for (const char* p = begin; p < exponent; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits += *p;
    }
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return 0;
  }
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// Returns whether the decimal of value rounded to precision digits reads back as a double within
// two steps of value, and puts that double in decimal.
bool DecimalNear(double value, int precision, double& decimal) {
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  if (std::from_chars(buffer, written.ptr, decimal).ec != std::errc()) {
    return false;
  }
  double step = value;
  for (int i = 0; i < 2 && step != decimal; ++i) {
    step = std::nextafter(step, decimal);
  }
  return step == decimal;
}

}  // namespace

double WithoutRoundingNoise(double value) {
  if (!std::isfinite(value) || value == 0) {
    return value;
  }
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  const int digits = SignificantDigits(buffer, written.ptr);
  // Decimals of 15 digits or fewer lie more than two steps apart, so a value that has such a
  // form has no shorter one near it.
  if (digits <= 15) {
    return value;
  }
  double decimal = value;
  if (!DecimalNear(value, digits - 1, decimal)) {
    return value;
  }
  // A decimal near value of some precision is one of every higher precision too, so the
  // precisions that are near form a run up to digits - 1, and its start is searched by halves.
  int low = 1;
  int high = digits - 1;
  while (low < high) {
    const int middle = (low + high) / 2;
    double candidate = value;
    if (DecimalNear(value, middle, candidate)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  (void)DecimalNear(value, low, decimal);
  return decimal;
}

void AppendPlain(std::string& out, double value) {
  if (value == 0) {
    value = 0;
  }
  // The longest plain decimal of a double: 309 digits before the point of the largest, or 326
  // characters for the smallest subnormal, 0.000...5.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  out.append(buffer, result.ptr);
}

}  // namespace contour
