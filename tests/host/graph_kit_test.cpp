// The graph kit's drag notice names only the points that it can carry.
#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "host/graph_kit.h"

namespace {

// The id the graph would take in its dialog; the dialog here has no controls.
constexpr UINT kGraphControl = 1;

// The graph's notice carries a point's index in 16 bits: the last point it can name is 65535,
// and one beyond it is not draggable instead of reported as another point.
TEST(GraphDragTest, OnlyPointsThatTheNoticeCanNameAreDragged) {
  CGraphWindow graph(1, 0);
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
  EXPECT_FALSE(graph.OnUserDrag(65536, 1, 2));
  EXPECT_EQ(curves.GetAt(0)->GetAt(65536), 0.0) << "a refused drag writes nothing";
  EXPECT_FALSE(graph.OnUserDrag(70000, 1, 2));
  EXPECT_FALSE(graph.OnUserDrag(-1, 1, 2));
}

}  // namespace
