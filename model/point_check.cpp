#include <cmath>

#include "model/fixed_point.h"
#include "model/internal_data.h"

namespace {

constexpr const char* kCountMessage =
    "Invalid number of points. You should have at least 2 points.";
constexpr const char* kTimeMessage = "Time-axis point is too far away from previous point.";
constexpr const char* kSlopeMessage = "Slope of segment is too sharp.";

}  // namespace

CString CInternalData::CheckPoints(int& index) const {
  const int count = m_Time.GetValuesCount();
  if (count < 2 || m_Reference.GetValuesCount() != count) {
    index = 0;
    return CString(kCountMessage);
  }
  const bool fixed = m_Reference.GetType() == VT_FIXED;

  // Reading refuses values that the conversions cannot hold; a list built in memory may still
  // hold them, so each is tested before it is converted, and the point is reported.
  const double time0 = m_Time.GetValueInInternalUnit(0);
  const double reference0 = m_Reference.GetValueInInternalUnit(0);
  if (!TimeFits(time0)) {
    index = 0;
    return CString(kTimeMessage);
  }
  if (!ReferenceFits(reference0, fixed)) {
    index = 0;
    return CString(kSlopeMessage);
  }
  std::int64_t previousTime = TimeToUnits(time0);
  std::int64_t previousReference = ReferenceToFixed(reference0, fixed);

  for (int k = 1; k < count; ++k) {
    const double time = m_Time.GetValueInInternalUnit(k);
    if (!TimeFits(time)) {
      index = k;
      return CString(kTimeMessage);
    }
    const std::int64_t units = TimeToUnits(time);
    const std::int64_t n = units - previousTime;
    if (n <= 0 || n > 65535) {
      index = k;
      return CString(kTimeMessage);
    }
    const double value = m_Reference.GetValueInInternalUnit(k);
    if (!ReferenceFits(value, fixed)) {
      index = k;
      return CString(kSlopeMessage);
    }
    const std::int64_t reference = ReferenceToFixed(value, fixed);
    std::int64_t change = 0;
    if (__builtin_sub_overflow(reference, previousReference, &change) ||
        std::abs(static_cast<double>(change) / static_cast<double>(n)) > 2147483647.0) {
      index = k;
      return CString(kSlopeMessage);
    }
    previousTime = units;
    previousReference = reference;
  }
  return CString();
}
