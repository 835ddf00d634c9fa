// The continuous profile of a move: the time-optimal move or the straight ramp, stretched to a
// whole number of units.
#include "workbench/move_profile.h"

#include <cmath>

namespace contour::workbench {

MoveProfile::MoveProfile(double distance, double firstOrder, std::optional<double> secondOrder,
                         std::optional<double> thirdOrder)
    : m_dDistance(distance) {
  if (secondOrder) {
    m_Move.emplace(distance, firstOrder, *secondOrder, thirdOrder);
    m_dOptimum = m_Move->Duration();
  } else {
    // Without a limit on the change of the first derivative the fastest profile holds it at its
    // limit from start to end.
    m_dOptimum = distance / firstOrder;
  }
}

void MoveProfile::Stretch(std::int64_t units) {
  m_nEnd = units;
}

MoveState MoveProfile::At(double t) const {
  if (t <= 0 || m_nEnd <= 0) {
    return {};
  }
  if (t >= static_cast<double>(m_nEnd)) {
    return {m_dDistance, 0, 0};
  }
  // The time of the optimal profile that time t of the stretched one stands for.
  const double scale = m_dOptimum / static_cast<double>(m_nEnd);
  const double s = t * scale;
  if (m_Move) {
    const MoveState state = m_Move->At(s);
    return {state.position, state.speed * scale, state.acceleration * scale * scale};
  }
  return {m_dDistance * s / m_dOptimum, m_dDistance / m_dOptimum * scale, 0};
}

}  // namespace contour::workbench
