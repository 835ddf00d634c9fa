// The editor's message map, its opening, its commands and its OK.
#include "editor/editor_dlg.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "res/editor_controls.h"

#include "framework/fixed_text.h"
#include "framework/ui_backend.h"

namespace {

constexpr const char* kNoType = "Choose a contouring type before you confirm the motion.";

CString OutsideLimitsMessage(const CQX_ArrayParameter& parameter, int point, const char* what) {
  std::string text = "Point " + std::to_string(point) + ": the " + what + " ";
  contour::AppendShortest(text, parameter.GetValue(point));
  text += " lies outside the limits ";
  contour::AppendShortest(text, parameter.GetMin());
  text += " to ";
  contour::AppendShortest(text, parameter.GetMax());
  text += " " + parameter.GetSelectedUnit().Str() + ".";
  return CString(std::move(text));
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CEditorDlg, CQX_EditMotionDlg)
  ON_BN_CLICKED(IDC_PREVIOUS_POINT, OnPrevPoint)
  ON_BN_CLICKED(IDC_NEXT_POINT, OnNextPoint)
  ON_BN_CLICKED(IDC_REMOVE_POINT, OnRemovePoint)
  ON_BN_CLICKED(IDC_UPDATE_POINT, OnUpdatePoint)
  ON_BN_CLICKED(IDC_INSERT_POINT, OnInsertPoint)
  ON_BN_CLICKED(IDC_IMPORT_FROM_FILE, OnImportFromFile)
  ON_EN_KILLFOCUS(IDC_TIME_EDIT, OnKillFocusPointEdit)
  ON_EN_KILLFOCUS(IDC_REFERENCE_EDIT, OnKillFocusPointEdit)
  ON_BN_CLICKED(IDC_TYPE_POSITION, OnTypePosition)
  ON_BN_CLICKED(IDC_TYPE_SPEED, OnTypeSpeed)
  ON_BN_CLICKED(IDC_TYPE_TORQUE, OnTypeTorque)
  ON_BN_CLICKED(IDC_TYPE_VOLTAGE, OnTypeVoltage)
  ON_CBN_SELENDOK(IDC_TIME_UNITS, OnTimeUnitChanged)
  ON_CBN_SELENDOK(IDC_REFERENCE_UNITS, OnReferenceUnitChanged)
  ON_BN_CLICKED(IDC_CHANGE_EVENT, OnChangeEvent)
  ON_BN_CLICKED(IDC_EDIT_EVENT, OnEditEvent)
  ON_MESSAGE(WM_GRAPHPOINTMOVED, OnGraphPointMoved)
END_MESSAGE_MAP()
// clang-format on

BOOL CEditorDlg::OnInitDialog() {
  bool available[4];
  for (int type = 0; type < 4; ++type) {
    available[type] =
        contour::IsTypeAvailable(*m_Data.m_pSetup, static_cast<contour::ContouringType>(type));
  }
  if (contour::IsContouringType(m_Data.m_nType) && !available[m_Data.m_nType]) {
    m_Data.m_nType = contour::CONTOURING_NONE;
  }
  m_nCurPoint = 0;
  SetUpGraph();
  if (m_Data.m_Time.GetValuesCount() == 0 ||
      m_Data.m_Time.GetValuesCount() != m_Data.m_Reference.GetValuesCount()) {
    m_Data.ResetPoints();
  }
  CQX_EditMotionDlg::OnInitDialog();
  EnableChild(IDC_TYPE_POSITION, available[contour::CONTOURING_POSITION]);
  EnableChild(IDC_TYPE_SPEED, available[contour::CONTOURING_SPEED]);
  EnableChild(IDC_TYPE_TORQUE, available[contour::CONTOURING_TORQUE]);
  EnableChild(IDC_TYPE_VOLTAGE, available[contour::CONTOURING_VOLTAGE]);
  FocusTimeEdit();
  m_Graph.SubclassDlgItem(IDC_GRAPH, this, &m_Filter);
  FitGraph();
  return FALSE;
}

void CEditorDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (focus == GetDlgItem(IDC_REFERENCE_EDIT)) {
    OnInsertPoint();
    return;
  }
  if (focus == GetDlgItem(IDC_TIME_EDIT)) {
    FocusReferenceEdit();
    return;
  }
  m_bInOnOK = 1;
  UpdateData(TRUE);
  // A record without a type would be written with a type that reading refuses; the user is
  // asked to choose one first.
  if (!contour::IsContouringType(m_Data.m_nType)) {
    AfxMessageBox(CString(kNoType), MB_OK, 0);
    m_bInOnOK = 0;
    return;
  }
  // A dragged reference is kept as dragged, even beyond its limits; written so, the text would
  // not read back, and the points would be lost. OK shows the point instead.
  for (const auto& [parameter, what] :
       {std::pair<const CQX_ArrayParameter*, const char*>{&m_Data.m_Time, "time"},
        std::pair<const CQX_ArrayParameter*, const char*>{&m_Data.m_Reference, "reference"}}) {
    const int point = parameter->FindValueOutsideLimits();
    if (point >= 0) {
      m_nCurPoint = point;
      AfxMessageBox(OutsideLimitsMessage(*parameter, point, what), MB_OK, 0);
      RefreshGraph();
      m_bInOnOK = 0;
      return;
    }
  }
  const CString message = m_Data.CheckPoints(m_nCurPoint);
  if (message.IsEmpty()) {
    // The text is written aside first: should memory run out while it is built, the dialog
    // stays open with its points and the caller's text is untouched.
    CString written;
    GetInternalData()->WriteParameters(written);
    m_pParameters->Str().swap(written.Str());
    EndDialog(IDOK);
  } else {
    AfxMessageBox(message, MB_OK, 0);
    RefreshGraph();
  }
  m_bInOnOK = 0;
}

void CEditorDlg::ChangeType(int type) {
  UpdateData(TRUE);
  m_Data.m_nType = type;
  m_Data.ResetPoints();
  m_nCurPoint = 0;
  FitGraph();
}

void CEditorDlg::OnTypePosition() {
  ChangeType(contour::CONTOURING_POSITION);
}

void CEditorDlg::OnTypeSpeed() {
  ChangeType(contour::CONTOURING_SPEED);
}

void CEditorDlg::OnTypeTorque() {
  ChangeType(contour::CONTOURING_TORQUE);
}

void CEditorDlg::OnTypeVoltage() {
  ChangeType(contour::CONTOURING_VOLTAGE);
}

void CEditorDlg::OnTimeUnitChanged() {
  ChangeParameterUnit(m_Data.m_Time, m_nCurPoint, IDC_TIME_EDIT, IDC_TIME_UNITS);
  FitGraph();
}

void CEditorDlg::OnReferenceUnitChanged() {
  ChangeParameterUnit(m_Data.m_Reference, m_nCurPoint, IDC_REFERENCE_EDIT, IDC_REFERENCE_UNITS);
  FitGraph();
}

void CEditorDlg::OnChangeEvent() {
  UpdateData(TRUE);
  if (m_Data.m_Event.ChangeType(0) != 0) {
    UpdateData(FALSE);
  }
}

void CEditorDlg::OnEditEvent() {
  UpdateData(TRUE);
  if (m_Data.m_Event.Edit() != 0) {
    UpdateData(FALSE);
  }
}

void CEditorDlg::OnKillFocusPointEdit() {}

void CEditorDlg::OnOutOfMemory() {
  m_bInOnOK = 0;
  // Each action grows the two arrays only at their ends or after reserving room in both, so a
  // failure between them leaves the longer one with extra values at its end.
  const int count = std::min(m_Data.m_Time.GetValuesCount(), m_Data.m_Reference.GetValuesCount());
  m_Data.m_Time.SetValuesCount(count);
  m_Data.m_Reference.SetValuesCount(count);
  try {
    if (count == 0) {
      m_Data.m_Time.InsertValueAt(0, 0);
      m_Data.m_Reference.InsertValueAt(0, 0);
    }
  } catch (const std::bad_alloc&) {
    m_Data.m_Time.SetValuesCount(0);
    m_Data.m_Reference.SetValuesCount(0);
  }
  if (m_nCurPoint < 0 || m_nCurPoint >= m_Data.m_Time.GetValuesCount()) {
    m_nCurPoint = 0;
  }
  CQX_EditMotionDlg::OnOutOfMemory();
  try {
    RefreshGraph();
  } catch (const std::bad_alloc&) {
    // The graph shows what it showed before; the points themselves are whole.
  }
}
