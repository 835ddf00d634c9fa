#pragma once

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
  double GetValue(tagVarType type) const;

 private:
  double m_dValue = 0.0;
};

// Returns the range of a drive type in internal units; false for the floating-point types.
HOST_API bool VarTypeRange(tagVarType type, double& minimum, double& maximum);
