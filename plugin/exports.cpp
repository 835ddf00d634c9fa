// The module's seven exported entry points.
#include "plugin/exports.h"

#include "editor/editor_dlg.h"
#include "framework/window_styles.h"
#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace {

// The names have static storage, so the pointers handed to the host stay valid after the call and
// are not to be freed.
constexpr const char kClassName[] = "Motion";
constexpr const char kName[] = "Contouring";
constexpr int kOrderID = 4272;

}  // namespace

CONTOURING_EXPORT const char* GetClassName() {
  return kClassName;
}

CONTOURING_EXPORT const char* GetName() {
  return kName;
}

CONTOURING_EXPORT int GetOrderID() {
  return kOrderID;
}

CONTOURING_EXPORT int IsEnabled(CQX_Setup* setup) {
  // The setup is dereferenced at once, so the host must pass a valid pointer.
  return contour::IsContouringAvailable(*setup) ? 1 : 0;
}

CONTOURING_EXPORT void GetDefaultParameters(CQX_Setup* setup, CQX_Motion* motion,
                                            CString& parameters) {
  CInternalData data(*setup, *motion);
  parameters = data.BuildDefaultParameters();
}

CONTOURING_EXPORT int TranslateMotionSequence(CQX_Setup* setup, CQX_Motion* motion,
                                              CString& parameters, CString& code) {
  CInternalData data(*setup, *motion);
  // Each call works on a new record, and code is emptied first so that nothing from an earlier
  // translation remains in it.
  code.Empty();
  CString errors;
  // A refused text ends here with the reading's messages in code; the points are checked only once
  // the whole record has been read.
  if (data.ReadParameters(parameters, errors) == 0) {
    code = errors;
    return 0;
  }
  // The check and the code are one pass over the points; a list that fails gives its message.
  int index = 0;
  errors = data.CheckAndGenerateCode(index, code);
  if (!errors.IsEmpty()) {
    code = errors;
    return 0;
  }
  return 1;
}

CONTOURING_EXPORT int EditMotionSequence(CQX_Setup* setup, CQX_Motion* motion,
                                         CString& parameters) {
  CEditorDlg dialog(*setup, *motion, parameters, nullptr);
  // Any way of closing the dialog other than IDOK counts as not confirmed and gives 0.
  return dialog.DoModal() == IDOK ? 1 : 0;
}
