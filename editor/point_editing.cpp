// The editor's points: reading the edits, moving between points, and changing the list.
#include <algorithm>
#include <vector>

#include "editor/editor_dlg.h"
#include "framework/number_scan.h"
#include "framework/ui_backend.h"
#include "model/clamp_and_round.h"
#include "res/editor_controls.h"

namespace {

// Turns what the user types, clicks or drags into changes of the point list. Typed values are
// parsed, clamped and rounded before a handler uses them. The time and reference lists must stay
// equally long, with times strictly rising from point 0, and an edit is made at the same index in
// both. Handlers that change points finish with RefreshGraph, which rebuilds the curves from the
// record, so the record has the last word over the graph.
constexpr const char* kIncorrectTime = "Incorrect time value!";

}  // namespace

void CEditorDlg::ClampAndRound(const CQX_ArrayParameter& parameter, double& value) {
  ClampAndRoundValue(parameter, value);
}

BOOL CEditorDlg::ReadPointEdit(int editId, const CQX_ArrayParameter& parameter, double& value) {
  const CString text = GetChildText(editId);
  if (contour::ScanNumber(text.GetString(), value) == nullptr) {
    return FALSE;
  }
  ClampAndRound(parameter, value);
  return TRUE;
}

BOOL CEditorDlg::ReadTimeEdit(double& time) {
  if (!ReadPointEdit(IDC_TIME_EDIT, m_Data.m_Time, time)) {
    return FALSE;
  }
  return time >= 0 ? TRUE : FALSE;
}

BOOL CEditorDlg::ReadReferenceEdit(double& reference) {
  return ReadPointEdit(IDC_REFERENCE_EDIT, m_Data.m_Reference, reference);
}

bool CEditorDlg::IsTimeBetweenNeighbours(int c, double t) const {
  const int n = m_Data.m_Time.GetValuesCount();
  // Needs c of at least 1, because the point before it is read. With times 0, 10 and 20, point 1
  // accepts 15 but not 20, and point 2, having no later neighbour, accepts anything above 10.
  return t > m_Data.m_Time.GetValue(c - 1) && (c == n - 1 || t < m_Data.m_Time.GetValue(c + 1));
}

void CEditorDlg::OnPrevPoint() {
  --m_nCurPoint;
  // Must come before SelectPoint: it brings an index that stepped outside the list back into
  // range.
  ShowCurrentPoint();
  m_Graph.SelectPoint(0, m_nCurPoint);
  FocusTimeEdit();
}

void CEditorDlg::OnNextPoint() {
  ++m_nCurPoint;
  ShowCurrentPoint();
  m_Graph.SelectPoint(0, m_nCurPoint);
  FocusTimeEdit();
}

void CEditorDlg::OnInsertPoint() {
  double t = 0;
  double r = 0;
  if (ReadTimeEdit(t) && ReadReferenceEdit(r)) {
    if (t == 0) {
      m_nCurPoint = 0;
      if (contour::IsFirstReferenceFree(m_Data.m_nType)) {
        m_Data.m_Reference.SetValue(0, r);
        m_Curves.GetAt(1)->SetAt(0, r);
      }
    } else {
      const int count = m_Data.m_Time.GetValuesCount();
      int i = 0;
      while (i < count && m_Data.m_Time.GetValue(i) < t) {
        ++i;
      }
      if (i < count && m_Data.m_Time.GetValue(i) == t) {
        m_Data.m_Reference.SetValue(i, r);
        m_Curves.GetAt(1)->SetAt(i, r);
      } else {
        // Room for the new point is made in both arrays before either changes, so that memory
        // running out cannot leave a time without its reference. It grows by half when it runs
        // out, as a list grows, so that a run of inserts does not copy the lists every time.
        for (std::vector<double>* values :
             {&m_Data.m_Time.Values(), &m_Data.m_Reference.Values()}) {
          const std::size_t needed = static_cast<std::size_t>(count) + 1;
          if (values->capacity() < needed) {
            values->reserve(std::max(needed, values->capacity() + values->capacity() / 2));
          }
        }
        m_Data.m_Time.InsertValueAt(i, t);
        m_Data.m_Reference.InsertValueAt(i, r);
        m_Curves.GetAt(0)->InsertAt(i, t, 1);
        m_Curves.GetAt(1)->InsertAt(i, r, 1);
      }
      m_nCurPoint = i;
    }
  }
  // The edit changed the curves with the record.
  RefreshGraph(FALSE);
  FocusTimeEdit();
}

void CEditorDlg::OnUpdatePoint() {
  double t = 0;
  double r = 0;
  if (m_nCurPoint >= 0 && ReadTimeEdit(t) && ReadReferenceEdit(r)) {
    const int c = m_nCurPoint;
    if (c == 0) {
      if (contour::IsFirstReferenceFree(m_Data.m_nType)) {
        m_Data.m_Reference.SetValue(0, r);
        m_Curves.GetAt(1)->SetAt(0, r);
      }
    } else if (IsTimeBetweenNeighbours(c, t)) {
      m_Data.m_Time.SetValue(c, t);
      m_Data.m_Reference.SetValue(c, r);
      m_Curves.GetAt(0)->SetAt(c, t);
      m_Curves.GetAt(1)->SetAt(c, r);
    } else {
      AfxMessageBox(CString(kIncorrectTime), MB_OK, 0);
    }
  }
  // The edit changed the curves with the record.
  RefreshGraph(FALSE);
  FocusTimeEdit();
}

void CEditorDlg::OnRemovePoint() {
  if (m_nCurPoint <= 0) {
    return;
  }
  const int n = m_Data.m_Time.GetValuesCount();
  if (n - 1 <= 1) {
    m_Graph.SelectPoint(0, -1);
  }
  m_Data.m_Time.RemoveValueAt(m_nCurPoint, 1);
  m_Data.m_Reference.RemoveValueAt(m_nCurPoint, 1);
  m_Curves.GetAt(0)->RemoveAt(m_nCurPoint, 1);
  m_Curves.GetAt(1)->RemoveAt(m_nCurPoint, 1);
  if (m_nCurPoint == n - 1) {
    --m_nCurPoint;
  }
  // The edit changed the curves with the record.
  RefreshGraph(FALSE);
  FocusTimeEdit();
}

LRESULT CEditorDlg::OnGraphPointMoved(WPARAM /*wParam*/, LPARAM lParam) {
  const auto bits = static_cast<std::uintptr_t>(lParam);
  if (LOWORD(bits) != 0) {
    return 0;
  }
  const int index = NoticePoint(lParam);
  // The graph reports only its own points; a notice about any other index is ignored, so that
  // no array is read or written out of its range.
  if (index < 0 || index >= m_Data.m_Time.GetValuesCount() ||
      index >= m_Curves.GetAt(0)->GetSize()) {
    return 0;
  }
  m_nCurPoint = index;
  CCurve* times = m_Curves.GetAt(0);
  CCurve* references = m_Curves.GetAt(1);
  if (m_nCurPoint == 0) {
    times->SetAt(0, m_Data.m_Time.GetValue(0));
    if (contour::IsFirstReferenceFree(m_Data.m_nType)) {
      m_Data.m_Reference.SetValue(0, references->GetAt(0));
    }
    references->SetAt(0, m_Data.m_Reference.GetValue(0));
    RefreshGraph();
    return 0;
  }
  const int c = m_nCurPoint;
  double t = times->GetAt(c);
  const double r = references->GetAt(c);
  ClampAndRound(m_Data.m_Time, t);
  if (IsTimeBetweenNeighbours(c, t)) {
    m_Data.m_Time.SetValue(c, t);
    m_Data.m_Reference.SetValue(c, r);
    times->SetAt(c, m_Data.m_Time.GetValue(c));
    references->SetAt(c, m_Data.m_Reference.GetValue(c));
  } else {
    AfxMessageBox(CString(kIncorrectTime), MB_OK, 0);
  }
  RefreshGraph();
  return 0;
}
