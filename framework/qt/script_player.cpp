// The script player of the window backend: user actions turned into Qt input events.
#include "framework/qt/script_player.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "framework/dialog.h"
#include "framework/fixed_text.h"
#include "framework/qt/dialog_window.h"
#include "framework/qt/plot_widget.h"
#include "framework/window_styles.h"

namespace contour {

namespace {

// Returns whether the user can reach widget: it exists, is enabled and is shown.
bool Usable(const QWidget* widget) {
  return widget != nullptr && widget->isEnabled() && widget->isVisible();
}

// Clicks widget in its middle with the left button, as a user does.
void ClickWidget(QWidget* widget) {
  const QPointF middle = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(middle);
  QMouseEvent press(QEvent::MouseButtonPress, middle, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, middle, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// Presses and lets go of a key on widget; text is what the key types.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Returns the widget that keys go to in window: the focused one, or the window itself.
QWidget* KeyTarget(DialogWindow& window) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == &window || window.isAncestorOf(focus)) ? focus : &window;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, std::ostream& out)
    : m_Actions(actions.begin(), actions.end()), m_Out(out) {}

bool ScriptPlayer::TakeFileAnswer(std::string& path) {
  if (m_FileAnswers.empty()) {
    m_Out << "open-file cancel\n";
    return false;
  }
  const std::string answer = m_FileAnswers.front();
  m_FileAnswers.pop_front();
  if (answer == "cancel") {
    return false;
  }
  path = answer;
  return true;
}

void ScriptPlayer::PrintMessage(const std::string& text) {
  std::string line = "message ";
  AppendQuoted(line, text);
  m_Out << line << '\n';
}

void ScriptPlayer::Ignored(const std::string& what) {
  m_Out << "ignored " << what << '\n';
}

void ScriptPlayer::SendMouse(DialogWindow& window, int type, bool held) {
  PlotWidget* plot = window.Plot();
  const QPointF global = plot->mapToGlobal(m_Mouse);
  const auto eventType = static_cast<QEvent::Type>(type);
  const Qt::MouseButton button = eventType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(eventType, m_Mouse, global, button, held ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &event);
  m_bHeld = held;
}

void ScriptPlayer::PlayNext(DialogWindow& window) {
  const ScriptAction action = m_Actions.front();
  m_Actions.pop_front();
  CDialog& dialog = window.Dialog();
  const std::string id = std::to_string(action.m_nID);
  // The graph is drawn as the dialog last changed it before the mouse acts on it.
  window.FlushPlots();
  switch (action.m_nKind) {
    case ScriptAction::kClick: {
      QWidget* widget = window.WidgetOf(action.m_nID);
      if (!Usable(widget)) {
        Ignored("click " + id);
      } else if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
        ClickWidget(widget);
      } else if (!dialog.ClickControl(action.m_nID)) {
        Ignored("click " + id);
      }
      break;
    }
    case ScriptAction::kFocus: {
      QWidget* widget = window.WidgetOf(action.m_nID);
      if (!Usable(widget) || widget->focusPolicy() == Qt::NoFocus) {
        Ignored("focus " + id);
      } else {
        widget->setFocus(Qt::TabFocusReason);
      }
      break;
    }
    case ScriptAction::kType: {
      auto* edit = qobject_cast<QLineEdit*>(window.WidgetOf(action.m_nID));
      if (!Usable(edit)) {
        Ignored("type " + id);
        break;
      }
      // The user clicks into the edit, selects all and types over it.
      ClickWidget(edit);
      PressKey(edit, Qt::Key_A, Qt::ControlModifier);
      if (action.m_strText.empty()) {
        PressKey(edit, Qt::Key_Delete);
      } else {
        PressKey(edit, 0, Qt::NoModifier, QString::fromStdString(action.m_strText));
      }
      break;
    }
    case ScriptAction::kSelect: {
      auto* combo = qobject_cast<QComboBox*>(window.WidgetOf(action.m_nID));
      const int item = Usable(combo) ? combo->findText(QString::fromStdString(action.m_strText),
                                                       Qt::MatchExactly)
                                     : -1;
      if (item < 0) {
        Ignored("select " + id + ' ' + action.m_strText);
      } else {
        // The user opens the list with a click and picks the item.
        combo->setFocus(Qt::MouseFocusReason);
        combo->setCurrentIndex(item);
        emit combo->activated(item);
      }
      break;
    }
    case ScriptAction::kEnter:
      PressKey(KeyTarget(window), Qt::Key_Return);
      break;
    case ScriptAction::kEscape:
      PressKey(KeyTarget(window), Qt::Key_Escape);
      break;
    case ScriptAction::kDrag: {
      bool taken = false;
      for (CWnd* control : dialog.GetControls()) {
        if (control->OnUserDrag(static_cast<int>(action.m_nValue), action.m_dX, action.m_dY)) {
          taken = true;
          break;
        }
      }
      if (!taken) {
        Ignored("drag " + std::to_string(action.m_nValue));
      }
      break;
    }
    case ScriptAction::kGraphMessage: {
      bool sent = false;
      for (CWnd* control : dialog.GetControls()) {
        if (control->SendPointNotification(static_cast<LPARAM>(action.m_nValue))) {
          sent = true;
          break;
        }
      }
      if (!sent) {
        Ignored("graph-message " + std::to_string(action.m_nValue));
      }
      break;
    }
    case ScriptAction::kOpenFile:
      m_FileAnswers.push_back(action.m_strText);
      break;
    case ScriptAction::kDump: {
      std::string state;
      dialog.DumpState(state);
      m_Out << state;
      break;
    }
    case ScriptAction::kMousePress:
    case ScriptAction::kMouseDoubleClick: {
      PlotWidget* plot = window.Plot();
      const int index = static_cast<int>(action.m_nValue);
      if (plot == nullptr || !Usable(plot) || index >= plot->PointCount()) {
        Ignored(action.m_strLine);
        break;
      }
      m_Mouse = plot->PointPosition(index);
      if (action.m_nKind == ScriptAction::kMousePress) {
        SendMouse(window, QEvent::MouseButtonPress, true);
      } else {
        // A double-click reaches a widget as a press, a release, a double-click and a release.
        SendMouse(window, QEvent::MouseButtonPress, true);
        SendMouse(window, QEvent::MouseButtonRelease, false);
        SendMouse(window, QEvent::MouseButtonDblClick, true);
        SendMouse(window, QEvent::MouseButtonRelease, false);
      }
      break;
    }
    case ScriptAction::kMouseMove:
    case ScriptAction::kMouseRelease: {
      PlotWidget* plot = window.Plot();
      if (plot == nullptr || !Usable(plot)) {
        Ignored(action.m_strLine);
        break;
      }
      if (action.m_nKind == ScriptAction::kMouseMove) {
        m_Mouse += QPointF(action.m_dX, action.m_dY);
        SendMouse(window, QEvent::MouseMove, m_bHeld);
      } else {
        SendMouse(window, QEvent::MouseButtonRelease, false);
      }
      break;
    }
    case ScriptAction::kMouseWheel: {
      PlotWidget* plot = window.Plot();
      if (plot == nullptr || !Usable(plot)) {
        Ignored(action.m_strLine);
        break;
      }
      const QPointF middle = QRectF(plot->rect()).center();
      // One step of a wheel turns it by 15 degrees, which Qt counts as 120.
      const int angle = static_cast<int>(action.m_nValue) * 120;
      QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, angle), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(plot, &wheel);
      break;
    }
    case ScriptAction::kView: {
      PlotWidget* plot = window.Plot();
      if (plot == nullptr) {
        Ignored(action.m_strLine);
        break;
      }
      QApplication::processEvents();
      std::string line = "view";
      for (const QCPRange& range : {plot->xAxis->range(), plot->yAxis->range()}) {
        line += ' ';
        AppendShortest(line, range.lower);
        line += ' ';
        AppendShortest(line, range.upper);
      }
      line += plot->ShowsMarkers() ? " markers" : " no-markers";
      m_Out << line << '\n';
      break;
    }
  }
  window.InputDone();
}

}  // namespace contour
