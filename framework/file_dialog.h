// The open-file dialog.
#pragma once

#include "framework/cstring.h"
#include "framework/win_types.h"

class CWnd;

// The open-file dialog: the user picks an existing file through the backend.
class FRAMEWORK_API CFileDialog {
 public:
  // open must be TRUE; the default extension and file name are unused; filter is
  // "Name|pattern|...||".
  CFileDialog(BOOL open, const char* defaultExtension, const char* fileName, DWORD flags,
              const char* filter, CWnd* parent);

  // Asks for the file; returns IDOK when the user chose one, else IDCANCEL.
  INT_PTR DoModal();
  // Returns the full path of the chosen file.
  CString GetPathName() const { return m_strPath; }

 private:
  DWORD m_dwFlags;
  CString m_strFilter;
  CWnd* m_pParent;
  CString m_strPath;
};
