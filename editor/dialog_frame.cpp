#include "editor/editor_dlg.h"
#include "res/dialog_template.h"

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
  const bool relative = IsRelativeType(m_Data.m_nType);
  if (pDX->m_bSaveAndValidate) {
    if (relative) {
      if (GetChildCheck(1019) != 0) {
        m_Data.m_nStartPoint = 0;
      } else if (GetChildCheck(1020) != 0) {
        m_Data.m_nStartPoint = 1;
      }
    }
    if (GetChildCheck(1011) != 0) {
      m_Data.m_nExecute = 0;
    } else if (GetChildCheck(1012) != 0) {
      m_Data.m_nExecute = 1;
    }
    return;
  }
  SetChildCheck(1004, m_Data.m_nType == CONTOURING_POSITION);
  SetChildCheck(1005, m_Data.m_nType == CONTOURING_SPEED);
  SetChildCheck(1006, m_Data.m_nType == CONTOURING_TORQUE);
  SetChildCheck(1007, m_Data.m_nType == CONTOURING_VOLTAGE);
  ShowParameter(m_Data.m_Time, m_nCurPoint, 1009, 1017, 1, 1);
  ShowParameter(m_Data.m_Reference, m_nCurPoint, 1010, 1018, 1, 1);
  const int count = m_Data.m_Time.GetValuesCount();
  EnableChild(1013, m_nCurPoint > 0);
  EnableChild(1014, m_nCurPoint < count - 1);
  EnableChild(1000, m_nCurPoint > 0);
  ShowChild(1015, relative);
  EnableChild(1019, relative);
  SetChildCheck(1019, relative && m_Data.m_nStartPoint == 0);
  EnableChild(1020, relative);
  SetChildCheck(1020, relative && m_Data.m_nStartPoint == 1);
  CheckRadioButton(1011, 1012, 1011 + m_Data.m_nExecute);
  const bool onEvent = m_Data.m_nExecute == 1;
  EnableChild(1503, onEvent);
  EnableChild(1504, onEvent && m_Data.m_Event.IsEditable() != 0);
  SetChildText(1505, onEvent ? m_Data.m_Event.GetDescription(0) : CString(""));
}

BOOL CEditorDlg::ShowCurrentPoint() {
  const int count = m_Data.m_Time.GetValuesCount();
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

void CEditorDlg::FocusTimeEdit() { FocusEdit(1009); }

void CEditorDlg::FocusReferenceEdit() { FocusEdit(1010); }
