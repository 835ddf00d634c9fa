// Values held at the precision of a drive type.
#pragma once

#include <cmath>

#include "host/export.h"
#include "host/var_type.h"

// A value held as the drive holds it: storing a double as a drive type and reading it back
// yields the double at the precision that the type can hold.
class HOST_API CQX_Value {
 public:
  CQX_Value() = default;

  // Stores v as a value of the type: rounded to the type's resolution (halves away from zero)
  // and kept within the type's range. NaN is stored as 0.
  void SetValue(tagVarType type, double v);
  // Returns the stored value as a double of the type.
  [[nodiscard]] double GetValue(tagVarType type) const;

 private:
  double m_dValue = 0.0;
};

// Returns the range of a drive type in internal units; false for the floating-point types.
[[nodiscard]] HOST_API bool VarTypeRange(tagVarType type, double& minimum, double& maximum);

namespace contour {

// The rounding that CQX_Value::SetValue applies for one drive type, worked out once so that a
// long list of values is rounded without looking up the type's range and resolution per value.
class HOST_API TypeRounding {
 public:
  // Prepares the rounding of the type.
  explicit TypeRounding(tagVarType type);

  // Returns v as CQX_Value::SetValue stores it for the type.
  [[nodiscard]] double Apply(double v) const {
    if (std::isnan(v)) {
      v = 0.0;
    }
    if (m_bFloat) {
      return static_cast<float>(v < -m_dMaximum ? -m_dMaximum : (v > m_dMaximum ? m_dMaximum : v));
    }
    if (!m_bRanged) {
      return v;
    }
    const double rounded = std::round(v / m_dResolution) * m_dResolution;
    return rounded < m_dMinimum ? m_dMinimum : (rounded > m_dMaximum ? m_dMaximum : rounded);
  }

 private:
  // Set for VT_FLOAT, whose values are held as floats within the largest float.
  bool m_bFloat = false;
  // Set for the types with a range and a resolution.
  bool m_bRanged = false;
  double m_dMinimum = 0;
  double m_dMaximum = 0;
  double m_dResolution = 1;
};

}  // namespace contour
