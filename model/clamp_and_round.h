// The clamp-and-round rule of values that the user types or drags.
#pragma once

#include "host/array_parameter.h"
#include "host/value.h"

// The clamp-and-round rule for a value in a parameter's selected unit: clamped to the
// parameter's limits, then rounded through its drive type to the nearest value the drive holds.
// Typed, dragged and imported values pass through it, in the editor and in the host's import.
void ClampAndRoundValue(const CQX_ArrayParameter& parameter, double& value);

namespace contour {

// Clamps a value in the parameter's unit to the parameter's limits and rounds it, in the
// internal unit, to what the drive type holds: ClampAndRoundValue, with the limits, the
// unit and the type's rounding looked up once, so that an import of a million lines does not
// look them up for every value.
class ValueClamp {
 public:
  // Prepares the rule for parameter, which must outlive the clamp and keep its unit.
  explicit ValueClamp(const CQX_ArrayParameter& parameter)
      : m_pParameter(&parameter),
        m_dMinimum(parameter.GetMin()),
        m_dMaximum(parameter.GetMax()),
        m_bDirect(parameter.HoldsInternalUnits()),
        m_Rounding(parameter.GetType()) {}

  // Clamps and rounds value in place.
  void Apply(double& value) const {
    if (m_dMinimum > value) {
      value = m_dMinimum;
    } else if (value > m_dMaximum) {
      value = m_dMaximum;
    }
    // A unit that converts by exactly 1 leaves the value as it is both ways.
    if (!m_bDirect) {
      m_pParameter->UnitToIU(value);
    }
    value = m_Rounding.Apply(value);
    if (!m_bDirect) {
      m_pParameter->IUToUnit(value);
    }
  }

 private:
  const CQX_ArrayParameter* m_pParameter;
  double m_dMinimum;
  double m_dMaximum;
  bool m_bDirect;
  TypeRounding m_Rounding;
};

}  // namespace contour
