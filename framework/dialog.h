// The framework's dialog class and the data exchange with its controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/window_styles.h"
#include "framework/wnd.h"

class CDialog;

// The direction of one data exchange between a dialog's controls and its data.
class FRAMEWORK_API CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // TRUE: controls to data; FALSE: data to controls.
  BOOL m_bSaveAndValidate;
  CDialog* m_pDlgWnd;
};

// A dialog built from a registered template: its controls by id, in template order, with their
// state; data exchange; and the modal run through the user-interface backend.
class FRAMEWORK_API CDialog : public CWnd {
 public:
  CDialog(UINT templateId, CWnd* parent);
  ~CDialog() override;

  // Runs the dialog modally; returns IDOK or IDCANCEL, or -1 when it cannot open (no template,
  // no backend).
  virtual INT_PTR DoModal();
  // Ends the modal run with the result, once the current handler has returned.
  void EndDialog(int result);
  // Exchanges data: controls to data when save is TRUE, else data to controls. Returns TRUE.
  BOOL UpdateData(BOOL save = TRUE);
  // Checks radio button check and clears the other buttons from first to last.
  void CheckRadioButton(int first, int last, int check);
  CWnd* GetDlgItem(int id) const override;

  // Returns the template the dialog runs on, or null before DoModal found it.
  const contour::DialogTemplate* GetTemplate() const { return m_pTemplate; }
  // Returns the controls in template order (a subclassed control appears as its new window).
  const std::vector<CWnd*>& GetControls() const { return m_Controls; }
  // Creates the controls and runs the initialisation; called by the backend's RunModal.
  void StartModal();
  // Returns whether EndDialog was called since StartModal.
  bool IsEnded() const { return m_bEnded; }
  // Clicks a control as the user does: a button takes the focus, an auto radio button checks
  // itself and clears the rest of its group, and the button notifies the dialog. Returns false,
  // doing nothing, for a control that is missing, disabled or hidden.
  bool ClickControl(int id);
  // Appends the dialog's state for a test run: one line a control, in template order.
  virtual void DumpState(std::string& out) const;

 protected:
  // Exchanges the dialog's data with its controls, in pDX's direction.
  virtual void DoDataExchange(CDataExchange* pDX);
  // Initialises the dialog: runs the exchange to the controls. Returns TRUE to have the focus
  // put on the first control that takes it.
  virtual BOOL OnInitDialog();
  // The OK command: takes the data from the controls and ends with IDOK.
  virtual void OnOK();
  // The Cancel command: ends with IDCANCEL.
  virtual void OnCancel();

  DECLARE_MESSAGE_MAP()

 protected:
  // Puts window in the place of the control id, with its template and state; false when the
  // dialog has no such control.
  bool ReplaceControl(int id, CWnd& window) override;

 private:
  UINT m_nTemplateId;
  const contour::DialogTemplate* m_pTemplate = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_OwnedControls;
  std::vector<CWnd*> m_Controls;
  bool m_bEnded = false;
  int m_nResult = -1;
};

namespace contour {

// Appends text in double quotes, with backslash escapes for quotes, backslashes and control
// bytes, so that a dump line never breaks.
FRAMEWORK_API void AppendQuoted(std::string& out, std::string_view text);

}  // namespace contour
