// The graph kit: curves, filters, colours and the graph window.
#include "host/graph_kit.h"

#include <algorithm>

COLORREF RGB16(int entry) {
  static constexpr COLORREF kPalette[CR16_COUNT] = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
      0xA05000, 0x00A0A0, 0x40A040, 0x8040C0, 0xE0E0E0, 0x606060, 0x0080FF, 0xFF8000,
      0x80FF80, 0xFF80FF, 0x80FFFF, 0x2020E0, 0x004080, 0x408000, 0x800040, 0xF0F0F0};
  return entry >= 0 && entry < CR16_COUNT ? kPalette[entry] : 0;
}

CFloatArray::CFloatArray() : m_nRevision(NextRevision()) {}

std::uint64_t CFloatArray::NextRevision() {
  // The dialogs run on one thread; the counter needs no lock.
  static std::uint64_t last = 0;
  return ++last;
}

void CFloatArray::SetSize(int n, int /*growBy*/) {
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (size != m_Values.size()) {
    m_Values.resize(size);
    m_nRevision = NextRevision();
  }
}

void CFloatArray::InsertAt(int i, double v, int count) {
  m_Values.insert(m_Values.begin() + i, static_cast<std::size_t>(count), v);
  m_nRevision = NextRevision();
}

void CFloatArray::RemoveAt(int i, int count) {
  m_Values.erase(m_Values.begin() + i, m_Values.begin() + i + count);
  m_nRevision = NextRevision();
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
    m_Curves.resize(at + 1, nullptr);
  }
  delete m_Curves[at];
  m_Curves[at] = curve;
}

CCurve* CCurveArray::GetAt(int i) const {
  return i >= 0 && i < GetSize() ? m_Curves[static_cast<std::size_t>(i)] : nullptr;
}

CXYCurve::~CXYCurve() = default;

void CXYCurve::ComputeLimits() {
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
  m_pParent->SendMessage(WM_GRAPHPOINTMOVED, 0, lParam);
  return true;
}

bool CGraphWindow::GetPlotView(contour::PlotView& view) const {
  if (m_pFilter == nullptr || m_pFilter->GetCount() == 0 || m_pFilter->m_pCurves == nullptr) {
    return false;
  }
  const CXYCurve* trajectory = m_pFilter->GetAt(0);
  const CCurve* xs = m_pFilter->m_pCurves->GetAt(trajectory->m_nXCurve);
  const CCurve* ys = m_pFilter->m_pCurves->GetAt(trajectory->m_nYCurve);
  if (xs == nullptr || ys == nullptr) {
    return false;
  }
  const int n = std::min(xs->GetSize(), ys->GetSize());
  // A caller that shows this revision of the points already gets none again; an action that
  // moves no point copies none.
  const bool shown =
      view.m_nXRevision == xs->GetRevision() && view.m_nYRevision == ys->GetRevision();
  view.m_nXRevision = xs->GetRevision();
  view.m_nYRevision = ys->GetRevision();
  view.m_bPointsOmitted = shown;
  if (shown) {
    view.m_X.clear();
    view.m_Y.clear();
  } else {
    view.m_X.assign(xs->GetData(), xs->GetData() + n);
    view.m_Y.assign(ys->GetData(), ys->GetData() + n);
  }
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
