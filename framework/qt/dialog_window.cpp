// A dialog in a real Qt window: its widgets, their state and the user's input.
#include "framework/qt/dialog_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <new>
#include <string_view>

#include "framework/dialog.h"
#include "framework/qt/dialog_units.h"
#include "framework/qt/plot_widget.h"
#include "framework/window_styles.h"

namespace contour {

namespace {

// Returns text of the framework's 8-bit strings, which hold UTF-8, as Qt's.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns the offset in UTF-16 units of Qt's text that a byte offset into the UTF-8 text is.
int ToQtOffset(std::string_view text, int byteOffset) {
  if (byteOffset <= 0) {
    return 0;
  }
  const auto bytes = std::min(static_cast<std::size_t>(byteOffset), text.size());
  const qsizetype units = ToQString(text.substr(0, bytes)).size();
  return units > INT_MAX ? INT_MAX : static_cast<int>(units);
}

// Selects from to to in edit; a selection that begins at the start keeps the caret there, so
// that an edit too narrow for its text shows the text's start rather than its end.
void SelectShowingStart(QLineEdit& edit, int from, int to) {
  if (from == 0) {
    edit.setSelection(to, -to);
  } else {
    edit.setSelection(from, to - from);
  }
}

// Returns the window flags of a dialog with the template's styles: a title bar with a close
// box, and the help box when the template asks for it.
Qt::WindowFlags DialogFlags(const DialogTemplate& dialogTemplate) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((dialogTemplate.style & WS_SYSMENU) != 0) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if ((dialogTemplate.style & DS_CONTEXTHELP) != 0) {
    flags |= Qt::WindowContextHelpButtonHint;
  }
  return flags;
}

// Counts a move of the focus that the window itself makes for as long as it lives, so that the
// count is right again however the move ends.
class ShowingFocus {
 public:
  explicit ShowingFocus(int& count) : m_nCount(count) { ++m_nCount; }
  ~ShowingFocus() { --m_nCount; }
  ShowingFocus(const ShowingFocus&) = delete;
  ShowingFocus& operator=(const ShowingFocus&) = delete;

 private:
  int& m_nCount;
};

}  // namespace

DialogWindow::DialogWindow(CDialog& dialog, QWidget* owner)
    : QWidget(owner, DialogFlags(*dialog.GetTemplate())), m_Dialog(dialog) {
  const DialogTemplate& dialogTemplate = *dialog.GetTemplate();
  setObjectName(QStringLiteral("dialog-%1").arg(dialogTemplate.id));
  setWindowTitle(ToQString(dialogTemplate.caption));
  setWindowModality(Qt::ApplicationModal);
  QFont font(ToQString(dialogTemplate.fontName), dialogTemplate.fontPoints);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  const DialogBaseUnits base = MeasureBaseUnits(this->font());
  setFixedSize(DialogUnitsToPixelsX(dialogTemplate.cx, base),
               DialogUnitsToPixelsY(dialogTemplate.cy, base));

  m_Controls.resize(static_cast<std::size_t>(dialogTemplate.itemCount));
  // Widgets are created in template order, which makes it their tab order and stacks later
  // controls over earlier ones, as the group boxes come before what they frame.
  for (int i = 0; i < dialogTemplate.itemCount; ++i) {
    const DialogItemTemplate& item = dialogTemplate.items[i];
    Control& control = m_Controls[static_cast<std::size_t>(i)];
    control.m_pItem = &item;
    control.m_pWidget = CreateWidget(i);
    QWidget* widget = control.m_pWidget;
    widget->setObjectName(QStringLiteral("control-%1").arg(item.id));
    widget->setProperty("templateIndex", i);
    QRect place = DialogRectToPixels(item.x, item.y, item.cx, item.cy, base);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A combo box's template height is that of its dropped-down list; the closed box is as
      // high as its font needs.
      const int field = std::min(place.height(), combo->sizeHint().height());
      const int rowHeight = std::max(1, combo->fontMetrics().height());
      combo->setMaxVisibleItems(std::max(1, (place.height() - field) / rowHeight));
      place.setHeight(field);
    }
    widget->setGeometry(place);
    if ((item.style & WS_TABSTOP) == 0 && widget->focusPolicy() != Qt::NoFocus) {
      // Only tab stops take the focus from Tab; the rest take it from a click.
      widget->setFocusPolicy(Qt::ClickFocus);
    } else if ((item.style & WS_TABSTOP) != 0) {
      widget->setFocusPolicy(Qt::StrongFocus);
    }
    widget->setEnabled((item.style & WS_DISABLED) == 0);
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    widget->installEventFilter(this);
  }
  LineUpRows();
  FitLabelTexts();
  // A static's mnemonic moves the focus to the next control that takes it, as in the template.
  for (std::size_t i = 0; i < m_Controls.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(m_Controls[i].m_pWidget);
    if (label == nullptr) {
      continue;
    }
    for (std::size_t j = i + 1; j < m_Controls.size(); ++j) {
      if (m_Controls[j].m_pWidget->focusPolicy() != Qt::NoFocus) {
        label->setBuddy(m_Controls[j].m_pWidget);
        break;
      }
    }
  }
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::LineUpRows() {
  // A one-line edit centres its text in its box; a static draws its text at its top and a
  // closed combo box is only as high as its font needs, so in the template's places their
  // text sits above or below the edit's text on the same row. Each is centred on the edit
  // whose box holds its middle.
  for (Control& control : m_Controls) {
    auto* label = qobject_cast<QLabel*>(control.m_pWidget);
    auto* combo = qobject_cast<QComboBox*>(control.m_pWidget);
    if ((label == nullptr || label->text().isEmpty()) && combo == nullptr) {
      continue;
    }
    const QRect place = control.m_pWidget->geometry();
    const QLineEdit* nearest = nullptr;
    int distance = INT_MAX;
    for (const Control& other : m_Controls) {
      const auto* edit = qobject_cast<const QLineEdit*>(other.m_pWidget);
      if (edit == nullptr) {
        continue;
      }
      const QRect box = edit->geometry();
      if (place.center().y() < box.top() || place.center().y() > box.bottom()) {
        continue;
      }
      const int gap =
          std::min(std::abs(box.left() - place.right()), std::abs(place.left() - box.right()));
      if (gap < distance) {
        distance = gap;
        nearest = edit;
      }
    }
    if (nearest == nullptr) {
      continue;
    }
    const QRect box = nearest->geometry();
    control.m_pWidget->setProperty("linedUp", true);
    if (label != nullptr) {
      label->setGeometry(place.left(), box.top(), place.width(), box.height());
      label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    } else {
      combo->move(place.left(), box.center().y() - (place.height() - 1) / 2);
    }
  }
}

void DialogWindow::FitLabelTexts() {
  // A font other than the template's is wider for some texts than for the average of its
  // letters, which the layout is scaled by; a static whose text would be cut widens into the
  // free room on its right, up to the next control on its row or the dialog's edge.
  for (Control& control : m_Controls) {
    auto* label = qobject_cast<QLabel*>(control.m_pWidget);
    if (label == nullptr || label->text().isEmpty() || label->wordWrap()) {
      continue;
    }
    const QRect place = label->geometry();
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) +
                       2 * label->frameWidth() + 2 * label->margin() + 1;
    if (needed <= place.width()) {
      continue;
    }
    int limit = width();
    for (const Control& other : m_Controls) {
      const QRect box = other.m_pWidget->geometry();
      if (other.m_pWidget == label || box.left() < place.right() || box.bottom() < place.top() ||
          box.top() > place.bottom()) {
        continue;
      }
      limit = std::min(limit, box.left() - 1);
    }
    label->resize(std::min(needed, limit - place.left()), place.height());
  }
}

QWidget* DialogWindow::CreateWidget(int index) {
  const DialogItemTemplate& item = m_Dialog.GetTemplate()->items[index];
  const std::string_view kind = item.className;
  const QString caption = ToQString(item.caption);
  if (kind == "BUTTON") {
    const std::uint32_t type = item.style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) {
      // A frame only: the controls it frames stay children of the dialog, in template order.
      auto* box = new QGroupBox(caption, this);
      box->setFocusPolicy(Qt::NoFocus);
      return box;
    }
    QAbstractButton* button = nullptr;
    if (type == BS_AUTORADIOBUTTON) {
      auto* radio = new QRadioButton(caption, this);
      // The check state is the window's; Qt's own exclusivity would decide it behind its back.
      radio->setAutoExclusive(false);
      button = radio;
    } else {
      auto* push = new QPushButton(caption, this);
      // Enter is the dialog's: it presses the focused push button or sends the OK command.
      push->setAutoDefault(false);
      push->setDefault(type == BS_DEFPUSHBUTTON);
      button = push;
    }
    connect(button, &QAbstractButton::clicked, this, [this, index] { OnClicked(index); });
    return button;
  }
  if (kind == "COMBOBOX") {
    auto* combo = new QComboBox(this);
    connect(combo, &QComboBox::activated, this,
            [this, index](int choice) { OnActivated(index, choice); });
    return combo;
  }
  if (kind == "EDIT") {
    if ((item.style & ES_MULTILINE) != 0) {
      auto* text = new QPlainTextEdit(this);
      text->setReadOnly((item.style & ES_READONLY) != 0);
      text->setTabChangesFocus(true);
      if ((item.style & WS_BORDER) == 0) {
        text->setFrameShape(QFrame::NoFrame);
      }
      return text;
    }
    auto* edit = new QLineEdit(this);
    edit->setReadOnly((item.style & ES_READONLY) != 0);
    edit->setFrame((item.style & WS_BORDER) != 0);
    connect(edit, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { OnEdited(index, text); });
    return edit;
  }
  // A static, or a class this backend does not know, shows its text.
  auto* label = new QLabel(caption, this);
  label->setTextFormat(Qt::PlainText);
  label->setFocusPolicy(Qt::NoFocus);
  Qt::Alignment alignment = (item.style & SS_CENTER) != 0 ? Qt::AlignHCenter : Qt::AlignLeft;
  alignment |= (item.style & SS_CENTERIMAGE) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
  label->setAlignment(alignment);
  if ((item.exStyle & WS_EX_CLIENTEDGE) != 0) {
    label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  }
  return label;
}

DialogWindow::Control* DialogWindow::ControlOf(const QObject* widget) {
  for (Control& control : m_Controls) {
    if (control.m_pWidget == widget) {
      return &control;
    }
  }
  return nullptr;
}

DialogWindow::Control* DialogWindow::ControlOf(const CWnd& window) {
  for (Control& control : m_Controls) {
    if (control.m_pItem == window.GetItemTemplate()) {
      return &control;
    }
  }
  return nullptr;
}

CWnd* DialogWindow::WindowAt(int index) const {
  const DialogItemTemplate* item = m_Controls[static_cast<std::size_t>(index)].m_pItem;
  for (CWnd* window : m_Dialog.GetControls()) {
    if (window->GetItemTemplate() == item) {
      return window;
    }
  }
  return nullptr;
}

void DialogWindow::Sync(CWnd& window) {
  if (&window == &m_Dialog) {
    setWindowTitle(ToQString(window.GetWindowText().View()));
    return;
  }
  Control* control = ControlOf(window);
  if (control == nullptr) {
    return;
  }
  const auto index = static_cast<int>(control - m_Controls.data());
  // A window that a subclassing replaced no longer speaks for the control.
  if (WindowAt(index) == &window) {
    SyncControl(index, window);
  }
}

void DialogWindow::SyncAll() {
  setWindowTitle(ToQString(m_Dialog.GetWindowText().View()));
  for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
    if (CWnd* window = WindowAt(i)) {
      SyncControl(i, *window);
    }
  }
}

void DialogWindow::SyncControl(int index, CWnd& window) {
  Control& control = m_Controls[static_cast<std::size_t>(index)];
  QWidget* widget = control.m_pWidget;
  // Qt moves the focus away from a widget that it disables or hides; that move is not the
  // user's, so it is not passed on.
  const ShowingFocus showing(m_nShowingFocus);
  SyncPlot(control, window);
  widget->setEnabled(window.IsWindowEnabled() != FALSE);
  widget->setVisible(window.IsWindowVisible() != FALSE);
  const CString state = window.GetWindowText();
  const QString text = ToQString(state.View());
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (control.m_pPlot == nullptr && label->text() != text) {
      label->setText(text);
    }
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    if (box->title() != text) {
      box->setTitle(text);
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text() != text) {
      button->setText(text);
    }
    if (qobject_cast<QRadioButton*>(button) != nullptr) {
      button->setChecked(window.GetCheck() != 0);
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QStringList items;
    for (int i = 0; i < window.GetCount(); ++i) {
      items << ToQString(window.GetLBText(i).View());
    }
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) {
      shown << combo->itemText(i);
    }
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
    if (combo->currentIndex() != window.GetCurSel()) {
      combo->setCurrentIndex(window.GetCurSel());
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    bool replaced = false;
    if (edit->text() != text) {
      edit->setText(text);
      replaced = true;
    }
    const int start = window.GetSelectionStart();
    const int end = window.GetSelectionEnd();
    // The selection is shown when the dialog changed it, so that a repaint for another reason
    // keeps where the user put the caret.
    if (replaced || start != control.m_nShownSelStart || end != control.m_nShownSelEnd) {
      const int from = ToQtOffset(state.View(), start);
      const int to = ToQtOffset(state.View(), end);
      if (!edit->hasFocus()) {
        // An edit without the focus shows no caret and no selection; with the caret at the
        // start it shows the start of its text, where a number's leading digits are.
        edit->setCursorPosition(0);
      } else if (from == to) {
        edit->setCursorPosition(from);
      } else {
        SelectShowingStart(*edit, from, to);
      }
      control.m_nShownSelStart = start;
      control.m_nShownSelEnd = end;
    }
  } else if (auto* multiline = qobject_cast<QPlainTextEdit*>(widget)) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (multiline->toPlainText() != lines) {
      multiline->setPlainText(lines);
    }
  }
}

void DialogWindow::SyncPlot(Control& control, CWnd& window) {
  if (control.m_pPlot == nullptr) {
    PlotView view;
    if (!window.GetPlotView(view)) {
      return;
    }
    // The graph fills the control's place, inside its frame; the control stays the widget of
    // its template item, in its place in the tab order.
    control.m_pPlot = new PlotWidget(control.m_pWidget);
    auto* layout = new QVBoxLayout(control.m_pWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control.m_pPlot);
    if (auto* label = qobject_cast<QLabel*>(control.m_pWidget)) {
      label->clear();
    }
    const auto index = static_cast<int>(&control - m_Controls.data());
    control.m_pPlot->SetDropHandler(
        [this, index](int point, double x, double y) { OnDropped(index, point, x, y); });
  }
  control.m_bPlotPending = true;
  if (!m_bFlushQueued) {
    // The drawing is the end of the input that changed the graph, and runs its dialog code
    // (the window's view of its points) from the event loop; it is guarded as the input is.
    // It counts as asked for only once the timer is set, so that a timer that found no memory
    // is asked for again by the next change.
    QTimer::singleShot(0, this, [this] { RunInput([this] { FlushPlots(); }); });
    m_bFlushQueued = true;
  }
}

void DialogWindow::FlushPlots() {
  m_bFlushQueued = false;
  for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
    Control& control = m_Controls[static_cast<std::size_t>(i)];
    if (!control.m_bPlotPending) {
      continue;
    }
    control.m_bPlotPending = false;
    CWnd* window = WindowAt(i);
    // The graph lends its points to the view, so that the window writes into them only what
    // changed; they come back with the view, or here when none comes, or memory ran out.
    PlotView view;
    PlotWidget* plot = control.m_pPlot;
    plot->LendPoints(view);
    bool shown = false;
    const auto giveBack = [&] {
      if (!shown) {
        plot->TakeBackPoints(view);
      }
    };
    try {
      if (window == nullptr || !window->GetPlotView(view)) {
        giveBack();
        plot->hide();
        continue;
      }
      plot->show();
      shown = true;
      plot->Show(std::move(view));
    } catch (...) {
      giveBack();
      throw;
    }
  }
}

void DialogWindow::ShowFocus(CWnd& window) {
  Control* control = ControlOf(window);
  if (control == nullptr) {
    return;
  }
  const ShowingFocus showing(m_nShowingFocus);
  control->m_pWidget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(control->m_pWidget)) {
    SelectShowingStart(*edit, 0, static_cast<int>(edit->text().size()));
  }
}

void DialogWindow::ShowDialogFocus() {
  CWnd* focus = CWnd::GetFocus();
  if (focus != nullptr && focus->GetParent() == &m_Dialog) {
    ShowFocus(*focus);
    // The dialog's own selection wins over the one that taking the focus made.
    Sync(*focus);
  }
}

void DialogWindow::RunInput(void (*call)(void*), void* work) {
  try {
    call(work);
  } catch (const std::bad_alloc&) {
    // The input ends here, as a message that runs out of memory does: the dialog tells the user
    // and mends its state. What the input changed before the failure may not be shown yet, and
    // a graph may still show where the mouse left a point, so every control is shown again.
    try {
      m_Dialog.OnOutOfMemory();
      SyncAll();
    } catch (const std::bad_alloc&) {
      // Not even that found memory; the window shows what it showed, and the next input or
      // repaint brings it in line.
    }
  }
  InputDone();
}

void DialogWindow::OnClicked(int index) {
  RunInput([this, index] {
    CWnd* window = WindowAt(index);
    if (window != nullptr && window->GetDlgCtrlID() != -1) {
      m_Dialog.ClickControl(window->GetDlgCtrlID());
    }
    // Qt toggled the button itself; the windows' check states are the ones to show. The other
    // controls showed what the click changed as it changed them.
    for (int i = 0; i < static_cast<int>(m_Controls.size()); ++i) {
      CWnd* button = WindowAt(i);
      if (button != nullptr &&
          qobject_cast<QAbstractButton*>(m_Controls[static_cast<std::size_t>(i)].m_pWidget)) {
        SyncControl(i, *button);
      }
    }
  });
}

void DialogWindow::OnEdited(int index, const QString& text) {
  RunInput([this, index, &text] {
    CWnd* window = WindowAt(index);
    if (window == nullptr) {
      return;
    }
    window->SetTextFromUser(CString(text.toUtf8().toStdString()));
    Control& control = m_Controls[static_cast<std::size_t>(index)];
    control.m_nShownSelStart = window->GetSelectionStart();
    control.m_nShownSelEnd = window->GetSelectionEnd();
  });
}

void DialogWindow::OnActivated(int index, int item) {
  RunInput([this, index, item] {
    CWnd* window = WindowAt(index);
    if (window == nullptr) {
      return;
    }
    window->SetFocus();
    window->SetCurSel(item);
    m_Dialog.SendMessage(
        WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(window->GetDlgCtrlID()), CBN_SELENDOK), 0);
  });
}

void DialogWindow::OnDropped(int index, int point, double x, double y) {
  RunInput([this, index, point, x, y] {
    if (CWnd* window = WindowAt(index)) {
      window->OnUserDrag(point, x, y);
    }
    // Whatever the window made of the drop, the graph shows its points now, not the mouse's.
    if (CWnd* window = WindowAt(index)) {
      SyncControl(index, *window);
    }
  });
}

void DialogWindow::Command(int id) {
  RunInput([this, id] {
    m_Dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
  });
}

QWidget* DialogWindow::WidgetOf(int id) const {
  if (id == -1) {
    return nullptr;
  }
  for (const Control& control : m_Controls) {
    if (control.m_pItem->id == id) {
      return control.m_pWidget;
    }
  }
  return nullptr;
}

PlotWidget* DialogWindow::Plot() const {
  for (const Control& control : m_Controls) {
    if (control.m_pPlot != nullptr) {
      return control.m_pPlot;
    }
  }
  return nullptr;
}

void DialogWindow::InputDone() {
  if (m_InputDone) {
    m_InputDone();
  }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      Command(IDCANCEL);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter presses the focused push button; anywhere else it is the OK command.
      Control* control = ControlOf(focusWidget());
      if (control != nullptr && qobject_cast<QPushButton*>(control->m_pWidget) != nullptr) {
        OnClicked(static_cast<int>(control - m_Controls.data()));
      } else {
        Command(IDOK);
      }
      return;
    }
    default:
      QWidget::keyPressEvent(event);
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The close box asks the dialog to cancel; the window goes when the dialog has ended.
  event->ignore();
  if (!m_Dialog.IsEnded()) {
    Command(IDCANCEL);
  }
}

bool DialogWindow::MoveInRadioGroup(int index, int step) {
  // The group runs from the control that starts it (WS_GROUP) to the one before the next that
  // starts one; its radio buttons that the user can reach take part, in template order.
  const auto count = static_cast<int>(m_Controls.size());
  auto startsGroup = [this](int i) {
    return (m_Controls[static_cast<std::size_t>(i)].m_pItem->style & WS_GROUP) != 0;
  };
  int first = index;
  while (first > 0 && !startsGroup(first)) {
    --first;
  }
  int last = index;
  while (last + 1 < count && !startsGroup(last + 1)) {
    ++last;
  }
  std::vector<int> radios;
  for (int i = first; i <= last; ++i) {
    QWidget* widget = m_Controls[static_cast<std::size_t>(i)].m_pWidget;
    if (qobject_cast<QRadioButton*>(widget) != nullptr && widget->isEnabled() &&
        widget->isVisible()) {
      radios.push_back(i);
    }
  }
  const auto at = std::find(radios.begin(), radios.end(), index);
  if (at == radios.end()) {
    return false;
  }
  const auto size = static_cast<int>(radios.size());
  const int from = static_cast<int>(at - radios.begin());
  const int target = radios[static_cast<std::size_t>(((from + step) % size + size) % size)];
  // The radio that the arrow lands on takes the focus and is clicked, which checks it.
  m_Controls[static_cast<std::size_t>(target)].m_pWidget->setFocus(Qt::TabFocusReason);
  OnClicked(target);
  return true;
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched) != nullptr) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                     : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                 : 0;
    Control* control = ControlOf(watched);
    if (step != 0 && control != nullptr &&
        MoveInRadioGroup(static_cast<int>(control - m_Controls.data()), step)) {
      return true;
    }
  }
  if (event->type() == QEvent::FocusIn && m_nShowingFocus == 0) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // The window coming back to the front returns the focus to where it was, which the dialog
    // knows already; every other move is the user's.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (Control* control = ControlOf(watched)) {
        CWnd* window = WindowAt(static_cast<int>(control - m_Controls.data()));
        if (window != nullptr && window != CWnd::GetFocus()) {
          RunInput([window] { window->SetFocus(); });
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace contour
