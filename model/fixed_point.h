// The conversions of times and references to the drive's whole time units and 16.16 fixed
// point. They are inline because the point check and the code generator call them for every
// point of lists that may hold millions.
#pragma once

#include <cmath>
#include <cstdint>

namespace contour {

namespace fixed_point {

inline constexpr double kInt32Low = -2147483648.0;
inline constexpr double kInt32High = 2147483647.0;
// The whole-number rule scales by 65536, so the whole part must stay below 2^47 in magnitude.
inline constexpr double kWholeLimit = 140737488355328.0;

}  // namespace fixed_point

// Returns whether a time in internal units truncates to a signed 32-bit whole number of units.
[[nodiscard]] inline bool TimeFits(double value) {
  using namespace fixed_point;
  return value > kInt32Low - 1.0 && value < kInt32High + 1.0;
}

// Truncates a time in internal units toward zero to whole time units. A time that does not fit
// (see TimeFits) gives the nearest signed 32-bit limit, and NaN gives 0.
[[nodiscard]] inline std::int32_t TimeToUnits(double value) {
  using namespace fixed_point;
  if (std::isnan(value)) {
    return 0;
  }
  // A value whose truncation reaches a limit gives the limit; any other truncates in the
  // conversion itself, which rounds toward zero.
  if (value <= kInt32Low) {
    return INT32_MIN;
  }
  if (value >= kInt32High) {
    return INT32_MAX;
  }
  return static_cast<std::int32_t>(value);
}

// Returns whether ReferenceToFixed can hold the reference: with the fixed-point rule the nearest
// 16.16 value must fit a signed 32-bit integer; with the whole-number rule the whole part must
// lie strictly between -2^47 and 2^47.
[[nodiscard]] inline bool ReferenceFits(double value, bool fixed) {
  using namespace fixed_point;
  if (fixed) {
    const double nearest = std::floor(value * 65536.0 + 0.5);
    return nearest >= kInt32Low && nearest <= kInt32High;
  }
  // The whole part lies strictly inside the bounds exactly when the value does, since the
  // bounds are whole numbers; NaN lies nowhere.
  return value > -kWholeLimit && value < kWholeLimit;
}

// Converts a reference in internal units to signed 16.16 fixed point. The fixed-point rule
// (fixed set, the drive's type 7) takes the nearest 16.16 value, halves upward; the whole-number
// rule drops the fraction toward zero first. A reference that does not fit (see ReferenceFits)
// gives the nearest value that does, and NaN gives 0.
[[nodiscard]] inline std::int64_t ReferenceToFixed(double value, bool fixed) {
  using namespace fixed_point;
  if (std::isnan(value)) {
    return 0;
  }
  if (fixed) {
    const double nearest = std::floor(value * 65536.0 + 0.5);
    if (nearest <= kInt32Low) {
      return INT32_MIN;
    }
    if (nearest >= kInt32High) {
      return INT32_MAX;
    }
    return static_cast<std::int32_t>(nearest);
  }
  // A value at or beyond a bound has its whole part there too and gives the nearest whole part
  // inside; any other truncates toward zero in the conversion.
  if (value <= -kWholeLimit) {
    return static_cast<std::int64_t>(-kWholeLimit + 1.0) * 65536;
  }
  if (value >= kWholeLimit) {
    return static_cast<std::int64_t>(kWholeLimit - 1.0) * 65536;
  }
  return static_cast<std::int64_t>(value) * 65536;
}

}  // namespace contour
