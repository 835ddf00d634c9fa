// The user-interface backend that dialogs run through, and the message box.
#pragma once

#include "framework/cstring.h"
#include "framework/export.h"
#include "framework/win_types.h"

class CDialog;
class CWnd;

namespace contour {

// What the dialogs need of a user interface: running a dialog modally, message boxes, the
// open-file dialog, and being told when a window's state changed. Dialog logic never talks to
// a backend directly; the framework's classes do.
class FRAMEWORK_API IUiBackend {
 public:
  virtual ~IUiBackend();

  // Runs the dialog modally: shows it (dialog.StartModal() creates its controls and runs its
  // initialisation), passes the user's input to it until it ends, then hides it.
  virtual void RunModal(CDialog& dialog) = 0;
  // Shows a message box and returns the button that closed it (IDOK).
  virtual int MessageBox(CWnd* owner, const CString& text, UINT type) = 0;
  // Asks for a file to open. filter is "Name|pattern|...||"; returns whether the user chose
  // one, and its full path in path.
  virtual bool OpenFile(CWnd* owner, const CString& filter, DWORD flags, CString& path) = 0;
  // Tells that a window's state changed and that it is to be painted again.
  virtual void Invalidate(CWnd& window) = 0;
  // Tells that a window got the keyboard focus.
  virtual void FocusChanged(CWnd& window) = 0;
};

// Makes the backend the one that dialogs use, or none (null). Not owned.
FRAMEWORK_API void SetUiBackend(IUiBackend* backend);
// Returns the backend in use, or null.
FRAMEWORK_API IUiBackend* GetUiBackend();

}  // namespace contour

// Shows a message box with an OK button through the backend; returns IDOK, or IDOK at once
// when there is no backend.
FRAMEWORK_API int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpContext = 0);
