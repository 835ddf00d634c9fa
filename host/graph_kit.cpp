// The graph kit: curves, filters, colours and the graph window.
#include "host/graph_kit.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Holds the data of a graph and carries it between a dialog and the plotted view. Trajectories in
// a filter name their curves by index in a shared curve array; OnDataChanged computes their
// limits, and GetPlotView copies points, colours and limits out for drawing. A drag runs the other
// way: OnUserDrag writes the point into the curves and then notifies the parent. The curve array
// deletes its curves and the filter its trajectories, but the filter does not own the array, nor
// the window its filter, so both must outlive their use. A palette entry out of range gives 0.
COLORREF RGB16(int entry) {
  static constexpr COLORREF kPalette[CR16_COUNT] = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
      0xA05000, 0x00A0A0, 0x40A040, 0x8040C0, 0xE0E0E0, 0x606060, 0x0080FF, 0xFF8000,
      0x80FF80, 0xFF80FF, 0x80FFFF, 0x2020E0, 0x004080, 0x408000, 0x800040, 0xF0F0F0};
  return entry >= 0 && entry < CR16_COUNT ? kPalette[entry] : 0;
}

CFloatArray::CFloatArray() : m_nRevision(NextRevision()), m_nTakenRevision(m_nRevision) {}

std::uint64_t CFloatArray::NextRevision() {
  // The dialogs run on one thread; the counter needs no lock.
  static std::uint64_t last = 0;
  return ++last;
}

void CFloatArray::Changed(int from, int to, bool resized) {
  m_nRevision = NextRevision();
  m_nChangedFrom = std::min(m_nChangedFrom, from);
  m_nChangedTo = std::max(m_nChangedTo, to);
  m_bResized = m_bResized || resized;
}

bool CFloatArray::ChangesSince(std::uint64_t revision, int& from, int& to) const {
  if (revision != m_nTakenRevision) {
    return false;
  }
  from = std::min(m_nChangedFrom, GetSize());
  to = m_bResized ? GetSize() : std::max(m_nChangedTo, from);
  return true;
}

void CFloatArray::TakeChanges() {
  m_nTakenRevision = m_nRevision;
  m_nChangedFrom = GetSize();
  m_nChangedTo = 0;
  m_bResized = false;
}

void CFloatArray::SetData(const double* values, int count) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (n != m_Values.size()) {
    m_Values.assign(values, values + n);
    Changed(0, static_cast<int>(n), true);
    return;
  }
  // The first and the last value that differ, found a block at a time by comparing bytes: a
  // value equal to what the array holds has the same bytes, but for the sign of a zero and a
  // NaN, which are then written over themselves.
  constexpr std::size_t kBlock = 512;
  std::size_t first = 0;
  while (first < n && std::memcmp(values + first, m_Values.data() + first,
                                  std::min(kBlock, n - first) * sizeof(double)) == 0) {
    first += kBlock;
  }
  if (first >= n) {
    return;
  }
  std::size_t last = n;
  while (last > first) {
    const std::size_t start = last > first + kBlock ? last - kBlock : first;
    if (std::memcmp(values + start, m_Values.data() + start, (last - start) * sizeof(double)) !=
        0) {
      break;
    }
    last = start;
  }
  std::memcpy(m_Values.data() + first, values + first, (last - first) * sizeof(double));
  Changed(static_cast<int>(first), static_cast<int>(last));
}

void CFloatArray::SetSize(int n, int /*growBy*/) {
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (size != m_Values.size()) {
    const int kept = static_cast<int>(std::min(size, m_Values.size()));
    m_Values.resize(size);
    Changed(kept, static_cast<int>(size), true);
  }
}

void CFloatArray::InsertAt(int i, double v, int count) {
  m_Values.insert(m_Values.begin() + i, static_cast<std::size_t>(count), v);
  Changed(i, GetSize(), true);
}

void CFloatArray::RemoveAt(int i, int count) {
  m_Values.erase(m_Values.begin() + i, m_Values.begin() + i + count);
  Changed(i, GetSize(), true);
}

CCurve::CCurve(int /*kind*/, int /*unit*/) {}

CCurve::~CCurve() = default;

CCurveArray::~CCurveArray() {
  for (CCurve* curve : m_Curves) {
    delete curve;
  }
}

void CCurveArray::SetAtGrow(int i, CCurve* curve) {
  const auto at = static_cast<std::size_t>(i);
  if (at >= m_Curves.size()) {
    // Gaps are filled with null: storing at index 1 of an empty array gives size 2 with a null
    // entry 0. GetAt can thus return null for an index in range too.
    m_Curves.resize(at + 1, nullptr);
  }
  // The replaced curve ends here, so pointers to it must not be kept.
  delete m_Curves[at];
  m_Curves[at] = curve;
}

CCurve* CCurveArray::GetAt(int i) const {
  return i >= 0 && i < GetSize() ? m_Curves[static_cast<std::size_t>(i)] : nullptr;
}

CXYCurve::~CXYCurve() = default;

void CXYCurve::ComputeLimits() {
  // These limits stay when a curve is missing or there are no points.
  m_dMinX = m_dMinY = 0;
  m_dMaxX = m_dMaxY = 1;
  const CCurveArray* curves = m_pFilter ? m_pFilter->m_pCurves : nullptr;
  const CCurve* x = curves ? curves->GetAt(m_nXCurve) : nullptr;
  const CCurve* y = curves ? curves->GetAt(m_nYCurve) : nullptr;
  if (x == nullptr || y == nullptr) {
    return;
  }
  const int n = std::min(x->GetSize(), y->GetSize());
  for (int i = 0; i < n; ++i) {
    // The first point replaces the defaults; otherwise x values from 5 to 9 would keep a minimum
    // of 0. A single point leaves minimum and maximum equal.
    if (i == 0) {
      m_dMinX = m_dMaxX = x->GetAt(0);
      m_dMinY = m_dMaxY = y->GetAt(0);
    }
    m_dMinX = std::min(m_dMinX, x->GetAt(i));
    m_dMaxX = std::max(m_dMaxX, x->GetAt(i));
    m_dMinY = std::min(m_dMinY, y->GetAt(i));
    m_dMaxY = std::max(m_dMaxY, y->GetAt(i));
  }
}

CGraphFilter::CGraphFilter(void*, const char*, const char*, const char*) {}

CGraphFilter::~CGraphFilter() {
  for (CXYCurve* curve : m_Curves) {
    delete curve;
  }
}

int CGraphFilter::Add(CXYCurve* curve) {
  // ComputeLimits reaches the curves through this link; without it the limits would stay at 0 to
  // 1.
  curve->m_pFilter = this;
  m_Curves.push_back(curve);
  return GetCount() - 1;
}

CGraphWindow::CGraphWindow(int /*kind*/, int /*options*/) {}

CGraphWindow::~CGraphWindow() = default;

BOOL CGraphWindow::SubclassDlgItem(UINT id, CWnd* parent, CGraphFilter* filter) {
  m_pFilter = filter;
  return CWnd::SubclassDlgItem(id, parent);
}

void CGraphWindow::RefreshWindow() {
  Invalidate();
}

int CGraphWindow::SelectPoint(int /*curve*/, int index) {
  const int previous = m_nSelected;
  m_nSelected = index;
  Invalidate();
  return previous;
}

void CGraphWindow::OnDataChanged() {
  if (m_pFilter == nullptr) {
    return;
  }
  for (int i = 0; i < m_pFilter->GetCount(); ++i) {
    m_pFilter->GetAt(i)->ComputeLimits();
  }
  // Raised only after a full computation, so marking or moving a point leaves the count, and with
  // it the fitted view, alone.
  ++m_nLimitsCount;
  Invalidate();
}

bool CGraphWindow::OnUserDrag(int index, double x, double y) {
  if (m_pFilter == nullptr || m_pFilter->GetCount() == 0 || m_pFilter->m_pCurves == nullptr) {
    return false;
  }
  const CXYCurve* trajectory = m_pFilter->GetAt(0);
  CCurve* xs = m_pFilter->m_pCurves->GetAt(trajectory->m_nXCurve);
  CCurve* ys = m_pFilter->m_pCurves->GetAt(trajectory->m_nYCurve);
  if (xs == nullptr || ys == nullptr || index < 0 || index >= xs->GetSize() ||
      index >= ys->GetSize()) {
    return false;
  }
  xs->SetAt(index, x);
  ys->SetAt(index, y);
  return SendPointNotification(PointNotice(0, index));
}

bool CGraphWindow::SendPointNotification(LPARAM lParam) {
  if (m_pParent == nullptr) {
    return false;
  }
  // SendMessage returns after the parent has handled the notice; its answer is ignored, so true
  // means only that the notice was sent.
  m_pParent->SendMessage(WM_GRAPHPOINTMOVED, 0, lParam);
  return true;
}

bool CGraphWindow::GetPlotView(contour::PlotView& view) const {
  if (m_pFilter == nullptr || m_pFilter->GetCount() == 0 || m_pFilter->m_pCurves == nullptr) {
    return false;
  }
  const CXYCurve* trajectory = m_pFilter->GetAt(0);
  // The curves are the filter's to change; telling their changes is part of reading them.
  CCurve* xs = m_pFilter->m_pCurves->GetAt(trajectory->m_nXCurve);
  CCurve* ys = m_pFilter->m_pCurves->GetAt(trajectory->m_nYCurve);
  if (xs == nullptr || ys == nullptr) {
    return false;
  }
  const int n = std::min(xs->GetSize(), ys->GetSize());
  // A caller that shows this revision of the points, and lends them, gets them back as they
  // are, so that an action that moves no point copies none; one that shows the revision of the
  // last view gets the values changed since written into them, so that an edit of one point
  // copies one and an insert the points after it.
  const bool lent = view.m_bPointsLent && view.m_X.size() == view.m_Y.size();
  const bool shown = lent && view.m_nXRevision == xs->GetRevision() &&
                     view.m_nYRevision == ys->GetRevision() &&
                     view.m_X.size() == static_cast<std::size_t>(n);
  int xFrom = 0;
  int xTo = 0;
  int yFrom = 0;
  int yTo = 0;
  const bool partial = lent && !shown && xs->GetSize() == ys->GetSize() &&
                       xs->ChangesSince(view.m_nXRevision, xFrom, xTo) &&
                       ys->ChangesSince(view.m_nYRevision, yFrom, yTo) &&
                       static_cast<std::size_t>(std::min(xFrom, yFrom)) <= view.m_X.size();
  view.m_nXRevision = xs->GetRevision();
  view.m_nYRevision = ys->GetRevision();
  view.m_bPointsOmitted = shown;
  view.m_bPointsPartial = partial;
  view.m_nChangedFrom = 0;
  view.m_nChangedTo = 0;
  if (partial) {
    // The union of the two ranges; a list with nothing changed adds nothing to it.
    const bool xChanged = xFrom < xTo;
    const bool yChanged = yFrom < yTo;
    const int from = xChanged && yChanged ? std::min(xFrom, yFrom) : (xChanged ? xFrom : yFrom);
    const int to = xChanged && yChanged ? std::max(xTo, yTo) : (xChanged ? xTo : yTo);
    view.m_nChangedFrom = static_cast<std::size_t>(from);
    view.m_nChangedTo = static_cast<std::size_t>(to);
    for (auto [list, curve] : {std::pair{&view.m_X, xs}, std::pair{&view.m_Y, ys}}) {
      // The room grows by half when it runs out, as a list grows, so that a run of inserts
      // does not move the points to new room every time.
      const auto count = static_cast<std::size_t>(n);
      if (list->capacity() < count) {
        list->reserve(std::max(count, list->capacity() + list->capacity() / 2));
      }
      list->resize(count);
      std::copy(curve->GetData() + from, curve->GetData() + to, list->begin() + from);
    }
  } else if (!shown) {
    view.m_X.assign(xs->GetData(), xs->GetData() + n);
    view.m_Y.assign(ys->GetData(), ys->GetData() + n);
  }
  xs->TakeChanges();
  ys->TakeChanges();
  view.m_nSelected = m_nSelected;
  view.m_strXLabel = xs->m_strName.Str();
  view.m_strYLabel = m_pFilter->m_strLabel.Str();
  view.m_crCurve = trajectory->m_crColor;
  view.m_crMark = m_pFilter->m_crColor1;
  view.m_crGrid = m_pFilter->m_crColor2;
  view.m_dMinX = trajectory->m_dMinX;
  view.m_dMaxX = trajectory->m_dMaxX;
  view.m_dMinY = trajectory->m_dMinY;
  view.m_dMaxY = trajectory->m_dMaxY;
  view.m_nLimitsCount = m_nLimitsCount;
  return true;
}
