#include "host/value.h"

#include <cmath>
#include <limits>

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
      maximum = 2147483647.0 / 65536.0;
      return true;
    default:
      return false;
  }
}

void CQX_Value::SetValue(tagVarType type, double v) {
  if (std::isnan(v)) {
    v = 0.0;
  }
  if (type == VT_FLOAT) {
    const double largest = std::numeric_limits<float>::max();
    m_dValue = static_cast<float>(v < -largest ? -largest : (v > largest ? largest : v));
    return;
  }
  double minimum = 0;
  double maximum = 0;
  if (!VarTypeRange(type, minimum, maximum)) {
    m_dValue = v;
    return;
  }
  const double resolution = VarTypeResolution(type);
  const double steps = std::round(v / resolution);
  double rounded = steps * resolution;
  if (rounded < minimum) {
    rounded = minimum;
  } else if (rounded > maximum) {
    rounded = maximum;
  }
  m_dValue = rounded;
}

double CQX_Value::GetValue(tagVarType /*type*/) const {
  return m_dValue;
}
