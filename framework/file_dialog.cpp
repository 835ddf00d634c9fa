// The open-file dialog, run through the user-interface backend.
#include "framework/file_dialog.h"

#include "framework/ui_backend.h"
#include "framework/window_styles.h"

// Hands the filter, flags and parent kept at construction to the current backend, which supplies
// the path.
CFileDialog::CFileDialog(BOOL /*open*/, const char* /*defaultExtension*/, const char* /*fileName*/,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_dwFlags(flags), m_strFilter(filter), m_pParent(parent) {}

INT_PTR CFileDialog::DoModal() {
  contour::IUiBackend* backend = contour::GetUiBackend();
  // Having no backend counts as a cancel, so callers need no separate check for it.
  if (backend == nullptr || !backend->OpenFile(m_pParent, m_strFilter, m_dwFlags, m_strPath)) {
    return IDCANCEL;
  }
  return IDOK;
}
