// The headless backend: dialogs run from a script of user actions, with a transcript.
#include "framework/headless_backend.h"

#include <new>
#include <string>
#include <utility>

#include "framework/dialog.h"
#include "framework/window_styles.h"

namespace contour {

namespace {

// Carries out the user's input on the dialog's controls directly, as there are no widgets.
class ControlHands final : public ScriptHands {
 public:
  bool Click(CDialog& dialog, int id) override { return dialog.ClickControl(id); }

  bool Focus(CDialog& dialog, int id) override {
    CWnd* control = dialog.GetDlgItem(id);
    if (!Usable(control)) {
      return false;
    }
    control->SetFocus();
    return true;
  }

  bool Type(CDialog& dialog, int id, const std::string& text) override {
    CWnd* control = dialog.GetDlgItem(id);
    if (!Usable(control) || !control->IsEdit()) {
      return false;
    }
    control->SetFocus();
    control->SetWindowText(CString(text));
    return true;
  }

  bool Select(CDialog& dialog, int id, const std::string& text) override {
    CWnd* control = dialog.GetDlgItem(id);
    int item = -1;
    if (Usable(control) && control->IsComboBox()) {
      for (int i = 0; i < control->GetCount(); ++i) {
        if (control->GetLBText(i) == text.c_str()) {
          item = i;
          break;
        }
      }
    }
    if (item < 0) {
      return false;
    }
    control->SetFocus();
    control->SetCurSel(item);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), CBN_SELENDOK), 0);
    return true;
  }

  void Enter(CDialog& dialog) override {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  void Escape(CDialog& dialog) override {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }

  // The program refuses a script with window actions before a headless run; a backend given
  // one anyway says that it did not play it.
  bool PlayInWindow(CDialog& /*dialog*/, const ScriptAction& /*action*/,
                    std::ostream& /*transcript*/) override {
    return false;
  }

 private:
  // Returns whether the user can reach control: it exists, is enabled and is shown.
  static bool Usable(CWnd* control) {
    return control != nullptr && control->IsWindowEnabled() && control->IsWindowVisible();
  }
};

}  // namespace

CHeadlessBackend::CHeadlessBackend(std::vector<ScriptAction> actions, std::ostream& out)
    : m_Playback(std::move(actions), out) {}

void CHeadlessBackend::RunModal(CDialog& dialog) {
  ControlHands hands;
  dialog.StartModal();
  while (!dialog.IsEnded()) {
    if (!m_Playback.HasActions()) {
      // The script ended with the dialog open: the user closes it.
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    }
    // The action is taken off the script before it runs, so that one that fails is not played
    // again. One that runs out of memory outside a message (typing, a drag, a dump) is reported
    // as one inside a message is, and the script goes on.
    const ScriptAction action = m_Playback.TakeNext();
    try {
      m_Playback.Play(action, dialog, hands);
    } catch (const std::bad_alloc&) {
      dialog.OnOutOfMemory();
    }
    OnActionApplied(dialog);
  }
}

void CHeadlessBackend::OnActionApplied(CDialog& /*dialog*/) {}

int CHeadlessBackend::MessageBox(CWnd* /*owner*/, const CString& text, UINT /*type*/) {
  m_Playback.PrintMessage(text.View());
  return IDOK;
}

bool CHeadlessBackend::OpenFile(CWnd* /*owner*/, const CString& /*filter*/, DWORD /*flags*/,
                                CString& path) {
  // The answer is the one that the script gave before the click, or a cancel.
  std::string answer;
  if (!m_Playback.TakeFileAnswer(answer)) {
    return false;
  }
  path = CString(answer);
  return true;
}

void CHeadlessBackend::Invalidate(CWnd& /*window*/) {}

void CHeadlessBackend::FocusChanged(CWnd& /*window*/) {}

}  // namespace contour
