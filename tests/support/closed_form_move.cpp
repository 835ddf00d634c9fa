// The closed forms of the time-optimal rest-to-rest move.
#include "tests/support/closed_form_move.h"

#include <cmath>

namespace contour::testing {

double ClosedFormMoveDuration(double d, double v, double a, std::optional<double> jerk) {
  if (!jerk) {
    return d >= v * v / a ? d / v + v / a : 2 * std::sqrt(d / a);
  }
  const double j = *jerk;
  if (v * j >= a * a) {
    // The acceleration limit is reached on the way to the speed limit.
    if (d >= v * (v / a + a / j)) {
      return d / v + v / a + a / j;
    }
    // The speed limit is not reached: the peak speed solves d = p^2 / a + p a / j.
    const double p = (-a * a / j + std::sqrt(a * a * a * a / (j * j) + 4 * a * d)) / 2;
    if (p >= a * a / j) {
      return 2 * (p / a + a / j);
    }
    return 4 * std::cbrt(d / (2 * j));
  }
  // The speed limit is reached before the acceleration limit.
  const double rise = std::sqrt(v / j);
  if (d >= 2 * v * rise) {
    return d / v + 2 * rise;
  }
  return 4 * std::cbrt(d / (2 * j));
}

}  // namespace contour::testing
