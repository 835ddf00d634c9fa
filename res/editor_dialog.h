// The contouring editor's dialog template.
#pragma once

#include "framework/dialog_template.h"

// The resource id of the contouring editor's dialog template.
constexpr int IDD_CONTOURING = 214;

namespace contour {

// The contouring editor's dialog template (id IDD_CONTOURING), from which the editor builds its
// dialog; the data lives for the whole run of the program.
const DialogTemplate& ContouringDialogTemplate();

}  // namespace contour
