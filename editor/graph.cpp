// The editor's graph: its curves, its drawing and the points dragged on it.
#include "editor/editor_dlg.h"

// Mirrors the point list in two parallel curves, times at index 0 and references at index 1, which
// the trajectory joins as X and Y. SetUpGraph must run once before RefreshGraph, which fetches
// both curves by these indexes and overwrites them from the record.
void CEditorDlg::SetUpGraph() {
  m_Curves.SetAtGrow(m_Curves.GetSize(), new CCurve(0, -1));
  m_Curves.SetAtGrow(m_Curves.GetSize(), new CCurve(0, -1));
  auto* trajectory = new CXYCurve;
  trajectory->m_crColor = RGB16(CR16_CURVE_BLUE);
  trajectory->m_nXCurve = 0;
  trajectory->m_nYCurve = 1;
  trajectory->m_nStyle = 2;
  m_Filter.Add(trajectory);
  m_Filter.m_pCurves = &m_Curves;
  m_Filter.m_crColor1 = RGB16(CR16_MARK_RED);
  m_Filter.m_crColor2 = RGB16(CR16_GRID_GREY);
}

BOOL CEditorDlg::RefreshGraph(BOOL copyCurves) {
  m_Graph.SelectPoint(0, -1);
  CCurve* times = m_Curves.GetAt(0);
  CCurve* references = m_Curves.GetAt(1);
  times->m_strName = CString("Time[") + m_Data.m_Time.GetSelectedUnit().View() + "]";
  m_Filter.m_strLabel = CString("Reference[") + m_Data.m_Reference.GetSelectedUnit().View() + "]";
  // The curves take the lists whole; the values they hold already stay, so that the graph's
  // window learns which points an edit changed.
  if (copyCurves != FALSE) {
    const int n = m_Data.m_Time.GetValuesCount();
    times->SetData(m_Data.m_Time.Values().data(), n);
    references->SetData(m_Data.m_Reference.Values().data(), n);
  }
  m_Graph.RefreshWindow();
  m_Graph.SelectPoint(0, m_nCurPoint);
  return ShowCurrentPoint();
}

BOOL CEditorDlg::FitGraph() {
  const BOOL shown = RefreshGraph();
  m_Graph.OnDataChanged();
  return shown;
}
