// The graph kit's drag notice names every point, past the 65536 that a 16-bit index can name.
#include <gtest/gtest.h>

#include <vector>

#include "framework/dialog.h"
#include "framework/plot_view.h"
#include "host/graph_kit.h"

namespace {

// The id the graph would take in its dialog; the dialog here has no controls.
constexpr UINT kGraphControl = 1;

// A graph that keeps the notices it sends instead of sending them.
class NoticedGraph : public CGraphWindow {
 public:
  NoticedGraph() : CGraphWindow(1, 0) {}
  bool SendPointNotification(LPARAM lParam) override {
    notices.push_back(lParam);
    return true;
  }
  std::vector<LPARAM> notices;
};

// A drag of any point of the curves writes the point and tells its whole index, 65536 and
// beyond included; an index that is not a point is refused and writes nothing.
TEST(GraphDragTest, EveryPointIsDraggedAndToldByItsWholeIndex) {
  NoticedGraph graph;
  CCurveArray curves;
  curves.SetAtGrow(0, new CCurve(0, -1));
  curves.SetAtGrow(1, new CCurve(0, -1));
  curves.GetAt(0)->SetSize(70000);
  curves.GetAt(1)->SetSize(70000);
  CGraphFilter filter(nullptr, nullptr, nullptr, nullptr);
  filter.Add(new CXYCurve);
  filter.m_pCurves = &curves;
  CDialog parent(0, nullptr);
  graph.SubclassDlgItem(kGraphControl, &parent, &filter);
  for (const int index : {0, 65535, 65536, 69999}) {
    graph.notices.clear();
    EXPECT_TRUE(graph.OnUserDrag(index, index + 0.5, 2));
    EXPECT_EQ(curves.GetAt(0)->GetAt(index), index + 0.5);
    EXPECT_EQ(curves.GetAt(1)->GetAt(index), 2.0);
    ASSERT_EQ(graph.notices.size(), 1u);
    EXPECT_EQ(graph.notices.front() & 0xFFFF, 0) << "the trajectory is curve 0";
    EXPECT_EQ(NoticePoint(graph.notices.front()), index);
  }
  graph.notices.clear();
  EXPECT_FALSE(graph.OnUserDrag(70000, 1, 2));
  EXPECT_FALSE(graph.OnUserDrag(-1, 1, 2));
  EXPECT_TRUE(graph.notices.empty()) << "a refused drag tells nobody";
}

// The notice and its reading agree for every index a list can have; an lParam past them reads
// as no point.
TEST(GraphDragTest, TheNoticeCarriesEveryIndex) {
  for (const int index : {0, 1, 65535, 65536, 1 << 20, 0x7FFFFFFF}) {
    EXPECT_EQ(NoticePoint(PointNotice(0, index)), index);
    EXPECT_EQ(PointNotice(3, index) & 0xFFFF, 3);
  }
  EXPECT_EQ(NoticePoint(static_cast<LPARAM>(std::uintptr_t{0x80000000} << 16)), -1);
}

// The graph of the test: two curves of the points given, in a filter the graph shows.
struct ShownCurves {
  CGraphWindow graph{1, 0};
  CCurveArray curves;
  CGraphFilter filter{nullptr, nullptr, nullptr, nullptr};
  CDialog parent{0, nullptr};

  ShownCurves(const std::vector<double>& x, const std::vector<double>& y) {
    curves.SetAtGrow(0, new CCurve(0, -1));
    curves.SetAtGrow(1, new CCurve(0, -1));
    curves.GetAt(0)->SetData(x.data(), static_cast<int>(x.size()));
    curves.GetAt(1)->SetData(y.data(), static_cast<int>(y.size()));
    filter.Add(new CXYCurve);
    filter.m_pCurves = &curves;
    graph.SubclassDlgItem(kGraphControl, &parent, &filter);
  }

  // Returns the view that a window lending the points of shown, at its revisions, gets.
  contour::PlotView Ask(const contour::PlotView& shown) {
    contour::PlotView view;
    view.m_nXRevision = shown.m_nXRevision;
    view.m_nYRevision = shown.m_nYRevision;
    view.m_bPointsLent = true;
    view.m_X = shown.m_X;
    view.m_Y = shown.m_Y;
    EXPECT_TRUE(graph.GetPlotView(view));
    return view;
  }
};

// A window that lends the points it shows gets them back as they are when no point moved, with
// only the points changed written into them after an edit, an insert or a removal, and all of
// them when it shows no revision of the curves'; every answer holds the curves' points.
TEST(GraphViewTest, TellsOnlyWhatChangedSinceTheLastView) {
  ShownCurves shown({0, 10, 20, 30}, {0, 1, 2, 3});
  contour::PlotView first;
  ASSERT_TRUE(shown.graph.GetPlotView(first));
  EXPECT_FALSE(first.m_bPointsOmitted);
  EXPECT_FALSE(first.m_bPointsPartial);
  EXPECT_EQ(first.m_X, (std::vector<double>{0, 10, 20, 30}));

  // Nothing moved, not even by a refresh that writes every point over itself.
  const double same[] = {0, 10, 20, 30};
  shown.curves.GetAt(0)->SetData(same, 4);
  contour::PlotView still = shown.Ask(first);
  EXPECT_TRUE(still.m_bPointsOmitted);
  EXPECT_EQ(still.m_X, first.m_X);

  // One point moved.
  shown.curves.GetAt(1)->SetAt(2, 7);
  contour::PlotView edited = shown.Ask(still);
  EXPECT_TRUE(edited.m_bPointsPartial);
  EXPECT_EQ(edited.m_nChangedFrom, 2u);
  EXPECT_EQ(edited.m_nChangedTo, 3u);
  EXPECT_EQ(edited.m_Y, (std::vector<double>{0, 1, 7, 3}));

  // A point inserted: the points after it moved.
  shown.curves.GetAt(0)->InsertAt(1, 5);
  shown.curves.GetAt(1)->InsertAt(1, 9);
  contour::PlotView inserted = shown.Ask(edited);
  EXPECT_TRUE(inserted.m_bPointsPartial);
  EXPECT_EQ(inserted.m_nChangedFrom, 1u);
  EXPECT_EQ(inserted.m_nChangedTo, 5u);
  EXPECT_EQ(inserted.m_X, (std::vector<double>{0, 5, 10, 20, 30}));
  EXPECT_EQ(inserted.m_Y, (std::vector<double>{0, 9, 1, 7, 3}));

  // A point removed.
  shown.curves.GetAt(0)->RemoveAt(3);
  shown.curves.GetAt(1)->RemoveAt(3);
  contour::PlotView removed = shown.Ask(inserted);
  EXPECT_TRUE(removed.m_bPointsPartial);
  EXPECT_EQ(removed.m_nChangedFrom, 3u);
  EXPECT_EQ(removed.m_X, (std::vector<double>{0, 5, 10, 30}));
  EXPECT_EQ(removed.m_Y, (std::vector<double>{0, 9, 1, 3}));

  // A window that shows points of no revision (the mouse moved one) gets them all.
  contour::PlotView held = removed;
  held.m_nXRevision = held.m_nYRevision = 0;
  held.m_X[1] = 99;
  contour::PlotView whole = shown.Ask(held);
  EXPECT_FALSE(whole.m_bPointsPartial);
  EXPECT_FALSE(whole.m_bPointsOmitted);
  EXPECT_EQ(whole.m_X, (std::vector<double>{0, 5, 10, 30}));
}

}  // namespace
