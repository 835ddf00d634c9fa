// The registration of the editor's dialog template while the module is loaded.
#include "framework/dialog_template.h"
#include "res/editor_dialog.h"

namespace {

// The framework finds the editor's template 214 while the module is loaded.
const contour::CDialogTemplateRegistration g_EditorTemplate(contour::ContouringDialogTemplate());

}  // namespace
