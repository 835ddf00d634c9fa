// Text of numbers: fixed-point values with five decimals, whole numbers and shortest doubles.
#include "framework/fixed_text.h"

#include <charconv>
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
