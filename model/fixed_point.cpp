/*
 * Converts times to whole 32-bit units and references to 16.16 steps held in 64 bits, each
 * conversion paired with a test of whether the value fits. The tests are false for NaN, while the
 * conversions turn it into 0 and hold other unfitting values to the nearest end. A caller that
 * must report a bad value therefore tests before it converts.
 */
#include "model/fixed_point.h"

#include <cmath>

namespace {

constexpr double kInt32Low = -2147483648.0;
constexpr double kInt32High = 2147483647.0;
// The whole-number rule scales by 65536, so the whole part must stay below 2^47 in magnitude.
constexpr double kWholeLimit = 140737488355328.0;

}  // namespace

bool TimeFits(double value) {
  return value > kInt32Low - 1.0 && value < kInt32High + 1.0;
}

std::int32_t TimeToUnits(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double whole = std::trunc(value);
  if (whole <= kInt32Low) {
    return INT32_MIN;
  }
  if (whole >= kInt32High) {
    return INT32_MAX;
  }
  return static_cast<std::int32_t>(whole);
}

bool ReferenceFits(double value, bool fixed) {
  if (fixed) {
    const double nearest = std::floor(value * 65536.0 + 0.5);
    return nearest >= kInt32Low && nearest <= kInt32High;
  }
  const double whole = std::trunc(value);
  return whole > -kWholeLimit && whole < kWholeLimit;
}

std::int64_t ReferenceToFixed(double value, bool fixed) {
  if (std::isnan(value)) {
    return 0;
  }
  if (fixed) {
    // Adding 0.5 before floor sends halves upward: 1.5 steps give 2, and -1.5 steps give -1.
    const double nearest = std::floor(value * 65536.0 + 0.5);
    if (nearest <= kInt32Low) {
      return INT32_MIN;
    }
    if (nearest >= kInt32High) {
      return INT32_MAX;
    }
    return static_cast<std::int32_t>(nearest);
  }
  double whole = std::trunc(value);
  if (whole <= -kWholeLimit) {
    whole = -kWholeLimit + 1.0;
  } else if (whole >= kWholeLimit) {
    whole = kWholeLimit - 1.0;
  }
  return static_cast<std::int64_t>(whole) * 65536;
}
