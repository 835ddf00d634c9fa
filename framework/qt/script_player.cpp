// The script player of the window backend: user actions turned into Qt input events.
#include "framework/qt/script_player.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <utility>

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

// Sends a mouse event to the graph of window at the script's mouse position.
void SendMouse(DialogWindow& window, ScriptMouse& mouse, QEvent::Type type, bool held) {
  PlotWidget* plot = window.Plot();
  const QPointF global = plot->mapToGlobal(mouse.position);
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, mouse.position, global, button, held ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(plot, &event);
  mouse.held = held;
}

// Carries out the user's input as Qt input events sent to the widgets of one window.
class WindowHands final : public ScriptHands {
 public:
  WindowHands(DialogWindow& window, ScriptMouse& mouse) : m_Window(window), m_Mouse(mouse) {}

  bool Click(CDialog& dialog, int id) override {
    QWidget* widget = m_Window.WidgetOf(id);
    if (!Usable(widget)) {
      return false;
    }
    if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
      ClickWidget(widget);
      return true;
    }
    return dialog.ClickControl(id);
  }

  bool Focus(CDialog& /*dialog*/, int id) override {
    QWidget* widget = m_Window.WidgetOf(id);
    if (!Usable(widget) || widget->focusPolicy() == Qt::NoFocus) {
      return false;
    }
    widget->setFocus(Qt::TabFocusReason);
    return true;
  }

  bool Type(CDialog& /*dialog*/, int id, const std::string& text) override {
    auto* edit = qobject_cast<QLineEdit*>(m_Window.WidgetOf(id));
    if (!Usable(edit)) {
      return false;
    }
    // The user clicks into the edit, selects all and types over it.
    ClickWidget(edit);
    PressKey(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) {
      PressKey(edit, Qt::Key_Delete);
    } else {
      PressKey(edit, 0, Qt::NoModifier, QString::fromStdString(text));
    }
    return true;
  }

  bool Select(CDialog& /*dialog*/, int id, const std::string& text) override {
    auto* combo = qobject_cast<QComboBox*>(m_Window.WidgetOf(id));
    const int item =
        Usable(combo) ? combo->findText(QString::fromStdString(text), Qt::MatchExactly) : -1;
    if (item < 0) {
      return false;
    }
    // The user opens the list with a click and picks the item.
    combo->setFocus(Qt::MouseFocusReason);
    combo->setCurrentIndex(item);
    emit combo->activated(item);
    return true;
  }

  void Enter(CDialog& /*dialog*/) override { PressKey(KeyTarget(m_Window), Qt::Key_Return); }

  void Escape(CDialog& /*dialog*/) override { PressKey(KeyTarget(m_Window), Qt::Key_Escape); }

  bool PlayInWindow(CDialog& /*dialog*/, const ScriptAction& action,
                    std::ostream& transcript) override {
    PlotWidget* plot = m_Window.Plot();
    switch (action.m_nKind) {
      case ScriptAction::kMousePress:
      case ScriptAction::kMouseDoubleClick: {
        const int index = static_cast<int>(action.m_nValue);
        if (plot == nullptr || !Usable(plot) || index >= plot->PointCount()) {
          return false;
        }
        m_Mouse.position = plot->PointPosition(index);
        if (action.m_nKind == ScriptAction::kMousePress) {
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonPress, true);
        } else {
          // A double-click reaches a widget as a press, a release, a double-click and a release.
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonPress, true);
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonRelease, false);
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonDblClick, true);
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonRelease, false);
        }
        return true;
      }
      case ScriptAction::kMouseMove:
      case ScriptAction::kMouseRelease:
        if (plot == nullptr || !Usable(plot)) {
          return false;
        }
        if (action.m_nKind == ScriptAction::kMouseMove) {
          m_Mouse.position += QPointF(action.m_dX, action.m_dY);
          SendMouse(m_Window, m_Mouse, QEvent::MouseMove, m_Mouse.held);
        } else {
          SendMouse(m_Window, m_Mouse, QEvent::MouseButtonRelease, false);
        }
        return true;
      case ScriptAction::kMouseWheel: {
        if (plot == nullptr || !Usable(plot)) {
          return false;
        }
        const QPointF middle = QRectF(plot->rect()).center();
        // One step of a wheel turns it by 15 degrees, which Qt counts as 120.
        const int angle = static_cast<int>(action.m_nValue) * 120;
        QWheelEvent wheel(middle, plot->mapToGlobal(middle), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &wheel);
        return true;
      }
      case ScriptAction::kView: {
        if (plot == nullptr) {
          return false;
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
        transcript << line << '\n';
        return true;
      }
      default:
        // Every other action is played without the window's graph.
        return false;
    }
  }

 private:
  DialogWindow& m_Window;
  ScriptMouse& m_Mouse;
};

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, std::ostream& out)
    : m_Playback(std::move(actions), out) {}

void ScriptPlayer::PlayNext(DialogWindow& window) {
  // An action that runs out of memory outside the widgets' input (a dump, a drag played on the
  // graph's window) ends as the user's input does; it was taken off the script before it ran,
  // so that it is not played again.
  window.RunInput([this, &window] {
    const ScriptAction action = m_Playback.TakeNext();
    // The graph is drawn as the dialog last changed it before the mouse acts on it.
    window.FlushPlots();
    WindowHands hands(window, m_Mouse);
    m_Playback.Play(action, window.Dialog(), hands);
  });
}

}  // namespace contour
