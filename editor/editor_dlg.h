// The contouring editor dialog.
#pragma once

#include "framework/csv_reader.h"
#include "host/edit_motion_dlg.h"
#include "host/graph_kit.h"
#include "model/internal_data.h"

namespace contour {
class ValueClamp;
}  // namespace contour

// The modal dialog in which the user edits one contouring motion: the type, the points (one at
// a time, by dragging on the graph, or imported from a file), the start point and the execute
// mode. OK checks the points and writes the record back into the parameter text.
class CEditorDlg : public CQX_EditMotionDlg {
 public:
  CEditorDlg(CQX_Setup& setup, CQX_Motion& motion, CString& parameters, CWnd* pParent);
  ~CEditorDlg() override;

  CQX_EditMotionInternalData* GetInternalData() override { return &m_Data; }

  // Brings the current point back into the list and fills the controls from the record.
  BOOL ShowCurrentPoint();
  // Gives the time edit the keyboard focus with all its text selected.
  void FocusTimeEdit();
  // Gives the reference edit the keyboard focus with all its text selected.
  void FocusReferenceEdit();
  // Rebuilds the curves from the record, redraws, marks the current point and fills the controls;
  // the graph's view stays where the user zoomed or panned it. An edit that changed the curves
  // in step with the record (an insert, an update, a removal) passes FALSE, and the curves are
  // not compared with the record again, which for a list of millions costs more than the edit.
  BOOL RefreshGraph(BOOL copyCurves = TRUE);
  // Refreshes the graph and fits its view to all the points: for a list that changed as a whole
  // (a new type, an import) or in its units, where the old view shows nothing useful.
  BOOL FitGraph();

  // Clamps a value in the parameter's unit to its limits and rounds it through its drive type.
  static void ClampAndRound(const CQX_ArrayParameter& parameter, double& value);
  // Reads the time edit into a clamped, rounded time; FALSE for unreadable text or a negative time.
  BOOL ReadTimeEdit(double& time);
  // Reads the reference edit into a clamped, rounded reference; FALSE for unreadable text.
  BOOL ReadReferenceEdit(double& reference);
  // Parses one import line into a clamped, rounded point; FALSE when the line is not a point.
  BOOL ParseImportLine(const char* line, double& time, double& reference);
  // How the lines of the file being imported are read, decided by its first line of numbers.
  struct ImportDialect {
    bool decided = false;
    bool csv = false;
    contour::CsvDialect dialect;
    // The clamp-and-round rule of each list, prepared once for the file; null when none is.
    const contour::ValueClamp* timeClamp = nullptr;
    const contour::ValueClamp* referenceClamp = nullptr;
  };
  // Reads one import line under the file's dialect into a clamped, rounded point; FALSE when
  // the line is not a point.
  BOOL ReadImportLine(std::string& line, ImportDialect& dialect, double& time, double& reference);
  // Clamps and rounds an imported point by the rules the dialect holds, or by ClampAndRound.
  void ClampLine(const ImportDialect& dialect, double& time, double& reference);

  // The record being edited.
  CInternalData m_Data;
  // The point shown in the edits and marked on the graph.
  int m_nCurPoint;
  CGraphWindow m_Graph;
  CCurveArray m_Curves;
  CGraphFilter m_Filter;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Mends the points after an action ran out of memory (equal lengths, at least point 0, the
  // current point within the list), reports it and redraws what it can.
  void OnOutOfMemory() override;
  // The edits of the current point, for the dump: IDC_TIME_EDIT and IDC_REFERENCE_EDIT.
  void GetPointEditIds(int& timeEdit, int& referenceEdit) const override;

  void OnPrevPoint();
  void OnNextPoint();
  void OnInsertPoint();
  void OnUpdatePoint();
  void OnRemovePoint();
  void OnImportFromFile();
  void OnKillFocusPointEdit();
  void OnTypePosition();
  void OnTypeSpeed();
  void OnTypeTorque();
  void OnTypeVoltage();
  void OnTimeUnitChanged();
  void OnReferenceUnitChanged();
  void OnChangeEvent();
  void OnEditEvent();
  LRESULT OnGraphPointMoved(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // Sets the graph objects up: the two curves, the trajectory and the filter's settings.
  void SetUpGraph();
  // Makes type the record's type and resets the points.
  void ChangeType(int type);
  // Returns whether t lies strictly between the times of the neighbours of point c.
  bool IsTimeBetweenNeighbours(int c, double t) const;
  // Reads the time edit or the reference edit into a clamped, rounded value.
  BOOL ReadPointEdit(int editId, const CQX_ArrayParameter& parameter, double& value);
  // Moves the keyboard focus to the edit with all its text selected.
  void FocusEdit(int editId);
};
