// The base of motion editor dialogs: child control operations, parameter display and the dump.
#include "host/edit_motion_dlg.h"

#include <algorithm>

#include "framework/fixed_text.h"
#include "host/graph_kit.h"

// Gives motion editor dialogs their access to child controls by id, shows array parameters in an
// edit with a unit combo, and writes the dialog's state as text. ShowParameter notes in m_Shown
// which parameter and index each edit displays, and DumpState looks them up again through the ids
// from GetPointEditIds. Those notes are bare pointers, so a parameter that was shown must stay
// alive for as long as the dialog may be dumped. The helpers that take an id do nothing, or return
// an empty text or 0, when the dialog has no such control.
BEGIN_MESSAGE_MAP(CQX_EditMotionDlg, CDialog)
END_MESSAGE_MAP()

CQX_EditMotionDlg::CQX_EditMotionDlg(CQX_Setup& /*setup*/, CQX_Motion& /*motion*/,
                                     CString& parameters, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_pParameters(&parameters) {}

CQX_EditMotionDlg::~CQX_EditMotionDlg() = default;

void CQX_EditMotionDlg::EnableChild(int id, BOOL enable) {
  if (CWnd* child = GetDlgItem(id)) {
    child->EnableWindow(enable);
  }
}

void CQX_EditMotionDlg::ShowChild(int id, BOOL show) {
  if (CWnd* child = GetDlgItem(id)) {
    child->ShowWindow(show);
  }
}

CString CQX_EditMotionDlg::GetChildText(int id) {
  CWnd* child = GetDlgItem(id);
  return child ? child->GetWindowText() : CString();
}

void CQX_EditMotionDlg::SetChildText(int id, const CString& text) {
  if (CWnd* child = GetDlgItem(id)) {
    child->SetWindowText(text);
  }
}

int CQX_EditMotionDlg::GetChildCheck(int id) {
  CWnd* child = GetDlgItem(id);
  return child ? child->GetCheck() : 0;
}

void CQX_EditMotionDlg::SetChildCheck(int id, BOOL check) {
  if (CWnd* child = GetDlgItem(id)) {
    child->SetCheck(check ? 1 : 0);
  }
}

void CQX_EditMotionDlg::ShowParameter(const CQX_ArrayParameter& parameter, int index, int editId,
                                      int comboId, int /*showUnits*/, int /*enable*/) {
  // Noted before the edit is looked up, so the dump reports the index even when the edit is absent
  // or blank.
  m_Shown[editId] = {&parameter, index};
  if (CWnd* edit = GetDlgItem(editId)) {
    // An index outside the list, such as 0 in an empty list, blanks the edit instead of asking for
    // a value that is not there.
    const bool inList = index >= 0 && index < parameter.GetValuesCount();
    edit->SetWindowText(inList ? parameter.PrintValue(index) : CString());
  }
  if (CWnd* combo = GetDlgItem(comboId)) {
    // Emptied first because each unit change comes through here again and would otherwise add the
    // units a second time.
    combo->ResetContent();
    for (const CQX_Unit& unit : parameter.GetVariable().GetUnits()) {
      combo->AddString(CString(unit.m_strName));
    }
    combo->SetCurSel(parameter.GetSelectedUnitIndex());
  }
}

void CQX_EditMotionDlg::ChangeParameterUnit(CQX_ArrayParameter& parameter, int index, int editId,
                                            int comboId) {
  if (CWnd* combo = GetDlgItem(comboId)) {
    // The combo was filled in the variable's unit order, so its position serves as the unit index.
    // The values are converted here, which is why the parameter must be shown again afterwards.
    parameter.SelectUnit(combo->GetCurSel());
  }
  ShowParameter(parameter, index, editId, comboId, 1, 1);
}

BOOL CQX_EditMotionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  CWnd* control = GetDlgItem(static_cast<int>(id));
  if (code == BN_CLICKED && control != nullptr && control->IsAutoRadio() &&
      !HasCommandHandler(id, code)) {
    // The order matters: filling the controls first would put the record's old choice back over
    // the click.
    UpdateData(TRUE);
    UpdateData(FALSE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CQX_EditMotionDlg::GetPointEditIds(int& timeEdit, int& referenceEdit) const {
  timeEdit = -1;
  referenceEdit = -1;
}

void CQX_EditMotionDlg::DumpState(std::string& out) const {
  auto shown = [this](int editId) -> std::pair<const CQX_ArrayParameter*, int> {
    const auto it = m_Shown.find(editId);
    // Uses find because the method is const and a lookup must not add an entry; an edit never
    // shown gives null and -1.
    return it == m_Shown.end() ? std::pair<const CQX_ArrayParameter*, int>{nullptr, -1}
                               : it->second;
  };
  // Writes each pair as " x,y" and ends the line, so the points (0, 1) and (2, 3) give " 0,1 2,3".
  // A count of 0 leaves only the line end.
  auto pairs = [&out](int count, auto x, auto y) {
    for (int i = 0; i < count; ++i) {
      out += ' ';
      contour::AppendShortest(out, x(i));
      out += ',';
      contour::AppendShortest(out, y(i));
    }
    out += '\n';
  };
  int timeEdit = -1;
  int referenceEdit = -1;
  GetPointEditIds(timeEdit, referenceEdit);
  const std::pair<const CQX_ArrayParameter*, int> shownTime = shown(timeEdit);
  const CQX_ArrayParameter* time = shownTime.first;
  const int current = shownTime.second;
  const CQX_ArrayParameter* reference = shown(referenceEdit).first;
  out += "current " + std::to_string(current) + "\n";
  out += "points";
  if (time != nullptr && reference != nullptr) {
    pairs(
        std::min(time->GetValuesCount(), reference->GetValuesCount()),
        [&](int i) { return time->GetValue(i); }, [&](int i) { return reference->GetValue(i); });
  } else {
    out += '\n';
  }
  const CGraphWindow* graph = nullptr;
  for (const CWnd* control : GetControls()) {
    // The assignment in the condition leaves graph null when the loop runs out, since the last
    // cast then failed.
    if ((graph = dynamic_cast<const CGraphWindow*>(control)) != nullptr) {
      break;
    }
  }
  // Null is handed down this chain, so a dialog without a graph still writes its curves, mark and
  // names lines.
  const CGraphFilter* filter = graph ? graph->GetFilter() : nullptr;
  const CCurveArray* curves = filter ? filter->m_pCurves : nullptr;
  const CCurve* xs = curves ? curves->GetAt(0) : nullptr;
  const CCurve* ys = curves ? curves->GetAt(1) : nullptr;
  out += "curves";
  if (xs != nullptr && ys != nullptr) {
    pairs(
        std::min(xs->GetSize(), ys->GetSize()), [&](int i) { return xs->GetAt(i); },
        [&](int i) { return ys->GetAt(i); });
  } else {
    out += '\n';
  }
  out += "mark " + std::to_string(graph ? graph->GetSelectedPoint() : -1) + "\n";
  out += "names ";
  contour::AppendQuoted(out, xs ? xs->m_strName.View() : std::string_view());
  out += ' ';
  contour::AppendQuoted(out, filter ? filter->m_strLabel.View() : std::string_view());
  out += '\n';
  CDialog::DumpState(out);
}
