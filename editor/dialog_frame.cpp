// The editor dialog's frame: its construction, the exchange with its controls and the focus.
#include "editor/editor_dlg.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"

// Fills the record from the parameter text and then keeps the dialog's controls and that record in
// step. DoDataExchange works in both directions: a save takes the start point and the execute mode
// from the buttons, while a load fills the controls from the record and the current point.
// ShowCurrentPoint puts the index in range before it starts a load, so the point shown exists as
// long as the list is not empty.
CEditorDlg::CEditorDlg(CQX_Setup& setup, CQX_Motion& motion, CString& parameters, CWnd* pParent)
    : CQX_EditMotionDlg(setup, motion, parameters, IDD_CONTOURING, pParent),
      m_Data(setup, motion),
      m_nCurPoint(0),
      m_Graph(1, 0),
      m_Filter(nullptr, nullptr, nullptr, nullptr) {
  CString errors;
  m_Data.ReadParameters(parameters, errors);
  m_nCurPoint = 0;
}

CEditorDlg::~CEditorDlg() = default;

void CEditorDlg::DoDataExchange(CDataExchange* pDX) {
  CQX_EditMotionDlg::DoDataExchange(pDX);
  const bool relative = contour::IsRelativeType(m_Data.m_nType);
  if (pDX->m_bSaveAndValidate) {
    // For other types the load below disables and clears both buttons, so the stored start point
    // is left alone.
    if (relative) {
      if (GetChildCheck(IDC_START_FROM_REFERENCES) != 0) {
        m_Data.m_nStartPoint = 0;
      } else if (GetChildCheck(IDC_START_FROM_ACTUAL_VALUES) != 0) {
        m_Data.m_nStartPoint = 1;
      }
    }
    if (GetChildCheck(IDC_EXECUTE_IMMEDIATE) != 0) {
      m_Data.m_nExecute = 0;
    } else if (GetChildCheck(IDC_EXECUTE_ON_EVENT) != 0) {
      m_Data.m_nExecute = 1;
    }
    // The point edits are not read here; ReadTimeEdit and ReadReferenceEdit parse them when an
    // action needs their values.
    return;
  }
  SetChildCheck(IDC_TYPE_POSITION, m_Data.m_nType == contour::CONTOURING_POSITION);
  SetChildCheck(IDC_TYPE_SPEED, m_Data.m_nType == contour::CONTOURING_SPEED);
  SetChildCheck(IDC_TYPE_TORQUE, m_Data.m_nType == contour::CONTOURING_TORQUE);
  SetChildCheck(IDC_TYPE_VOLTAGE, m_Data.m_nType == contour::CONTOURING_VOLTAGE);
  ShowParameter(m_Data.m_Time, m_nCurPoint, IDC_TIME_EDIT, IDC_TIME_UNITS, 1, 1);
  ShowParameter(m_Data.m_Reference, m_nCurPoint, IDC_REFERENCE_EDIT, IDC_REFERENCE_UNITS, 1, 1);
  const int count = m_Data.m_Time.GetValuesCount();
  EnableChild(IDC_PREVIOUS_POINT, m_nCurPoint > 0);
  // With three points, Next is off at index 2, and Previous and Remove are off at index 0.
  EnableChild(IDC_NEXT_POINT, m_nCurPoint < count - 1);
  EnableChild(IDC_REMOVE_POINT, m_nCurPoint > 0);
  ShowChild(IDC_RELATIVE_CAPTION, relative);
  EnableChild(IDC_START_FROM_REFERENCES, relative);
  SetChildCheck(IDC_START_FROM_REFERENCES, relative && m_Data.m_nStartPoint == 0);
  EnableChild(IDC_START_FROM_ACTUAL_VALUES, relative);
  SetChildCheck(IDC_START_FROM_ACTUAL_VALUES, relative && m_Data.m_nStartPoint == 1);
  // The mode serves as an offset from the first button, so the two ids must be consecutive and the
  // mode 0 or 1.
  CheckRadioButton(IDC_EXECUTE_IMMEDIATE, IDC_EXECUTE_ON_EVENT,
                   IDC_EXECUTE_IMMEDIATE + m_Data.m_nExecute);
  const bool onEvent = m_Data.m_nExecute == 1;
  EnableChild(IDC_CHANGE_EVENT, onEvent);
  EnableChild(IDC_EDIT_EVENT, onEvent && m_Data.m_Event.IsEditable() != 0);
  SetChildText(IDC_EVENT_DESCRIPTION, onEvent ? m_Data.m_Event.GetDescription(0) : CString(""));
}

BOOL CEditorDlg::ShowCurrentPoint() {
  const int count = m_Data.m_Time.GetValuesCount();
  // With three points an index of 5 becomes 2. An empty list would give -1, an index that
  // OnUpdatePoint and OnRemovePoint do not act on.
  if (m_nCurPoint >= count) {
    m_nCurPoint = count - 1;
  } else if (m_nCurPoint < 0) {
    m_nCurPoint = 0;
  }
  return UpdateData(FALSE);
}

void CEditorDlg::FocusEdit(int editId) {
  CWnd* edit = GetDlgItem(editId);
  if (edit == nullptr) {
    return;
  }
  edit->SetFocus();
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

void CEditorDlg::GetPointEditIds(int& timeEdit, int& referenceEdit) const {
  timeEdit = IDC_TIME_EDIT;
  referenceEdit = IDC_REFERENCE_EDIT;
}

void CEditorDlg::FocusTimeEdit() {
  FocusEdit(IDC_TIME_EDIT);
}

void CEditorDlg::FocusReferenceEdit() {
  FocusEdit(IDC_REFERENCE_EDIT);
}
