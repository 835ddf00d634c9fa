// The step of each of the drive's variable types.
#include "host/var_type.h"

double VarTypeResolution(tagVarType type) {
  switch (type) {
    case VT_FIXED:
      return 1.0 / 65536.0;
    case VT_FLOAT:
    case VT_DOUBLE:
      return 0.0;
    default:
      return 1.0;
  }
}
