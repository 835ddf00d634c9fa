// A dialog in a real Qt window whose graph runs out of memory while the user drags one of its
// points: each allocation of the graph's own work fails in turn, outside any message, and the
// window must stay open and usable, tell the user once, show the points the dialog has, and let
// OK write them.
//
// This program links the replacement of the global allocation functions in which one chosen
// allocation fails (tests/support/failing_allocation.h); it is a program of its own so that no
// other test runs with it.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/dialog.h"
#include "framework/dialog_template.h"
#include "framework/qt/qt_backend.h"
#include "framework/ui_backend.h"
#include "framework/window_styles.h"
#include "tests/framework/qt/window_driver.h"
#include "tests/support/failing_allocation.h"

namespace {

using contour::testing::DrawnTime;
using contour::testing::FindWindow;
using contour::testing::GraphPixel;
using contour::testing::WhenShown;

constexpr int kDialogId = 9100;
constexpr int kGraphId = 100;
constexpr const char* kCaption = "Drag points";

const contour::DialogItemTemplate kItems[] = {
    {kGraphId, "STATIC", "", 7, 7, 250, 150, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE},
    {IDOK, "BUTTON", "OK", 150, 165, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0},
    {IDCANCEL, "BUTTON", "Cancel", 207, 165, 50, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const contour::DialogTemplate kTemplate = {
    kDialogId, kCaption, 264, 186, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Sans Serif", 8, kItems, 3};
const contour::CDialogTemplateRegistration g_Template(kTemplate);

// Where the chosen allocation fails: in the graph's taking of a dragged point, or in its giving
// the window what to draw.
enum class FailIn { kDrag, kDrawing };

// Holds the failure armed for as long as it lives, and disarms it however the scope ends.
class Armed {
 public:
  explicit Armed(long failAt) { contour::testing::FailAllocationAfter(failAt); }
  ~Armed() { contour::testing::FailAllocationAfter(-1); }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
};

// A graph of points that the user drags, doing its work itself rather than in a message: a drop
// builds the new lists and a note beside them and swaps them in, so the lists are whole. It keeps
// its points on whole numbers, so that a graph that shows where the mouse let a point go, rather
// than where the window put it, differs from the window.
class PointsWindow : public CWnd {
 public:
  std::vector<double> m_X = {0, 10, 25};
  std::vector<double> m_Y = {0, 1000, 0};
  std::string m_strNote;
  // The hook the failure is armed in, and the allocation that is to fail there (negative: none).
  FailIn m_FailIn = FailIn::kDrag;
  mutable long m_nFailAt = -1;

  bool OnUserDrag(int index, double x, double y) override {
    const Armed armed(TakeFailure(FailIn::kDrag));
    if (index < 0 || static_cast<std::size_t>(index) >= m_X.size()) {
      return false;
    }
    std::vector<double> xs = m_X;
    std::vector<double> ys = m_Y;
    xs[static_cast<std::size_t>(index)] = std::round(x);
    ys[static_cast<std::size_t>(index)] = std::round(y);
    std::string note = "point " + std::to_string(index) + " moved by the user";
    m_X.swap(xs);
    m_Y.swap(ys);
    m_strNote.swap(note);
    Invalidate();
    return true;
  }

  bool GetPlotView(contour::PlotView& view) const override {
    const Armed armed(TakeFailure(FailIn::kDrawing));
    view.m_X = m_X;
    view.m_Y = m_Y;
    view.m_strXLabel = "time of the point, in milliseconds";
    view.m_strYLabel = "reference of the point";
    view.m_nSelected = 1;
    view.m_dMinX = 0;
    view.m_dMaxX = 25;
    view.m_dMinY = 0;
    view.m_dMaxY = 1000;
    return true;
  }

 private:
  // Returns the allocation to fail in hook, once; -1 for none.
  long TakeFailure(FailIn hook) const {
    if (hook != m_FailIn || m_nFailAt < 0) {
      return -1;
    }
    return std::exchange(m_nFailAt, -1);
  }
};

// The dialog around the graph: OK writes the points, one "time reference" line each.
class PointsDialog : public CDialog {
 public:
  PointsDialog() : CDialog(kDialogId, nullptr) {}
  PointsWindow m_Graph;
  std::string m_strWritten;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_Graph.SubclassDlgItem(kGraphId, this);
    return TRUE;
  }
  void OnOK() override {
    std::ostringstream text;
    for (std::size_t i = 0; i < m_Graph.m_X.size() && i < m_Graph.m_Y.size(); ++i) {
      text << m_Graph.m_X[i] << ' ' << m_Graph.m_Y[i] << '\n';
    }
    m_strWritten = text.str();
    EndDialog(IDOK);
  }
};

// Accepts every message box that opens while the returned object lives, appending its text to
// texts.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(std::vector<std::string>& texts) {
    QObject::connect(&m_Timer, &QTimer::timeout, [&texts] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts.push_back(box->text().toStdString());
        box->button(QMessageBox::Ok)->click();
      }
    });
    m_Timer.start(0);
  }

 private:
  QTimer m_Timer;
};

// Drags the point at (fromX, fromY) of the graph in window to (toX, toY), graph coordinates.
void Drag(QWidget* window, double fromX, double fromY, double toX, double toY) {
  auto* plot = window->findChild<QCustomPlot*>();
  ASSERT_NE(plot, nullptr);
  const QPoint from = GraphPixel(plot, fromX, fromY);
  const QPoint to = GraphPixel(plot, toX, toY);
  ASSERT_FALSE(from.isNull() || to.isNull());
  QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(plot, (from + to) / 2);
  QTest::mouseMove(plot, to);
  QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
}

// Returns the points that a written text holds.
std::vector<std::pair<double, double>> ReadBack(const std::string& text) {
  std::vector<std::pair<double, double>> points;
  std::istringstream lines(text);
  double time = 0;
  double reference = 0;
  while (lines >> time >> reference) {
    points.emplace_back(time, reference);
  }
  return points;
}

// What one session with a failing allocation ended with.
struct Session {
  bool failed = false;
  int result = 0;
  std::vector<std::string> messages;
  // The time of the dragged point as the graph drew it after the failing drop, and as the
  // graph's window had it.
  double drawnAfterDrop = -1;
  double heldAfterDrop = -1;
  double heldReferenceAfterDrop = -1;
  // The widget that has the focus after two Tabs, and the control that the dialog has it on, which
  // the window must still tell it.
  std::string focusShown;
  std::string focusHeld;
  // The same after the second drag.
  double drawnAfterSecondDrop = -1;
  double heldAfterSecondDrop = -1;
  std::vector<double> heldTimes;
  std::vector<double> heldReferences;
  std::vector<std::pair<double, double>> readBack;
};

// Drags the middle point to time 15 with allocation failAt of hook failing, then drags it on to
// time 20 and presses OK.
Session PlaySession(FailIn hook, long failAt) {
  PointsDialog dialog;
  Session session;
  contour::testing::TakeAllocationFailure();
  WhenShown(QString::fromLatin1(kCaption), [&dialog, &session, hook, failAt](QWidget* window) {
    if (window == nullptr) {
      ADD_FAILURE() << "the window did not open";
      return;
    }
    // Armed once the window is drawn, so that it waits for the drop and the drawing after it.
    QApplication::processEvents();
    dialog.m_Graph.m_FailIn = hook;
    dialog.m_Graph.m_nFailAt = failAt;
    {
      const MessageBoxAnswerer answerer(session.messages);
      Drag(window, 10, 1000, 15, 500);
      // The drawing of the drop runs at the next turns of the event loop, and the message box
      // of a failure there after it.
      for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
      }
    }
    session.failed = contour::testing::TakeAllocationFailure();
    auto* plot = window->findChild<QCustomPlot*>();
    if (FindWindow(QString::fromLatin1(kCaption)) != window || plot == nullptr) {
      ADD_FAILURE() << "the window closed";
      return;
    }
    session.drawnAfterDrop = DrawnTime(plot, 1);
    session.heldAfterDrop = dialog.m_Graph.m_X[1];
    session.heldReferenceAfterDrop = dialog.m_Graph.m_Y[1];
    // The window passes the user's focus moves on, takes the next drag, and OK.
    // The offscreen platform has no window manager to give the window back its activation
    // when a message box closes; a user's would.
    window->activateWindow();
    QApplication::processEvents();
    // Tab goes round the graph, OK and Cancel; twice, it reaches a control the dialog's focus
    // is not on.
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    session.focusShown = QApplication::focusWidget()->objectName().toStdString();
    session.focusHeld = CWnd::GetFocus() != nullptr
                            ? "control-" + std::to_string(CWnd::GetFocus()->GetDlgCtrlID())
                            : "none";
    Drag(window, session.heldAfterDrop, dialog.m_Graph.m_Y[1], 20, 400);
    QApplication::processEvents();
    session.drawnAfterSecondDrop = DrawnTime(plot, 1);
    session.heldAfterSecondDrop = dialog.m_Graph.m_X[1];
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("control-%1").arg(IDOK)),
                      Qt::LeftButton);
  });
  session.result = static_cast<int>(dialog.DoModal());
  session.heldTimes = dialog.m_Graph.m_X;
  session.heldReferences = dialog.m_Graph.m_Y;
  session.readBack = ReadBack(dialog.m_strWritten);
  return session;
}

struct FailureCase {
  const char* name;
  FailIn hook;
  // Names the case in failure messages.
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class OutOfMemoryWindowTest : public ::testing::TestWithParam<FailureCase> {};

// Each allocation of the hook's work fails in turn, until the work runs through without one.
TEST_P(OutOfMemoryWindowTest, EndsTheInputAndKeepsTheWindowUsable) {
  const FailureCase& failure = GetParam();
  bool failed = true;
  long failAt = 0;
  for (; failed && failAt < 100; ++failAt) {
    SCOPED_TRACE("allocation " + std::to_string(failAt) + " fails");
    const Session session = PlaySession(failure.hook, failAt);
    failed = session.failed;
    EXPECT_EQ(session.messages,
              failed ? std::vector<std::string>{"Out of memory."} : std::vector<std::string>{});
    // The graph shows where the graph's window has the point, not where the mouse let it go.
    EXPECT_EQ(session.drawnAfterDrop, session.heldAfterDrop);
    // The lists are whole: a failed drop leaves the point where it was, or moved whole.
    ASSERT_EQ(session.heldTimes.size(), 3U);
    ASSERT_EQ(session.heldReferences.size(), 3U);
    EXPECT_EQ(session.heldAfterDrop == 10, session.heldReferenceAfterDrop == 1000)
        << session.heldAfterDrop << ", " << session.heldReferenceAfterDrop;
    EXPECT_EQ(session.focusHeld, session.focusShown);
    // The second drag was taken, and OK wrote the points that the window holds.
    EXPECT_EQ(session.result, IDOK);
    EXPECT_EQ(session.heldTimes[1], 20);
    EXPECT_EQ(session.drawnAfterSecondDrop, session.heldAfterSecondDrop);
    const std::vector<std::pair<double, double>> held = {
        {session.heldTimes[0], session.heldReferences[0]},
        {session.heldTimes[1], session.heldReferences[1]},
        {session.heldTimes[2], session.heldReferences[2]}};
    ASSERT_EQ(session.readBack.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(session.readBack[i].first, held[i].first, 1e-3) << "point " << i;
      EXPECT_NEAR(session.readBack[i].second, held[i].second, 1e-3) << "point " << i;
    }
  }
  EXPECT_FALSE(failed) << "the work never ran through";
  EXPECT_GT(failAt, 1) << "no allocation of the work failed";
}

INSTANTIATE_TEST_SUITE_P(Hooks, OutOfMemoryWindowTest,
                         ::testing::Values(FailureCase{"drop", FailIn::kDrag},
                                           FailureCase{"drawing_after_the_drop", FailIn::kDrawing}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

int main(int argc, char** argv) {
  return contour::testing::RunTestsInWindows(argc, argv);
}
