// The graph kit's drag notice names every point, past the 65536 that a 16-bit index can name.
#include <gtest/gtest.h>

#include <vector>

#include "framework/dialog.h"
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

}  // namespace
