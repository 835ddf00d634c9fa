// What the tests of real Qt windows share.
#include "tests/framework/qt/window_driver.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <utility>

#include "framework/qt/qt_backend.h"
#include "framework/ui_backend.h"

namespace contour::testing {

// Drives real Qt windows from a test: it polls the event loop for a titled window, hands that
// window to a callback, and maps between graph coordinates and what the plot widget draws.
// RunTestsInWindows brackets the test run, holding the backend installed from before the first
// test until after the last.
QWidget* FindWindow(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == title) {
      return widget;
    }
  }
  return nullptr;
}

void WhenShown(const QString& title, std::function<void(QWidget*)> action, int turns) {
  QTimer::singleShot(0, [title, action = std::move(action), turns]() mutable {
    QWidget* window = FindWindow(title);
    // On the last turn a visible window is accepted even if it never became active; action gets
    // null only when no visible window has the title by then.
    if (window != nullptr && (window->isActiveWindow() || turns <= 0)) {
      action(window);
    } else if (turns <= 0) {
      action(nullptr);
    } else {
      WhenShown(title, std::move(action), turns - 1);
    }
  });
}

double DrawnTime(QCustomPlot* plot, int index) {
  for (int i = 0; i < plot->plottableCount(); ++i) {
    QCPAbstractPlottable* drawn = plot->plottable(i);
    // Hidden plottables and those named "mark" are passed over, so the first graph or curve left
    // supplies the time.
    if (!drawn->visible() || drawn->name() == QLatin1String("mark")) {
      continue;
    }
    if (auto* line = qobject_cast<QCPGraph*>(drawn)) {
      return line->data()->at(index)->key;
    }
    if (auto* curve = qobject_cast<QCPCurve*>(drawn)) {
      return curve->data()->at(index)->key;
    }
  }
  ADD_FAILURE() << "no line drawn";
  return std::nan("");
}

QPoint GraphPixel(QCustomPlot* plot, double x, double y) {
  const QPointF exact(plot->xAxis->coordToPixel(x), plot->yAxis->coordToPixel(y));
  EXPECT_TRUE(QRectF(plot->rect()).contains(exact)) << x << ", " << y;
  return QRectF(plot->rect()).contains(exact) ? exact.toPoint() : QPoint();
}

int RunTestsInWindows(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  char error[256] = {};
  IUiBackend* backend = CreateQtBackend(&argc, argv, error, static_cast<int>(sizeof error));
  if (backend == nullptr) {
    std::fprintf(stderr, "%s\n", error);
    return 2;
  }
  SetUiBackend(backend);
  const int failed = RUN_ALL_TESTS();
  // Uninstalled before it is deleted, so that the installed pointer never refers to a destroyed
  // backend.
  SetUiBackend(nullptr);
  delete backend;
  return failed;
}

}  // namespace contour::testing
