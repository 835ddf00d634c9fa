// A user-interface backend without a display, driven by a script of user actions.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "framework/ui_backend.h"

namespace contour {

// One user action of a script.
struct ScriptAction {
  enum Kind {
    kClick,
    kType,
    kFocus,
    kEnter,
    kEscape,
    kSelect,
    kDrag,
    kGraphMessage,
    kOpenFile,
    kDump,
    // The actions below need the editor window: they act on what it draws.
    kMousePress,
    kMouseMove,
    kMouseRelease,
    kMouseDoubleClick,
    kMouseWheel,
    kView
  };
  Kind m_nKind = kDump;
  int m_nID = 0;
  std::string m_strText;
  double m_dX = 0;
  double m_dY = 0;
  long long m_nValue = 0;
  // The script line it came from and its text, for messages.
  int m_nLine = 0;
  std::string m_strLine;
};

// Returns whether the action acts on what the window draws, so that only a window plays it.
inline bool NeedsWindow(const ScriptAction& action) {
  return action.m_nKind >= ScriptAction::kMousePress;
}

// Reads a script: one action a line, "#" starts a comment. Returns an empty string on success,
// else a message naming the line and the cause.
FRAMEWORK_API std::string ParseScript(const std::string& text, std::vector<ScriptAction>& actions);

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
  void Apply(const ScriptAction& action, CDialog& dialog);

  std::deque<ScriptAction> m_Actions;
  std::ostream& m_Out;
  std::deque<std::string> m_FileAnswers;
};

}  // namespace contour
