// One motion of a drive setup's motion list, as the host keeps it.
#pragma once

#include "framework/cstring.h"
#include "host/export.h"

// One motion of a drive setup's motion list, as the host keeps it.
class HOST_API CQX_Motion {
 public:
  CQX_Motion() = default;

  // Appends one data entry, "key[unit]=data", to parameter text.
  void AddToElemParameters(CString& text, const CString& key, const CString& unit,
                           const char* data);
};
