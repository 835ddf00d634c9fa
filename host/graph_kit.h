// The graph kit: curves, the graph window and its palette.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/cstring.h"
#include "framework/win_types.h"
#include "framework/wnd.h"
#include "host/export.h"

// The graph window's notice to its parent that the user moved a point: lParam's low word is
// the trajectory (0), the bits above it the point's index; wParam carries nothing. The index
// takes every bit above the low word, not only the high word of 32 bits, so that each point of
// a list of more than 65535 points can be told.
inline constexpr UINT WM_GRAPHPOINTMOVED = WM_USER + 101;

// Returns the lParam of the notice about point index of curve.
[[nodiscard]] constexpr LPARAM PointNotice(unsigned curve, int index) {
  return static_cast<LPARAM>((static_cast<std::uintptr_t>(static_cast<unsigned>(index)) << 16) |
                             (curve & 0xFFFFu));
}

// Returns the point's index that a notice's lParam carries, -1 for one beyond the indexes.
[[nodiscard]] constexpr int NoticePoint(LPARAM lParam) {
  const std::uintptr_t index = static_cast<std::uintptr_t>(lParam) >> 16;
  return index > 0x7FFFFFFFu ? -1 : static_cast<int>(index);
}

// The entries of the graph kit's 32-colour palette.
enum tagColorRef16 {
  CR16_BLACK = 0,
  CR16_WHITE = 15,
  CR16_CURVE_BLUE = 16,
  CR16_GRID_GREY = 20,
  CR16_MARK_RED = 27,
  CR16_COUNT = 32,
};

// Returns the colour of a palette entry as 0x00BBGGRR.
HOST_API COLORREF RGB16(int entry);

// An array of doubles.
class HOST_API CFloatArray {
 public:
  CFloatArray();

  // Makes the array hold n values; new ones are 0. The grow step is not used.
  void SetSize(int n, int growBy = -1);
  int GetSize() const { return static_cast<int>(m_Values.size()); }
  void SetAt(int i, double v) {
    // Writing a value over itself, as a refresh of every point does, changes nothing.
    double& value = m_Values[static_cast<std::size_t>(i)];
    if (!(value == v)) {
      value = v;
      Changed(i, i + 1);
    }
  }
  // Makes the array hold the count values at values, as SetSize and SetAt of each would; the
  // values that the array already holds are found and left as they are, a block at a time.
  void SetData(const double* values, int count);
  double GetAt(int i) const { return m_Values[static_cast<std::size_t>(i)]; }
  double operator[](int i) const { return GetAt(i); }
  // Returns the values, GetSize() of them, for a reader that takes them all at once.
  const double* GetData() const { return m_Values.data(); }
  // Inserts count copies of v before index i.
  void InsertAt(int i, double v, int count = 1);
  // Removes count values from index i on.
  void RemoveAt(int i, int count = 1);
  // Returns the revision of the values: a number that no array had before and that changes
  // with every change of a value or of the size, so that a window that shows this revision
  // knows it need not copy the values again.
  std::uint64_t GetRevision() const { return m_nRevision; }
  // Tells which values changed since revision: true when revision is the one at the last
  // TakeChanges, with the indexes [from, to) of the values now that may differ from those then
  // (empty when none do); the values before from are those of then, and after a change of size
  // to is the size. False when only the whole array can tell.
  bool ChangesSince(std::uint64_t revision, int& from, int& to) const;
  // Starts telling the changes from the revision now on.
  void TakeChanges();

 private:
  // Returns a revision that no array had before.
  static std::uint64_t NextRevision();
  // Takes a change of the values [from, to) into the revision and the changes; resized tells
  // that the size changed, and the values from from on may all have moved.
  void Changed(int from, int to, bool resized = false);

  std::vector<double> m_Values;
  std::uint64_t m_nRevision;
  // The revision at the last TakeChanges, the values kept since (those before
  // m_nChangedFrom), the end of the values changed in place and whether the size changed.
  std::uint64_t m_nTakenRevision;
  int m_nChangedFrom = 0;
  int m_nChangedTo = 0;
  bool m_bResized = false;
};

// A named array of values that the graph plots along one axis.
class HOST_API CCurve : public CFloatArray {
 public:
  // The arguments are the curve's kind and unit index, both unused here.
  CCurve(int kind, int unit);
  virtual ~CCurve();

  CString m_strName;
};

// An array of curves that owns them.
class HOST_API CCurveArray {
 public:
  CCurveArray() = default;
  ~CCurveArray();
  CCurveArray(const CCurveArray&) = delete;
  CCurveArray& operator=(const CCurveArray&) = delete;

  // Puts curve at index i, growing the array; the array owns it from then on.
  void SetAtGrow(int i, CCurve* curve);
  CCurve* GetAt(int i) const;
  int GetSize() const { return static_cast<int>(m_Curves.size()); }

 private:
  std::vector<CCurve*> m_Curves;
};

class CGraphFilter;

// A trajectory: the curve m_nYCurve plotted against the curve m_nXCurve of its filter's array.
class HOST_API CXYCurve {
 public:
  CXYCurve() = default;
  virtual ~CXYCurve();

  // Computes the extent of the plotted points into the limits below; empty curves give 0 to 1.
  virtual void ComputeLimits();

  COLORREF m_crColor = 0;
  // How the trajectory is drawn; 2 draws lines between the points and a marker on each.
  int m_nStyle = 0;
  int m_nXCurve = 0;
  int m_nYCurve = 1;
  double m_dMinX = 0, m_dMaxX = 1, m_dMinY = 0, m_dMaxY = 1;
  // The filter that holds the trajectory; set by CGraphFilter::Add.
  CGraphFilter* m_pFilter = nullptr;
};

// The set of trajectories that a graph window shows, over one curve array.
class HOST_API CGraphFilter {
 public:
  // The arguments are a units object and three texts, unused here.
  CGraphFilter(void* units, const char* text1, const char* text2, const char* text3);
  ~CGraphFilter();
  CGraphFilter(const CGraphFilter&) = delete;
  CGraphFilter& operator=(const CGraphFilter&) = delete;

  // Adds a trajectory; the filter owns it from then on. Returns its index.
  int Add(CXYCurve* curve);
  int GetCount() const { return static_cast<int>(m_Curves.size()); }
  CXYCurve* GetAt(int i) const { return m_Curves[static_cast<std::size_t>(i)]; }

  // The curves that the trajectories' indices refer to; not owned.
  CCurveArray* m_pCurves = nullptr;
  // The label of the vertical axis.
  CString m_strLabel;
  // The colour of the marked point.
  COLORREF m_crColor1 = 0;
  // The colour of the grid.
  COLORREF m_crColor2 = 0;

 private:
  std::vector<CXYCurve*> m_Curves;
};

// A window that plots the trajectories of a filter, marks one point, and lets the user drag a
// point; after a drag it writes the point into the curves and tells its parent.
class HOST_API CGraphWindow : public CWnd {
 public:
  // The arguments choose the kind of graph and its options, unused here.
  CGraphWindow(int kind, int options);
  ~CGraphWindow() override;

  // Makes the dialog's control id this graph, showing filter.
  BOOL SubclassDlgItem(UINT id, CWnd* parent, CGraphFilter* filter);
  // Redraws the graph from the curves.
  void RefreshWindow();
  // Marks point index of trajectory curve; -1 clears the mark. Returns the previous mark.
  int SelectPoint(int curve, int index);
  // Told that the curve data changed as a whole: the limits of every trajectory are computed
  // anew and the view is fitted to them. A change of single points needs RefreshWindow only,
  // which keeps the view where the user put it.
  virtual void OnDataChanged();

  // Returns the filter shown, or null before SubclassDlgItem.
  CGraphFilter* GetFilter() const { return m_pFilter; }
  // Returns the marked point, or -1.
  int GetSelectedPoint() const { return m_nSelected; }

  bool OnUserDrag(int index, double x, double y) override;
  bool GetPlotView(contour::PlotView& view) const override;
  bool SendPointNotification(LPARAM lParam) override;

 private:
  CGraphFilter* m_pFilter = nullptr;
  int m_nSelected = -1;
  // How many times the limits were computed, so that a backend knows when to fit its view.
  unsigned m_nLimitsCount = 0;
};
