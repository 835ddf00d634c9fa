// Plays a script of user actions in a real window.
#pragma once

#include <QPointF>
#include <ostream>
#include <string>
#include <vector>

#include "framework/script_playback.h"

namespace contour {

class DialogWindow;

// Where the script's mouse is on the graph, and whether its button is held.
struct ScriptMouse {
  QPointF position;
  bool held = false;
};

// Plays a script of user actions in real windows: each action becomes the input a user gives
// (mouse presses on buttons, keys in edits, mouse events on the graph), sent to the widgets,
// and the run prints the same lines as a run without a window.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptAction> actions, std::ostream& out);

  // Returns whether actions are left.
  bool HasActions() const { return m_Playback.HasActions(); }
  // Plays the next action in window, the newest one open.
  void PlayNext(DialogWindow& window);
  // Returns the answer the script gave for the next open-file dialog, and takes it: false for
  // none or "cancel", which print and cancel as without a window.
  bool TakeFileAnswer(std::string& path) { return m_Playback.TakeFileAnswer(path); }
  // Prints what a message box shows.
  void PrintMessage(const std::string& text) { m_Playback.PrintMessage(text); }

 private:
  ScriptPlayback m_Playback;
  ScriptMouse m_Mouse;
};

}  // namespace contour
