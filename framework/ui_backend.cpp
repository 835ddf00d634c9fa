// The user-interface backend that dialogs run through, and the message box that uses it.
#include "framework/ui_backend.h"

#include "framework/window_styles.h"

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

int AfxMessageBox(const CString& text, UINT type, UINT /*helpContext*/) {
  if (g_pBackend == nullptr) {
    return IDOK;
  }
  return g_pBackend->MessageBox(nullptr, text, type);
}
