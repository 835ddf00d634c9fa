// The editor in real Qt windows, driven by synthetic keyboard and mouse input inside its modal
// loop. The module is loaded as the host loads it; the window backend is the one the host uses.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include "framework/dialog_template.h"
#include "framework/qt/qt_backend.h"
#include "framework/ui_backend.h"
#include "framework/window_styles.h"
#include "host/motion.h"
#include "host/setup.h"
#include "plugin/exports.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"
#include "tests/framework/qt/window_driver.h"

namespace {

using contour::testing::DrawnTime;
using contour::testing::FindWindow;
using contour::testing::GraphPixel;
using contour::testing::WhenShown;

constexpr const char* kCaption = "Motion - Contouring";

// A Position trajectory of three points in internal units, whose middle point the tests drag.
constexpr const char* kThreePoints =
    "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10 25\r\nTPOS[IU]=0 1000 0\r\nExecute=0\r\n";

// Returns the module's editor entry point; the module stays loaded for the whole run.
EditMotionSequenceFn Editor() {
  static void* handle = dlopen(CONTOURING_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    ADD_FAILURE() << dlerror();
    return nullptr;
  }
  return reinterpret_cast<EditMotionSequenceFn>(dlsym(handle, "EditMotionSequence"));
}

// Returns the widget of control id in window; the tests address controls by their ids.
template <typename Widget = QWidget>
Widget* Control(QWidget* window, int id) {
  auto* widget = window->findChild<Widget*>(QStringLiteral("control-%1").arg(id));
  EXPECT_NE(widget, nullptr) << "control " << id;
  return widget;
}

// Accepts the next message box that opens within a number of turns of the event loop, and
// appends its text to texts.
void AcceptMessageBox(std::vector<std::string>* texts, int turns = 200) {
  QTimer::singleShot(0, [texts, turns] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts->push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
    } else if (turns > 0) {
      AcceptMessageBox(texts, turns - 1);
    }
  });
}

// Accepts every message box that opens while the caller holds texts, appending their texts to
// it; the polling ends once the caller lets texts go, so that it never answers a later test's box.
void AcceptMessageBoxesWhileHeld(std::weak_ptr<std::vector<std::string>> texts) {
  QTimer::singleShot(1, [texts] {
    const std::shared_ptr<std::vector<std::string>> held = texts.lock();
    if (held == nullptr) {
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      held->push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
    }
    AcceptMessageBoxesWhileHeld(texts);
  });
}

// Runs the editor on text with script acting in its window, and returns the editor's result;
// text becomes the parameter text that the editor left. A script that leaves the window open
// (a failed assertion) gets it cancelled, so that a failure never hangs the run.
int Edit(std::string& text, std::function<void(QWidget*)> script) {
  WhenShown(kCaption, [script = std::move(script)](QWidget* window) {
    if (window == nullptr) {
      ADD_FAILURE() << "the editor window did not open";
      return;
    }
    QPointer<QWidget> shown(window);
    script(window);
    QTimer::singleShot(0, [shown] {
      if (shown != nullptr && shown->isVisible()) {
        ADD_FAILURE() << "the script left the editor open";
        QTest::keyClick(shown, Qt::Key_Escape);
      }
    });
  });
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(text);
  const int result = Editor()(&setup, &motion, parameters);
  text = parameters.Str();
  return result;
}

// Returns the values of the parameter line key in text ("0 10 25" for "ATIME[IU]=0 10 25").
std::string Values(const std::string& text, const std::string& key) {
  const auto at = text.find(key + "=");
  if (at == std::string::npos) {
    return "(no " + key + ")";
  }
  const auto start = at + key.size() + 1;
  return text.substr(start, text.find('\r', start) - start);
}

// Returns the pixels of image within a small distance of colour.
int CountNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
              std::abs(pixel.blue() - colour.blue()) <
          40) {
        ++count;
      }
    }
  }
  return count;
}

// The window class that each kind of template control becomes.
const char* ExpectedClass(const contour::DialogItemTemplate& item) {
  const std::string_view kind = item.className;
  if (kind == "BUTTON") {
    switch (item.style & BS_TYPEMASK) {
      case BS_GROUPBOX:
        return "QGroupBox";
      case BS_AUTORADIOBUTTON:
        return "QRadioButton";
      default:
        return "QPushButton";
    }
  }
  if (kind == "COMBOBOX") {
    return "QComboBox";
  }
  if (kind == "EDIT") {
    return (item.style & ES_MULTILINE) != 0 ? "QPlainTextEdit" : "QLineEdit";
  }
  return "QLabel";
}

// Scales dialog units by the base units, rounding half up, as the dialog manager does.
int Scale(int units, int base, int divisor) {
  return (units * base + divisor / 2) / divisor;
}

TEST(EditorWindow, HasEveryControlOfTheTemplateInPlaceAndInTabOrder) {
  std::string text = kThreePoints;
  const int result = Edit(text, [](QWidget* window) {
    const contour::DialogTemplate* dialog = contour::FindDialogTemplate(IDD_CONTOURING);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->itemCount, 30);
    const QFontMetrics metrics(window->font());
    // The base units: the average width of the 52 letters, rounded, and the font's height.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    const int baseX = (letters + 26) / 52;
    const int baseY = metrics.height();
    EXPECT_EQ(window->size(), QSize(Scale(dialog->cx, baseX, 4), Scale(dialog->cy, baseY, 8)));

    // Every control of the template is one widget, of the class its style asks for, at its place.
    std::vector<QWidget*> byIndex(30, nullptr);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      const QVariant index = widget->property("templateIndex");
      if (index.isValid()) {
        ASSERT_GE(index.toInt(), 0);
        ASSERT_LT(index.toInt(), 30);
        EXPECT_EQ(byIndex[static_cast<std::size_t>(index.toInt())], nullptr) << "twice";
        byIndex[static_cast<std::size_t>(index.toInt())] = widget;
      }
    }
    for (int i = 0; i < 30; ++i) {
      const contour::DialogItemTemplate& item = dialog->items[i];
      QWidget* widget = byIndex[static_cast<std::size_t>(i)];
      ASSERT_NE(widget, nullptr) << "control " << i << " (id " << item.id << ")";
      SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(item.id) + ")");
      EXPECT_EQ(widget->objectName(), QStringLiteral("control-%1").arg(item.id));
      EXPECT_STREQ(widget->metaObject()->className(), ExpectedClass(item));
      const QRect place(Scale(item.x, baseX, 4), Scale(item.y, baseY, 8), Scale(item.cx, baseX, 4),
                        Scale(item.cy, baseY, 8));
      const bool rowText = widget->property("linedUp").toBool();
      if (std::string_view(item.className) == "COMBOBOX") {
        // The template height of a combo box is that of its open list; one beside an edit
        // moves up or down onto the edit's row (checked by the row test).
        EXPECT_EQ(widget->x(), place.x());
        EXPECT_TRUE(rowText || widget->y() == place.y());
        EXPECT_EQ(widget->width(), place.width());
        EXPECT_LE(widget->height(), place.height());
      } else if (qobject_cast<QLabel*>(widget) != nullptr && item.id != IDC_GRAPH) {
        // A static keeps its left edge; it may take the height of the edit whose row it is on
        // and widen for its text.
        EXPECT_EQ(widget->x(), place.x());
        EXPECT_GE(widget->width(), place.width());
        if (!rowText) {
          EXPECT_EQ(widget->y(), place.y());
          EXPECT_EQ(widget->height(), place.height());
        }
      } else {
        EXPECT_EQ(widget->geometry(), place);
      }
      // Tab reaches the tab stops only: never a radio button, a static or a group box.
      const bool tabStop = (item.style & WS_TABSTOP) != 0;
      EXPECT_EQ((widget->focusPolicy() & Qt::TabFocus) != 0, tabStop);
    }

    // The focus chain, which Tab follows, holds the controls in template order.
    std::vector<int> chain;
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
      const QVariant index = widget->property("templateIndex");
      if (index.isValid()) {
        chain.push_back(index.toInt());
      }
    }
    std::vector<int> templateOrder(30);
    for (int i = 0; i < 30; ++i) {
      templateOrder[static_cast<std::size_t>(i)] = i;
    }
    EXPECT_EQ(chain, templateOrder);

    // The controls show the dialog's state: the type's radio, the default button, the graph.
    EXPECT_TRUE(Control<QRadioButton>(window, IDC_TYPE_POSITION)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(window, IDC_TYPE_SPEED)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(window, IDC_EXECUTE_IMMEDIATE)->isChecked());
    EXPECT_TRUE(Control<QPushButton>(window, IDOK)->isDefault());
    EXPECT_NE(Control(window, IDC_GRAPH)->findChild<QCustomPlot*>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), Control(window, IDC_TIME_EDIT));
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, kThreePoints);
}

TEST(EditorWindow, TimeEnterReferenceEnterInsertsThePoint) {
  std::string text = "Type=0\r\nTPOS[rot]=0\r\nATIME[ms]=0\r\nExecute=0\r\n";
  const int result = Edit(text, [](QWidget* window) {
    ASSERT_EQ(QApplication::focusWidget(), Control(window, IDC_TIME_EDIT));
    QTest::keyClicks(QApplication::focusWidget(), "200");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter in the time edit moves on to the reference edit, its text selected for typing over.
    ASSERT_EQ(QApplication::focusWidget(), Control(window, IDC_REFERENCE_EDIT));
    EXPECT_EQ(Control<QLineEdit>(window, IDC_REFERENCE_EDIT)->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The point is in, and the time edit is ready for the next one.
    EXPECT_EQ(QApplication::focusWidget(), Control(window, IDC_TIME_EDIT));
    EXPECT_TRUE(Control<QPushButton>(window, IDC_PREVIOUS_POINT)->isEnabled());
    QApplication::processEvents();
    auto* line = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>()->graph(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->dataCount(), 2);
    QTest::mouseClick(Control(window, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Values(text, "ATIME[ms]"), "0 200");
  EXPECT_EQ(Values(text, "TPOS[rot]"), "0 5");
}

struct DragCase {
  const char* name;
  double time;  // Where the middle point is dropped, in graph coordinates.
  double reference;
  const char* times;  // The times that the editor writes afterwards.
  std::vector<std::string> messages;
};

class DragTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragTest, MovesThePointOrPutsItBack) {
  const DragCase& drag = GetParam();
  std::string text = kThreePoints;
  std::vector<std::string> messages;
  const int result = Edit(text, [&drag, &messages](QWidget* window) {
    auto* plot = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>();
    ASSERT_NE(plot, nullptr);
    const QPoint from = GraphPixel(plot, 10, 1000);
    const QPoint to = GraphPixel(plot, drag.time, drag.reference);
    ASSERT_FALSE(to.isNull());
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    // While it is held, the point follows the mouse.
    EXPECT_NEAR(DrawnTime(plot, 1), drag.time, 0.2);
    AcceptMessageBox(&messages);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    // Once dropped, the graph shows where the editor put it.
    const std::string shown = std::to_string(std::lround(DrawnTime(plot, 1)));
    EXPECT_EQ("0 " + shown + " 25", drag.times);
    QTest::mouseClick(Control(window, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(messages, drag.messages);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Values(text, "ATIME[IU]"), drag.times);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DragTest,
    ::testing::Values(DragCase{"between_the_neighbours", 15, 500, "0 15 25", {}},
                      DragCase{
                          "past_the_next_point", 26, 500, "0 10 25", {"Incorrect time value!"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Returns the numbers of a list of values as written ("0 10 25").
std::vector<double> Numbers(const std::string& values) {
  std::vector<double> numbers;
  std::istringstream in(values);
  for (double value = 0; in >> value;) {
    numbers.push_back(value);
  }
  return numbers;
}

// A point past index 65535 is dragged as any other: the graph's notice once cut its index to 16
// bits, so the drag moved nothing and OK wrote the file unchanged. The list has 70000 points on
// the zero line and one spike at index 65536, so that the press grabs that point alone.
TEST(EditorWindow, DragsAPointPastIndex65535) {
  constexpr int kCount = 70000;
  constexpr int kSpike = 65536;
  std::string times;
  std::string references;
  for (int i = 0; i < kCount; ++i) {
    if (i != 0) {
      times += ' ';
      references += ' ';
    }
    times += std::to_string(i);
    references += i == kSpike ? "30000" : "0";
  }
  std::string text = "Type=0\r\nStartPoint=0\r\nATIME[IU]=" + times + "\r\nTPOS[IU]=" + references +
                     "\r\nExecute=0\r\n";
  // OK must show no message; should it, the box is answered, so that the run goes on.
  const auto messages = std::make_shared<std::vector<std::string>>();
  AcceptMessageBoxesWhileHeld(messages);
  const int result = Edit(text, [](QWidget* window) {
    auto* plot = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>();
    ASSERT_NE(plot, nullptr);
    const QPoint from = GraphPixel(plot, kSpike, 30000);
    const QPoint to = GraphPixel(plot, kSpike, 15000);
    ASSERT_FALSE(to.isNull());
    // Straight down, so that the time stays the point's own.
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(plot, QPoint(from.x(), (from.y() + to.y()) / 2));
    QTest::mouseMove(plot, QPoint(from.x(), to.y()));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), to.y()));
    QApplication::processEvents();
    QTest::mouseClick(Control(window, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(*messages, std::vector<std::string>());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Values(text, "ATIME[IU]"), times);
  const std::vector<double> saved = Numbers(Values(text, "TPOS[IU]"));
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(kCount));
  // The drop lands within a few pixels' worth of references of where the mouse let go.
  EXPECT_NEAR(saved[kSpike], 15000, 500) << "the dragged point did not move";
  for (int i = 0; i < kCount; ++i) {
    if (i != kSpike && saved[static_cast<std::size_t>(i)] != 0) {
      ADD_FAILURE() << "point " << i << " moved to " << saved[static_cast<std::size_t>(i)];
      break;
    }
  }
}

// Returns the lowest and the highest reference that the line of the graph draws through.
std::pair<double, double> DrawnExtremes(QCustomPlot* plot) {
  auto* line = plot->graph(0);
  double low = line->data()->at(0)->value;
  double high = low;
  for (int i = 0; i < line->dataCount(); ++i) {
    low = std::min(low, line->data()->at(i)->value);
    high = std::max(high, line->data()->at(i)->value);
  }
  return {low, high};
}

// A long list is drawn through what its pixels can show, a few points a pixel column, and every
// extreme of it stays: the lowest and the highest point, and a new highest once an edit through
// the window makes one.
TEST(EditorWindow, DrawsALongListThroughItsExtremes) {
  constexpr int kCount = 200000;
  std::string times;
  std::string references;
  for (int i = 0; i < kCount; ++i) {
    if (i != 0) {
      times += ' ';
      references += ' ';
    }
    times += std::to_string(i);
    // A saw between -7000 and 7000 from 0, with one dip at index 123457.
    references += std::to_string(i == 0 ? 0 : (i == 123457 ? -9000 : (i % 1400) * 10 - 7000));
  }
  std::string text = "Type=1\r\nStartPoint=0\r\nATIME[IU]=" + times + "\r\nTSPD[IU]=" + references +
                     "\r\nExecute=0\r\n";
  const int result = Edit(text, [](QWidget* window) {
    QApplication::processEvents();
    auto* plot = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>();
    ASSERT_NE(plot, nullptr);
    EXPECT_LE(plot->graph(0)->dataCount(), 4 * plot->width() + 2);
    EXPECT_EQ(DrawnExtremes(plot), std::make_pair(-9000.0, 6990.0));
    // Point 7 gets the highest reference: typed in, and Update.
    auto* time = Control<QLineEdit>(window, IDC_TIME_EDIT);
    auto* reference = Control<QLineEdit>(window, IDC_REFERENCE_EDIT);
    time->setFocus();
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, "7");
    QTest::keyClick(time, Qt::Key_Return);
    QTest::keyClick(reference, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reference, "7");
    QTest::mouseClick(Control(window, IDC_INSERT_POINT), Qt::LeftButton);
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, "7");
    QTest::keyClick(reference, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(reference, "8000");
    QTest::mouseClick(Control(window, IDC_UPDATE_POINT), Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(DrawnExtremes(plot), std::make_pair(-9000.0, 8000.0));
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

struct CancelCase {
  const char* name;
  std::function<void(QWidget*)> cancel;
};

class CancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelTest, LeavesTheParametersAsTheyWere) {
  std::string text = kThreePoints;
  const int result = Edit(text, [](QWidget* window) {
    // A change that cancelling must throw away.
    QTest::mouseClick(Control(window, IDC_NEXT_POINT), Qt::LeftButton);
    QTest::mouseClick(Control(window, IDC_REMOVE_POINT), Qt::LeftButton);
    GetParam().cancel(window);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, kThreePoints);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest,
                         ::testing::Values(CancelCase{"escape",
                                                      [](QWidget* w) {
                                                        QTest::keyClick(
                                                            QApplication::focusWidget()
                                                                ? QApplication::focusWidget()
                                                                : w,
                                                            Qt::Key_Escape);
                                                      }},
                                           CancelCase{"close_box", [](QWidget* w) { w->close(); }},
                                           CancelCase{"cancel_button",
                                                      [](QWidget* w) {
                                                        QTest::mouseClick(Control(w, IDCANCEL),
                                                                          Qt::LeftButton);
                                                      }}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(EditorWindow, ChangesTheEventInItsOwnDialog) {
  std::string text = kThreePoints;
  const int result = Edit(text, [](QWidget* window) {
    QTest::mouseClick(Control(window, IDC_EXECUTE_ON_EVENT), Qt::LeftButton);
    ASSERT_TRUE(Control<QRadioButton>(window, IDC_EXECUTE_ON_EVENT)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(window, IDC_EXECUTE_IMMEDIATE)->isChecked());
    ASSERT_TRUE(Control(window, IDC_CHANGE_EVENT)->isEnabled());
    WhenShown("Change Event", [](QWidget* events) {
      ASSERT_NE(events, nullptr);
      QTest::mouseClick(Control(events, 101), Qt::LeftButton);
      EXPECT_TRUE(Control<QRadioButton>(events, 101)->isChecked());
      QTest::keyClick(events, Qt::Key_Return);
    });
    QTest::mouseClick(Control(window, IDC_CHANGE_EVENT), Qt::LeftButton);
    EXPECT_EQ(Control<QPlainTextEdit>(window, IDC_EVENT_DESCRIPTION)->toPlainText().toStdString(),
              "When digital input 0 goes high");
    QTest::mouseClick(Control(window, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Values(text, "Execute"), "1");
}

TEST(EditorWindow, EditsShowTheStartOfLongValues) {
  std::string text =
      "Type=0\r\nStartPoint=0\r\nATIME[IU]=0 10\r\nTPOS[rad]=0 62.83185307179586\r\nExecute=0\r\n";
  const int result = Edit(text, [](QWidget* window) {
    QTest::mouseClick(Control(window, IDC_NEXT_POINT), Qt::LeftButton);
    auto* time = Control<QLineEdit>(window, IDC_TIME_EDIT);
    auto* reference = Control<QLineEdit>(window, IDC_REFERENCE_EDIT);
    ASSERT_EQ(QApplication::focusWidget(), time);
    ASSERT_GT(QFontMetrics(reference->font()).horizontalAdvance(reference->text()),
              reference->width())
        << "the value must be too long for its edit";
    // The edit without the focus shows its start; the focused one selects all, caret at start.
    EXPECT_EQ(reference->cursorPosition(), 0);
    EXPECT_EQ(time->selectedText(), time->text());
    EXPECT_EQ(time->cursorPosition(), 0);
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

struct ReplotCase {
  const char* name;
  std::function<void(QWidget*)> act;  // One user action in the window.
  int replots;                        // The replots it may cost, at most.
  // Names the case in failure messages.
  friend void PrintTo(const ReplotCase& c, std::ostream* out) { *out << c.name; }
};

class ReplotTest : public ::testing::TestWithParam<ReplotCase> {};

// The several changes that one action makes to the graph's window cost one replot, drawn when
// the event loop turns; an action that changes nothing on the graph costs none.
TEST_P(ReplotTest, OneActionCostsAtMostOneReplot) {
  std::string text = kThreePoints;
  const int result = Edit(text, [](QWidget* window) {
    auto* plot = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>();
    ASSERT_NE(plot, nullptr);
    QApplication::processEvents();
    int replots = 0;
    QObject::connect(plot, &QCustomPlot::afterReplot, plot, [&replots] { ++replots; });
    GetParam().act(window);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LE(replots, GetParam().replots);
    QObject::disconnect(plot, &QCustomPlot::afterReplot, plot, nullptr);
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ReplotTest,
    ::testing::Values(
        ReplotCase{
            "next_point",
            [](QWidget* w) { QTest::mouseClick(Control(w, IDC_NEXT_POINT), Qt::LeftButton); }, 1},
        ReplotCase{"insert",
                   [](QWidget* w) {
                     QTest::keyClicks(Control(w, IDC_TIME_EDIT), "17");
                     QTest::mouseClick(Control(w, IDC_INSERT_POINT), Qt::LeftButton);
                   },
                   1},
        ReplotCase{"remove",
                   [](QWidget* w) {
                     QTest::mouseClick(Control(w, IDC_NEXT_POINT), Qt::LeftButton);
                     QApplication::processEvents();
                     QTest::mouseClick(Control(w, IDC_REMOVE_POINT), Qt::LeftButton);
                   },
                   2},
        ReplotCase{"unit_change",
                   [](QWidget* w) {
                     auto* combo = Control<QComboBox>(w, IDC_TIME_UNITS);
                     const int item = combo->findText(QStringLiteral("ms"));
                     ASSERT_GE(item, 0);
                     combo->setCurrentIndex(item);
                     emit combo->activated(item);
                   },
                   1},
        ReplotCase{"help",
                   [](QWidget* w) { QTest::mouseClick(Control(w, ID_HELP), Qt::LeftButton); }, 0}),
    [](const auto& test) { return std::string(test.param.name); });

struct RadioCase {
  const char* name;
  int start;                   // The radio that has the focus first.
  std::vector<Qt::Key> keys;   // The arrow keys pressed on it.
  int checked;                 // The radio checked and focused afterwards.
  std::vector<int> unchecked;  // The rest of its group.
  // Names the case in failure messages.
  friend void PrintTo(const RadioCase& c, std::ostream* out) { *out << c.name; }
};

class RadioKeysTest : public ::testing::TestWithParam<RadioCase> {};

TEST_P(RadioKeysTest, ArrowsCheckTheRadioTheyLandOn) {
  const RadioCase& radio = GetParam();
  std::string text = kThreePoints;
  const int result = Edit(text, [&radio](QWidget* window) {
    Control(window, radio.start)->setFocus(Qt::TabFocusReason);
    for (Qt::Key key : radio.keys) {
      QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(QApplication::focusWidget(), Control(window, radio.checked));
    EXPECT_TRUE(Control<QRadioButton>(window, radio.checked)->isChecked());
    for (int id : radio.unchecked) {
      EXPECT_FALSE(Control<QRadioButton>(window, id)->isChecked()) << id;
    }
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, RadioKeysTest,
    ::testing::Values(RadioCase{"down_to_on_event",
                                IDC_EXECUTE_IMMEDIATE,
                                {Qt::Key_Down},
                                IDC_EXECUTE_ON_EVENT,
                                {IDC_EXECUTE_IMMEDIATE}},
                      RadioCase{"down_past_the_last_wraps",
                                IDC_EXECUTE_IMMEDIATE,
                                {Qt::Key_Down, Qt::Key_Down},
                                IDC_EXECUTE_IMMEDIATE,
                                {IDC_EXECUTE_ON_EVENT}},
                      RadioCase{"right_to_speed",
                                IDC_TYPE_POSITION,
                                {Qt::Key_Right},
                                IDC_TYPE_SPEED,
                                {IDC_TYPE_POSITION, IDC_TYPE_TORQUE, IDC_TYPE_VOLTAGE}},
                      RadioCase{"up_from_the_first_wraps",
                                IDC_TYPE_POSITION,
                                {Qt::Key_Up},
                                IDC_TYPE_VOLTAGE,
                                {IDC_TYPE_POSITION, IDC_TYPE_SPEED, IDC_TYPE_TORQUE}},
                      RadioCase{"start_point_down",
                                IDC_START_FROM_REFERENCES,
                                {Qt::Key_Down},
                                IDC_START_FROM_ACTUAL_VALUES,
                                {IDC_START_FROM_REFERENCES}}),
    [](const auto& test) { return std::string(test.param.name); });

// Returns the rows from the first to the last that hold text in the part inside of widget,
// in the window's coordinates: the pixels much darker than the widget's background.
std::pair<int, int> TextRows(QWidget* widget, const QRect& inside) {
  const QImage image = widget->grab().toImage();
  int first = -1;
  int last = -1;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 110) {
        first = first < 0 ? y : first;
        last = y;
        break;
      }
    }
  }
  const int offset = widget->mapTo(widget->window(), QPoint(0, 0)).y();
  return {first + offset, last + offset};
}

// Returns the widget made from template item index.
QWidget* ItemWidget(QWidget* window, int index) {
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->property("templateIndex").toInt() == index &&
        widget->property("templateIndex").isValid()) {
      return widget;
    }
  }
  ADD_FAILURE() << "no widget for item " << index;
  return nullptr;
}

struct RowCase {
  const char* name;
  int item;  // The template index of the static or combo box.
  int edit;  // The id of the edit on its row.
  // Names the case in failure messages.
  friend void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }
};

class RowTest : public ::testing::TestWithParam<RowCase> {};

// The text of a static or a combo box beside an edit is drawn on the edit's text line: their
// text rows are centred alike, to the pixel, in the window as drawn.
TEST_P(RowTest, TextSitsOnTheEditsLine) {
  const RowCase& row = GetParam();
  std::string text = kThreePoints;
  const int result = Edit(text, [&row](QWidget* window) {
    QWidget* beside = ItemWidget(window, row.item);
    auto* edit = Control<QLineEdit>(window, row.edit);
    ASSERT_NE(beside, nullptr);
    // The focused edit selects its text; the one on the row is compared without the focus.
    Control(window, IDC_NEXT_POINT)->setFocus();
    QApplication::processEvents();
    // Inside the frames; a combo box's arrow stays out.
    const QRect textPart = qobject_cast<QComboBox*>(beside) != nullptr
                               ? QRect(4, 3, beside->width() / 2, beside->height() - 6)
                               : beside->rect();
    const auto [besideTop, besideBottom] = TextRows(beside, textPart);
    const auto [editTop, editBottom] =
        TextRows(edit, QRect(3, 3, edit->width() - 6, edit->height() - 6));
    ASSERT_GE(besideTop, 0);
    ASSERT_GE(editTop, 0) << "the edit shows a value";
    EXPECT_LE(std::abs((besideTop + besideBottom) - (editTop + editBottom)), 2)
        << "text rows " << besideTop << "-" << besideBottom << " and " << editTop << "-"
        << editBottom;
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
}

// The template items: 5 is "Time", 7 "Reference", 6 and 8 their unit combo boxes.
INSTANTIATE_TEST_SUITE_P(Rows, RowTest,
                         ::testing::Values(RowCase{"time_label", 5, IDC_TIME_EDIT},
                                           RowCase{"reference_label", 7, IDC_REFERENCE_EDIT},
                                           RowCase{"time_units", 6, IDC_TIME_EDIT},
                                           RowCase{"reference_units", 8, IDC_REFERENCE_EDIT}),
                         [](const auto& test) { return std::string(test.param.name); });

// Returns the parameter text of a Position list of count points, a slow wave in IU.
std::string LongList(int count) {
  std::string times = "ATIME[IU]=";
  std::string references = "TPOS[IU]=";
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "..." + std::string&&.
    if (i != 0) {
      times += ' ';
      references += ' ';
    }
    times += std::to_string(i * 4);
    references += std::to_string(i == 0 ? 0 : std::lround(20000 * std::sin(i / 4000.0)));
  }
  return "Type=0\r\nStartPoint=0\r\n" + times + "\r\n" + references + "\r\nExecute=0\r\n";
}

struct ScreenshotCase {
  const char* name;  // The screenshot's file name, without .png.
  std::function<std::string()> text;
  int nextClicks;  // The clicks on >> before the screenshot, to move the mark.
  bool markers;    // Whether the points carry markers.
  // Names the case in failure messages.
  friend void PrintTo(const ScreenshotCase& c, std::ostream* out) { *out << c.name; }
};

class ScreenshotTest : public ::testing::TestWithParam<ScreenshotCase> {};

TEST_P(ScreenshotTest, ShowsTheCurveAndTheWholeNote) {
  const ScreenshotCase& shot = GetParam();
  std::string text = shot.text();
  const std::string original = text;
  ASSERT_FALSE(text.empty());
  const int result = Edit(text, [&shot](QWidget* window) {
    for (int i = 0; i < shot.nextClicks; ++i) {
      QTest::mouseClick(Control(window, IDC_NEXT_POINT), Qt::LeftButton);
    }
    // The graph is drawn at the next turn of the event loop, as a user sees it.
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(shot.name)));
    const QImage graph = Control(window, IDC_GRAPH)->grab().toImage();
    // The curve in its colour (0x00A05000) and the mark in its own (0x002020E0).
    EXPECT_GT(CountNear(graph, QColor(0x00, 0x50, 0xA0)), 300);
    EXPECT_GT(CountNear(graph, QColor(0xE0, 0x20, 0x20)), 40);
    auto* plot = Control(window, IDC_GRAPH)->findChild<QCustomPlot*>();
    EXPECT_EQ(plot->graph(0)->scatterStyle().shape() != QCPScatterStyle::ssNone, shot.markers);

    // The note's whole text fits its control: as measured, and as drawn, where a cut text
    // reaches the control's right edge.
    auto* note = Control<QLabel>(window, IDC_RELATIVE_CAPTION);
    EXPECT_GE(note->contentsRect().width(), note->fontMetrics().horizontalAdvance(note->text()));
    const QImage drawn = note->grab().toImage();
    const auto [top, bottom] = TextRows(note, note->rect());
    ASSERT_GE(top, 0) << "the note shows its text";
    for (int y = 0; y < drawn.height(); ++y) {
      EXPECT_GE(qGray(drawn.pixel(drawn.width() - 1, y)), 110) << "text at the edge, row " << y;
    }
    // Widened, it stays clear of the Execute frame beside it.
    for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
      EXPECT_FALSE(frame->geometry().intersects(note->geometry()) &&
                   frame->title() == QLatin1String("Execute"));
    }
    QTest::keyClick(window, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(text, original);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ScreenshotTest,
    ::testing::Values(
        ScreenshotCase{"editor",
                       [] {
                         std::ifstream file(EXAMPLES_DIR "/speed-profile.motion", std::ios::binary);
                         std::stringstream content;
                         content << file.rdbuf();
                         return content.str();
                       },
                       2, true},
        ScreenshotCase{"editor-3-points", [] { return std::string(kThreePoints); }, 1, true},
        ScreenshotCase{"editor-100000-points", [] { return LongList(100000); }, 1, false}),
    [](const auto& test) {
      std::string name = test.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace

int main(int argc, char** argv) {
  return contour::testing::RunTestsInWindows(argc, argv);
}
