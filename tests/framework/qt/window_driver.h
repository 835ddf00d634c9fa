// What the tests of real Qt windows share: finding a window, waiting for it, reading the graph
// and running the tests on the window backend.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

class QCustomPlot;
class QWidget;

namespace contour::testing {

// Returns the shown top-level window with that title, or null.
QWidget* FindWindow(const QString& title);

// Runs action with the window titled title as soon as the event loop has shown and activated
// it, trying again on each turn of the loop; action gets null when the window never comes.
void WhenShown(const QString& title, std::function<void(QWidget*)> action, int turns = 2000);

// Returns the time of point index as the graph draws it: on the line while the times are in
// order, else on the curve that keeps the list's order; NaN, and a failure, when none is drawn.
double DrawnTime(QCustomPlot* plot, int index);

// Returns the pixel of the graph point (x, y), which must lie on the plot; a null point, and a
// failure, when it does not.
QPoint GraphPixel(QCustomPlot* plot, double x, double y);

// Runs every test with the window backend installed; returns what the program returns.
int RunTestsInWindows(int argc, char** argv);

}  // namespace contour::testing
