// The framework's window class: a dialog or one of its controls.
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/dialog_template.h"
#include "framework/message_map.h"
#include "framework/plot_view.h"

// A window: a dialog or one of its controls. Controls keep their state here (text, check,
// enabled, visible, an edit's selection, a combo's items and choice), so that dialog logic runs
// the same with any user-interface backend, or with none.
class FRAMEWORK_API CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Returns the control's id (-1 for a control that none addresses).
  int GetDlgCtrlID() const { return m_nID; }
  CWnd* GetParent() const { return m_pParent; }
  // Returns the child control with that id, or null.
  virtual CWnd* GetDlgItem(int id) const;
  // Returns the template item the control was created from, or null.
  const contour::DialogItemTemplate* GetItemTemplate() const { return m_pItem; }
  // Returns whether the window exists: a dialog while it runs, a control while its dialog runs.
  bool IsCreated() const { return m_bCreated; }

  void SetWindowText(const CString& text);
  // Takes the text that the user typed into an edit, with the caret after it. The backend that
  // reports it shows it already, so the window is not painted again.
  void SetTextFromUser(const CString& text);
  CString GetWindowText() const { return m_strText; }
  void EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const { return m_bEnabled ? TRUE : FALSE; }
  // Shows (nonzero) or hides (0) the window.
  void ShowWindow(int show);
  BOOL IsWindowVisible() const { return m_bVisible ? TRUE : FALSE; }
  // A button's check state: 1 checked, 0 not.
  void SetCheck(int check);
  int GetCheck() const { return m_nCheck; }

  // A combo box's list.
  void ResetContent();
  int AddString(const CString& text);
  int GetCount() const { return static_cast<int>(m_Items.size()); }
  int GetCurSel() const { return m_nCurSel; }
  void SetCurSel(int index);
  CString GetLBText(int index) const;

  // An edit's selection, as start and end offsets into its text.
  int GetSelectionStart() const { return m_nSelStart; }
  int GetSelectionEnd() const { return m_nSelEnd; }

  // Gives the window the keyboard focus. The window that loses it, if it is an edit, notifies
  // its parent with EN_KILLFOCUS. Returns the window that had the focus.
  CWnd* SetFocus();
  // Returns the window with the keyboard focus, or null.
  static CWnd* GetFocus();

  // Sends a message to the window and returns its result.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Asks the backend to paint the window again from its state.
  void Invalidate();

  // Returns whether the window is a button of the auto radio kind.
  bool IsAutoRadio() const;
  // Returns whether the window is an edit control.
  bool IsEdit() const;
  // Returns whether the window is a combo box.
  bool IsComboBox() const;
  // Returns whether the window is a button (not a group box).
  bool IsButton() const;

  // Takes a point that the user dragged to (x, y) in a window that plots points; false for a
  // window that has no such point.
  virtual bool OnUserDrag(int index, double x, double y);
  // Fills view with what the window plots; false for a window that plots nothing.
  virtual bool GetPlotView(contour::PlotView& view) const;
  // Sends the window's own notification about a point to its parent, with lParam as given;
  // false for a window that sends none.
  virtual bool SendPointNotification(LPARAM lParam);
  // Called when memory runs out while a message or a user action is handled, in place of letting
  // the failure end the program: reports it to the user and puts the window back in a usable
  // state. A child passes it to its parent, which knows the state to mend.
  virtual void OnOutOfMemory();

  // Makes this object the window of the dialog's control id, keeping the control's place,
  // template and state. Returns FALSE when the dialog has no such control.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // Makes the object the control of an item of a running dialog; called by that dialog.
  void CreateAsControl(const contour::DialogItemTemplate& item, CWnd* parent);
  // Ends the window's life as a created window; its state is kept until it is created again.
  void DestroyAsWindow();
  // Takes over the place of a created control in its dialog: its template, id, parent, text,
  // enabled and visible state. Called by the dialog that puts this window in its place.
  void TakePlaceOf(const CWnd& control);

 protected:
  // Handles a message: WM_COMMAND goes to OnCommand, the rest through the message map.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Handles a command or notification: routes it through the message map.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  // Puts window in the place of the child control id; false for a window that has no
  // children, as this one.
  virtual bool ReplaceControl(int id, CWnd& window);

  int m_nID = -1;
  CWnd* m_pParent = nullptr;
  const contour::DialogItemTemplate* m_pItem = nullptr;
  bool m_bCreated = false;
  CString m_strText;
  bool m_bEnabled = true;
  bool m_bVisible = true;
  int m_nCheck = 0;
  std::vector<CString> m_Items;
  int m_nCurSel = -1;
  int m_nSelStart = 0;
  int m_nSelEnd = 0;
};
