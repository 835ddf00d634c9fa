// The base of motion editor dialogs.
#pragma once

#include <map>

#include "framework/dialog.h"
#include "host/array_parameter.h"
#include "host/edit_motion_internal_data.h"
#include "host/export.h"

class CQX_Setup;
class CQX_Motion;

// The base of motion editor dialogs: it keeps the parameter text and offers the child control
// operations and the display of array parameters.
class HOST_API CQX_EditMotionDlg : public CDialog {
 public:
  CQX_EditMotionDlg(CQX_Setup& setup, CQX_Motion& motion, CString& parameters, UINT templateId,
                    CWnd* parent);
  ~CQX_EditMotionDlg() override;

  // Returns the dialog's record.
  virtual CQX_EditMotionInternalData* GetInternalData() = 0;

  // The dump of a test run: the point shown, the points and curves, the mark, the axis names,
  // the focus and the controls.
  void DumpState(std::string& out) const override;

  // The parameter text the dialog edits.
  CString* m_pParameters;
  // 1 while the OK command runs.
  int m_bInOnOK = 0;

 protected:
  void EnableChild(int id, BOOL enable);
  void ShowChild(int id, BOOL show);
  CString GetChildText(int id);
  void SetChildText(int id, const CString& text);
  // Returns nonzero when the button is checked.
  int GetChildCheck(int id);
  void SetChildCheck(int id, BOOL check);
  // Shows value index of the parameter in the edit, in its selected unit, with its units in the
  // combo and the selected one chosen. The two flags are unused here.
  void ShowParameter(const CQX_ArrayParameter& parameter, int index, int editId, int comboId,
                     int showUnits, int enable);
  // Makes the unit chosen in the combo the parameter's selected unit and shows value index in it.
  void ChangeParameterUnit(CQX_ArrayParameter& parameter, int index, int editId, int comboId);

  // Sees every command first. A click on an auto radio button that the dialog has no handler
  // for is carried into the record (an exchange from the controls) and the controls are filled
  // again, so that what depends on the radio follows it at once.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Gives the ids of the edits that show the current point's time and reference, which the dump
  // reports; -1 for each, as here, in a dialog without such edits.
  virtual void GetPointEditIds(int& timeEdit, int& referenceEdit) const;

  DECLARE_MESSAGE_MAP()

 private:
  // What each edit showed last: the parameter and the index, for the dump.
  std::map<int, std::pair<const CQX_ArrayParameter*, int>> m_Shown;
};
