// The actions of a script of user input, and their reading from its text.
#pragma once

#include <string>
#include <vector>

#include "framework/export.h"

namespace contour {

// One user action of a script.
struct ScriptAction {
  enum Kind {
    kClick,
    kType,
    kFocus,
    kEnter,
    kEscape,
    kSelect,
    kDrag,
    kGraphMessage,
    kOpenFile,
    kDump,
    // The actions below need the editor window: they act on what it draws.
    kMousePress,
    kMouseMove,
    kMouseRelease,
    kMouseDoubleClick,
    kMouseWheel,
    kView
  };
  Kind m_nKind = kDump;
  int m_nID = 0;
  std::string m_strText;
  double m_dX = 0;
  double m_dY = 0;
  long long m_nValue = 0;
  // The script line it came from and its text, for messages.
  int m_nLine = 0;
  std::string m_strLine;
};

// Returns whether the action acts on what the window draws, so that only a window plays it.
[[nodiscard]] inline bool NeedsWindow(const ScriptAction& action) {
  return action.m_nKind >= ScriptAction::kMousePress;
}

// Reads a script: one action a line, "#" starts a comment. Returns an empty string on success,
// else a message naming the line and the cause.
[[nodiscard]] FRAMEWORK_API std::string ParseScript(const std::string& text,
                                                    std::vector<ScriptAction>& actions);

}  // namespace contour
