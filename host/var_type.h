// The drive's variable types and their steps.
#pragma once

#include "host/export.h"

// The drive's variable types. The numbers are the drive's own; 7 is its 16.16 fixed-point type.
enum tagVarType {
  VT_NONE = 0,
  VT_INT16 = 1,
  VT_UINT16 = 2,
  VT_INT32 = 3,
  VT_UINT32 = 4,
  VT_FLOAT = 5,
  VT_DOUBLE = 6,
  VT_FIXED = 7,
};

// Returns the smallest step that a value of the type can take, in internal units; 0 for the
// floating-point types.
HOST_API double VarTypeResolution(tagVarType type);
