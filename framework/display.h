// Whether a window can be opened on this machine.
#pragma once

#include "framework/export.h"

namespace contour {

// Returns whether a window can be opened: there is an X or Wayland display, or the user named a
// Qt platform (offscreen, for example). Qt ends the program when it finds none, so this is asked
// before Qt is loaded.
[[nodiscard]] FRAMEWORK_API bool HasDisplay();

}  // namespace contour
