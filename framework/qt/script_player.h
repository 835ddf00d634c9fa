// Plays a script of user actions in a real window.
#pragma once

#include <QPointF>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "framework/headless_backend.h"

namespace contour {

class DialogWindow;

// Plays a script of user actions in real windows: each action becomes the input a user gives
// (mouse presses on buttons, keys in edits, mouse events on the graph), sent to the widgets,
// and the run prints the same lines as a run without a window.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptAction> actions, std::ostream& out);

  // Returns whether actions are left.
  bool HasActions() const { return !m_Actions.empty(); }
  // Plays the next action in window, the newest one open.
  void PlayNext(DialogWindow& window);
  // Returns the answer the script gave for the next open-file dialog, and takes it: false for
  // none or "cancel", which print and cancel as without a window.
  bool TakeFileAnswer(std::string& path);
  // Prints what a message box shows.
  void PrintMessage(const std::string& text);

 private:
  // Prints that an action found nothing to act on.
  void Ignored(const std::string& what);
  // Sends a mouse event to the graph of window at the player's mouse position.
  void SendMouse(DialogWindow& window, int type, bool held);

  std::deque<ScriptAction> m_Actions;
  std::ostream& m_Out;
  std::deque<std::string> m_FileAnswers;
  // Where the script's mouse is on the graph, and whether its button is held.
  QPointF m_Mouse;
  bool m_bHeld = false;
};

}  // namespace contour
