// Values held at the precision of their drive type.
#include "host/value.h"

#include <cmath>
#include <limits>

// Looks up a type's range and step once, for TypeRounding to round and then clamp with, so that
// CQX_Value holds a double already fitted to its type.
bool VarTypeRange(tagVarType type, double& minimum, double& maximum) {
  switch (type) {
    case VT_INT16:
      minimum = -32768.0;
      maximum = 32767.0;
      return true;
    case VT_UINT16:
      minimum = 0.0;
      maximum = 65535.0;
      return true;
    case VT_INT32:
      minimum = -2147483648.0;
      maximum = 2147483647.0;
      return true;
    case VT_UINT32:
      minimum = 0.0;
      maximum = 4294967295.0;
      return true;
    case VT_FIXED:
      minimum = -32768.0;
      // The top signed 32-bit count of 1/65536 steps, about 32767.99998.
      maximum = 2147483647.0 / 65536.0;
      return true;
    default:
      return false;
  }
}

void CQX_Value::SetValue(tagVarType type, double v) {
  m_dValue = contour::TypeRounding(type).Apply(v);
}

contour::TypeRounding::TypeRounding(tagVarType type) {
  if (type == VT_FLOAT) {
    m_bFloat = true;
    m_dMaximum = std::numeric_limits<float>::max();
    return;
  }
  // False for VT_DOUBLE, so Apply returns before dividing by its resolution of 0.
  m_bRanged = VarTypeRange(type, m_dMinimum, m_dMaximum);
  m_dResolution = VarTypeResolution(type);
}

// The type is ignored because SetValue has already rounded.
double CQX_Value::GetValue(tagVarType /*type*/) const {
  return m_dValue;
}
