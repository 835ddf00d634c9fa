// The playing of a script of user actions that every backend shares.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/export.h"
#include "framework/script_actions.h"

class CDialog;

namespace contour {

// What a backend carries out of a script in its own way: the input a user gives through the
// controls it shows. Each member returns false where a user would find nothing to act on.
class FRAMEWORK_API ScriptHands {
 public:
  virtual ~ScriptHands() = default;

  // Clicks control id of dialog.
  [[nodiscard]] virtual bool Click(CDialog& dialog, int id) = 0;
  // Gives control id of dialog the keyboard focus.
  [[nodiscard]] virtual bool Focus(CDialog& dialog, int id) = 0;
  // Types text over what edit id of dialog holds.
  [[nodiscard]] virtual bool Type(CDialog& dialog, int id, const std::string& text) = 0;
  // Picks the item that reads text in combo box id of dialog.
  [[nodiscard]] virtual bool Select(CDialog& dialog, int id, const std::string& text) = 0;
  // Presses Enter in dialog.
  virtual void Enter(CDialog& dialog) = 0;
  // Presses Escape in dialog.
  virtual void Escape(CDialog& dialog) = 0;
  // Plays an action that needs the window (NeedsWindow), writing what it shows to transcript.
  [[nodiscard]] virtual bool PlayInWindow(CDialog& dialog, const ScriptAction& action,
                                          std::ostream& transcript) = 0;
};

// The script being played and its transcript: it hands each action to a backend's hands, plays
// the actions that are the same for every backend itself, keeps the answers given for file
// dialogs and prints the lines that a run shows, so that every backend prints the same ones.
class FRAMEWORK_API ScriptPlayback {
 public:
  ScriptPlayback(std::vector<ScriptAction> actions, std::ostream& out);

  // Returns whether actions are left.
  [[nodiscard]] bool HasActions() const { return !m_Actions.empty(); }
  // Takes the next action off the script, so that one that fails is not played again.
  [[nodiscard]] ScriptAction TakeNext();
  // Plays action in dialog: through hands where the backend carries it out, else here; prints
  // "ignored ..." where it found nothing to act on.
  void Play(const ScriptAction& action, CDialog& dialog, ScriptHands& hands);
  // Returns the answer the script gave for the next open-file dialog, and takes it: false for
  // none (printed as "open-file cancel") or "cancel".
  [[nodiscard]] bool TakeFileAnswer(std::string& path);
  // Prints what a message box shows.
  void PrintMessage(std::string_view text);

 private:
  std::deque<ScriptAction> m_Actions;
  std::ostream& m_Out;
  std::deque<std::string> m_FileAnswers;
};

}  // namespace contour
