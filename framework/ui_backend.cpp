// The user-interface backend that dialogs run through, and the message box that uses it.
#include "framework/ui_backend.h"

#include "framework/window_styles.h"

namespace contour {

namespace {

IUiBackend* g_pBackend = nullptr;

}  // namespace

IUiBackend::~IUiBackend() = default;

void SetUiBackend(IUiBackend* backend) {
  g_pBackend = backend;
}

IUiBackend* GetUiBackend() {
  return g_pBackend;
}

}  // namespace contour

int AfxMessageBox(const CString& text, UINT type, UINT /*helpContext*/) {
  contour::IUiBackend* backend = contour::GetUiBackend();
  if (backend == nullptr) {
    return IDOK;
  }
  return backend->MessageBox(nullptr, text, type);
}
