// The least duration of a rest-to-rest move under speed, acceleration and jerk limits by the
// textbook's cases, against which the planned moves are tested.
#pragma once

#include <optional>

namespace contour::testing {

// Returns the least duration of a move over distance d (more than 0) with the speed at most v,
// the acceleration at most a and, when given, the jerk at most j: a triangle or a trapezoid of
// speed without a jerk limit; with one, whether the speed limit or the acceleration limit is
// reached first, and whether either is reached at all.
[[nodiscard]] double ClosedFormMoveDuration(double d, double v, double a, std::optional<double> j);

}  // namespace contour::testing
