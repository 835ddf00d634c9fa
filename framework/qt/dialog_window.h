// A framework dialog shown in a Qt window.
#pragma once

#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

class CDialog;
class CWnd;

namespace contour {

struct DialogItemTemplate;
class PlotWidget;

// The window of one running dialog: a widget for every control of the dialog's template, at
// the template's place and in its order (so the tab order is the template's). It shows the
// controls' state and passes the user's input to the dialog; what the input does is always the
// dialog's decision.
class DialogWindow : public QWidget {
 public:
  // Builds the window for dialog, whose template DoModal found; owner is the window of the
  // dialog that opened this one, or null.
  DialogWindow(CDialog& dialog, QWidget* owner);
  // Destroys the widgets; the dialog and its windows are not touched.
  ~DialogWindow() override;

  // Returns the dialog that the window shows.
  CDialog& Dialog() const { return m_Dialog; }
  // Shows the state of window, the dialog itself or one of its controls, again.
  void Sync(CWnd& window);
  // Shows the state of the dialog and of every control again.
  void SyncAll();
  // Moves the keyboard focus to window's widget, as the dialog did; an edit selects its text.
  void ShowFocus(CWnd& window);
  // Puts the keyboard focus where the dialog has it, once the window is on the screen.
  void ShowDialogFocus();
  // Draws the graphs whose windows changed since they were last drawn. A change asks for this
  // at the next turn of the event loop, so that the several changes of one user action cost
  // one replot.
  void FlushPlots();
  // Sets what runs after each piece of user input, so the modal loop can see the dialog end.
  void SetInputDone(std::function<void()> done) { m_InputDone = std::move(done); }
  // Runs what follows each piece of user input.
  void InputDone();
  // Runs one piece of the user's input: work, which passes it to the dialog, then InputDone.
  // Memory that runs out in work ends that input, not the program: the dialog is told as it is
  // for a message that runs out (OnOutOfMemory), the window shows the dialog's state again, and
  // nothing reaches Qt's event loop, which cannot carry an exception. Taking work by reference
  // keeps the guard itself from allocating.
  template <typename Work>
  void RunInput(Work&& work) {
    RunInput(&CallWork<std::remove_reference_t<Work>>, &work);
  }
  // Returns the widget of the control with that id, or null.
  QWidget* WidgetOf(int id) const;
  // Returns the graph of the first control that plots points, or null.
  PlotWidget* Plot() const;

 protected:
  // Escape cancels; Enter presses the focused push button, or else sends the OK command.
  void keyPressEvent(QKeyEvent* event) override;
  // The close box sends the Cancel command; the window stays until the dialog has ended.
  void closeEvent(QCloseEvent* event) override;
  // Passes the user's focus moves between the controls on to their windows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One control's widget and what the window last showed of it.
  struct Control {
    const DialogItemTemplate* m_pItem = nullptr;
    QWidget* m_pWidget = nullptr;
    // The graph drawn inside the widget once the control plots points, else null.
    PlotWidget* m_pPlot = nullptr;
    // Whether the graph's window changed since the graph was last drawn.
    bool m_bPlotPending = false;
    // The edit selection last shown, so that a repaint for another reason keeps the user's.
    int m_nShownSelStart = -1;
    int m_nShownSelEnd = -1;
  };

  // Creates the widget of template item index.
  QWidget* CreateWidget(int index);
  // Centres the statics and combo boxes beside a one-line edit on the edit's text.
  void LineUpRows();
  // Widens statics whose text the font makes wider than their place, where there is room.
  void FitLabelTexts();
  // Returns the control whose widget is widget, or null.
  Control* ControlOf(const QObject* widget);
  // Returns the control created from the window's template item, or null.
  Control* ControlOf(const CWnd& window);
  // Returns the window that is now the dialog's control number index (a subclassed control is
  // a new window), or null.
  CWnd* WindowAt(int index) const;
  // Shows the state of control number index from window.
  void SyncControl(int index, CWnd& window);
  // Makes the graph of a window that plots points inside the control's widget, and asks for it
  // to be drawn.
  void SyncPlot(Control& control, CWnd& window);
  // Passes a click on the button number index to the dialog.
  void OnClicked(int index);
  // Passes the text the user typed into the edit number index to its window.
  void OnEdited(int index, const QString& text);
  // Passes the user's choice in the combo box number index to the dialog.
  void OnActivated(int index, int item);
  // Passes a dragged point of the graph number index to its window.
  void OnDropped(int index, int point, double x, double y);
  // Sends a command to the dialog as its button does.
  void Command(int id);
  // Calls the work that RunInput was given.
  template <typename Work>
  static void CallWork(void* work) {
    (*static_cast<Work*>(work))();
  }
  // The guard of RunInput: runs call(work) and handles its allocation failure.
  void RunInput(void (*call)(void*), void* work);
  // Moves from the radio button number index by step within its group, wrapping around, and
  // checks the one it lands on; false when index is not a radio that the group can move from.
  bool MoveInRadioGroup(int index, int step);

  CDialog& m_Dialog;
  std::vector<Control> m_Controls;
  std::function<void()> m_InputDone;
  // Above zero while the window itself moves the focus, so that the move is not taken as the
  // user's.
  int m_nShowingFocus = 0;
  // Whether a FlushPlots is asked for at the next turn of the event loop.
  bool m_bFlushQueued = false;
};

}  // namespace contour
