// A user-interface backend without a display, driven by a script of user actions.
#pragma once

#include <ostream>
#include <vector>

#include "framework/script_playback.h"
#include "framework/ui_backend.h"

namespace contour {

// A backend without a display: it runs dialogs from a script of user actions and prints what a
// user would see (message boxes, ignored actions, dumps of the dialog's state) to out.
class FRAMEWORK_API CHeadlessBackend : public IUiBackend {
 public:
  CHeadlessBackend(std::vector<ScriptAction> actions, std::ostream& out);

  void RunModal(CDialog& dialog) override;
  int MessageBox(CWnd* owner, const CString& text, UINT type) override;
  bool OpenFile(CWnd* owner, const CString& filter, DWORD flags, CString& path) override;
  void Invalidate(CWnd& window) override;
  void FocusChanged(CWnd& window) override;

 protected:
  // Called after each action has been applied to the dialog, for a check of its state.
  virtual void OnActionApplied(CDialog& dialog);

 private:
  ScriptPlayback m_Playback;
};

}  // namespace contour
