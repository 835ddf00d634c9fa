// The playing of a script that every backend shares: the dispatch of its actions and the
// transcript's lines.
#include "framework/script_playback.h"

#include <utility>

#include "framework/dialog.h"

namespace contour {

// Plays script actions one by one and writes the transcript. A caller takes an action with
// TakeNext and passes it to Play, which either calls the backend's hands or does the work on the
// dialog itself. Answers for file dialogs wait in a queue of their own, filled by Play and emptied
// by TakeFileAnswer. The stream is held by reference and must outlive this object.
ScriptPlayback::ScriptPlayback(std::vector<ScriptAction> actions, std::ostream& out)
    : m_Actions(actions.begin(), actions.end()), m_Out(out) {}

ScriptAction ScriptPlayback::TakeNext() {
  // Needs a script that is not empty, which HasActions tells: front() of an empty deque is
  // undefined.
  ScriptAction action = std::move(m_Actions.front());
  m_Actions.pop_front();
  return action;
}

void ScriptPlayback::Play(const ScriptAction& action, CDialog& dialog, ScriptHands& hands) {
  auto ignored = [&](const char* what) {
    m_Out << "ignored " << what << ' ' << action.m_nID << '\n';
  };
  switch (action.m_nKind) {
    case ScriptAction::kClick:
      if (!hands.Click(dialog, action.m_nID)) {
        ignored("click");
      }
      break;
    case ScriptAction::kFocus:
      if (!hands.Focus(dialog, action.m_nID)) {
        ignored("focus");
      }
      break;
    case ScriptAction::kType:
      if (!hands.Type(dialog, action.m_nID, action.m_strText)) {
        ignored("type");
      }
      break;
    case ScriptAction::kSelect:
      if (!hands.Select(dialog, action.m_nID, action.m_strText)) {
        // The text is printed as well as the id, so the transcript shows which item was not
        // picked.
        m_Out << "ignored select " << action.m_nID << ' ' << action.m_strText << '\n';
      }
      break;
    case ScriptAction::kEnter:
      hands.Enter(dialog);
      break;
    case ScriptAction::kEscape:
      hands.Escape(dialog);
      break;
    case ScriptAction::kDrag: {
      bool taken = false;
      // The controls are asked in the dialog's order and the first one that accepts the drag ends
      // the search, so a drag moves at most one graph.
      for (CWnd* control : dialog.GetControls()) {
        if (control->OnUserDrag(static_cast<int>(action.m_nValue), action.m_dX, action.m_dY)) {
          taken = true;
          break;
        }
      }
      if (!taken) {
        m_Out << "ignored drag " << action.m_nValue << '\n';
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
        m_Out << "ignored graph-message " << action.m_nValue << '\n';
      }
      break;
    }
    case ScriptAction::kOpenFile:
      // Nothing is printed or opened here. The answer has to be queued before the action that
      // opens the file dialog, or that dialog finds the queue empty and is cancelled.
      m_FileAnswers.push_back(action.m_strText);
      break;
    case ScriptAction::kDump: {
      std::string state;
      dialog.DumpState(state);
      m_Out << state;
      break;
    }
    case ScriptAction::kMousePress:
    case ScriptAction::kMouseMove:
    case ScriptAction::kMouseRelease:
    case ScriptAction::kMouseDoubleClick:
    case ScriptAction::kMouseWheel:
    case ScriptAction::kView:
      if (!hands.PlayInWindow(dialog, action, m_Out)) {
        // These actions are reported by their whole script line, for example "ignored mouse-move
        // 10 -5", since they carry no control id.
        m_Out << "ignored " << action.m_strLine << '\n';
      }
      break;
  }
}

bool ScriptPlayback::TakeFileAnswer(std::string& path) {
  if (m_FileAnswers.empty()) {
    m_Out << "open-file cancel\n";
    return false;
  }
  // Copied before pop_front, which destroys the queued string. A "cancel" answer is used up too,
  // and path keeps its old value.
  const std::string answer = m_FileAnswers.front();
  m_FileAnswers.pop_front();
  if (answer == "cancel") {
    return false;
  }
  path = answer;
  return true;
}

void ScriptPlayback::PrintMessage(std::string_view text) {
  std::string line = "message ";
  AppendQuoted(line, text);
  m_Out << line << '\n';
}

}  // namespace contour
