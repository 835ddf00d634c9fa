// The headless backend: dialogs run from a script of user actions, with a transcript.
#include "framework/headless_backend.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <new>
#include <sstream>
#include <utility>

#include "framework/dialog.h"
#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "framework/window_styles.h"

namespace contour {

namespace {

bool ParseInteger(std::string_view text, long long& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Reads a finite number: a point on a graph always has finite coordinates.
bool ParseDouble(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// Splits off the first word of rest; rest keeps what follows, without the space after the word.
std::string_view Word(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') {
    rest.remove_prefix(1);
  }
  const auto space = rest.find(' ');
  std::string_view word = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  return word;
}

}  // namespace

std::string ParseScript(const std::string& text, std::vector<ScriptAction>& actions) {
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') {
      raw.pop_back();
    }
    // A byte-order mark, which some editors put at the start of UTF-8 files, is no action.
    if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) {
      raw.erase(0, 3);
    }
    std::string_view rest = raw;
    const std::string_view verb = Word(rest);
    if (verb.empty() || verb.front() == '#') {
      continue;
    }
    ScriptAction action;
    action.m_nLine = number;
    action.m_strLine = raw;
    auto fail = [&](const std::string& cause) {
      return "line " + std::to_string(number) + ": " + cause + ": " + raw;
    };
    auto id = [&](ScriptAction& a) {
      long long value = 0;
      if (!ParseInteger(Word(rest), value) || value < -1 || value > 65535) {
        return false;
      }
      a.m_nID = static_cast<int>(value);
      return true;
    };
    if (verb == "click" || verb == "focus") {
      action.m_nKind = verb == "click" ? ScriptAction::kClick : ScriptAction::kFocus;
      if (!id(action) || !rest.empty()) {
        return fail("expected a control id");
      }
    } else if (verb == "type" || verb == "select") {
      action.m_nKind = verb == "type" ? ScriptAction::kType : ScriptAction::kSelect;
      if (!id(action)) {
        return fail("expected a control id and a text");
      }
      action.m_strText = std::string(rest);
    } else if (verb == "enter" || verb == "escape" || verb == "dump") {
      action.m_nKind = verb == "enter"    ? ScriptAction::kEnter
                       : verb == "escape" ? ScriptAction::kEscape
                                          : ScriptAction::kDump;
      if (!Word(rest).empty()) {
        return fail("expected nothing after the action");
      }
    } else if (verb == "drag") {
      action.m_nKind = ScriptAction::kDrag;
      long long index = 0;
      if (!ParseInteger(Word(rest), index) || index < 0 || index > 65535 ||
          !ParseDouble(Word(rest), action.m_dX) || !ParseDouble(Word(rest), action.m_dY) ||
          !Word(rest).empty()) {
        return fail("expected a point index, a time and a reference");
      }
      action.m_nValue = index;
    } else if (verb == "graph-message") {
      action.m_nKind = ScriptAction::kGraphMessage;
      if (!ParseInteger(Word(rest), action.m_nValue) || action.m_nValue < 0 ||
          action.m_nValue > 0xFFFFFFFFLL || !Word(rest).empty()) {
        return fail("expected an lParam from 0 to 4294967295");
      }
    } else if (verb == "open-file") {
      action.m_nKind = ScriptAction::kOpenFile;
      action.m_strText = std::string(rest);
      if (action.m_strText.empty()) {
        return fail("expected a path or \"cancel\"");
      }
    } else if (verb == "mouse-press-point" || verb == "mouse-double-click-point") {
      action.m_nKind =
          verb == "mouse-press-point" ? ScriptAction::kMousePress : ScriptAction::kMouseDoubleClick;
      if (!ParseInteger(Word(rest), action.m_nValue) || action.m_nValue < 0 ||
          action.m_nValue > INT_MAX || !Word(rest).empty()) {
        return fail("expected a point index");
      }
    } else if (verb == "mouse-move") {
      action.m_nKind = ScriptAction::kMouseMove;
      long long dx = 0;
      long long dy = 0;
      if (!ParseInteger(Word(rest), dx) || !ParseInteger(Word(rest), dy) || dx < -10000 ||
          dx > 10000 || dy < -10000 || dy > 10000 || !Word(rest).empty()) {
        return fail("expected two distances in pixels, from -10000 to 10000");
      }
      action.m_dX = static_cast<double>(dx);
      action.m_dY = static_cast<double>(dy);
    } else if (verb == "mouse-wheel") {
      action.m_nKind = ScriptAction::kMouseWheel;
      if (!ParseInteger(Word(rest), action.m_nValue) || action.m_nValue < -100 ||
          action.m_nValue > 100 || !Word(rest).empty()) {
        return fail("expected a number of wheel steps from -100 to 100");
      }
    } else if (verb == "mouse-release" || verb == "view") {
      action.m_nKind = verb == "view" ? ScriptAction::kView : ScriptAction::kMouseRelease;
      if (!Word(rest).empty()) {
        return fail("expected nothing after the action");
      }
    } else {
      return fail("unknown action \"" + contour::Excerpt(verb) + "\"");
    }
    actions.push_back(std::move(action));
  }
  return {};
}

CHeadlessBackend::CHeadlessBackend(std::vector<ScriptAction> actions, std::ostream& out)
    : m_Actions(actions.begin(), actions.end()), m_Out(out) {}

void CHeadlessBackend::RunModal(CDialog& dialog) {
  dialog.StartModal();
  while (!dialog.IsEnded()) {
    if (m_Actions.empty()) {
      // The script ended with the dialog open: the user closes it.
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    }
    // The action is taken off the script before it runs, so that one that fails is not played
    // again. One that runs out of memory outside a message (typing, a drag, a dump) is reported
    // as one inside a message is, and the script goes on.
    const ScriptAction action = std::move(m_Actions.front());
    m_Actions.pop_front();
    try {
      Apply(action, dialog);
    } catch (const std::bad_alloc&) {
      dialog.OnOutOfMemory();
    }
    OnActionApplied(dialog);
  }
}

void CHeadlessBackend::OnActionApplied(CDialog& /*dialog*/) {}

void CHeadlessBackend::Apply(const ScriptAction& action, CDialog& dialog) {
  auto ignored = [&](const char* what) {
    m_Out << "ignored " << what << ' ' << action.m_nID << '\n';
  };
  auto usable = [&](CWnd* control) {
    return control != nullptr && control->IsWindowEnabled() && control->IsWindowVisible();
  };
  switch (action.m_nKind) {
    case ScriptAction::kClick:
      if (!dialog.ClickControl(action.m_nID)) {
        ignored("click");
      }
      break;
    case ScriptAction::kFocus: {
      CWnd* control = dialog.GetDlgItem(action.m_nID);
      if (!usable(control)) {
        ignored("focus");
      } else {
        control->SetFocus();
      }
      break;
    }
    case ScriptAction::kType: {
      CWnd* control = dialog.GetDlgItem(action.m_nID);
      if (!usable(control) || !control->IsEdit()) {
        ignored("type");
      } else {
        control->SetFocus();
        control->SetWindowText(CString(action.m_strText));
      }
      break;
    }
    case ScriptAction::kSelect: {
      CWnd* control = dialog.GetDlgItem(action.m_nID);
      int item = -1;
      if (usable(control) && control->IsComboBox()) {
        for (int i = 0; i < control->GetCount(); ++i) {
          if (control->GetLBText(i) == action.m_strText.c_str()) {
            item = i;
            break;
          }
        }
      }
      if (item < 0) {
        m_Out << "ignored select " << action.m_nID << ' ' << action.m_strText << '\n';
      } else {
        control->SetFocus();
        control->SetCurSel(item);
        dialog.SendMessage(WM_COMMAND,
                           MAKEWPARAM(static_cast<unsigned>(action.m_nID), CBN_SELENDOK), 0);
      }
      break;
    }
    case ScriptAction::kEnter:
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      break;
    case ScriptAction::kEscape:
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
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
      m_FileAnswers.push_back(action.m_strText);
      break;
    case ScriptAction::kDump: {
      std::string state;
      dialog.DumpState(state);
      m_Out << state;
      break;
    }
    default:
      // The program refuses a script with window actions before a headless run; a backend
      // given one anyway says that it did not play it.
      m_Out << "ignored " << action.m_strLine << '\n';
      break;
  }
}

int CHeadlessBackend::MessageBox(CWnd* /*owner*/, const CString& text, UINT /*type*/) {
  std::string line = "message ";
  AppendQuoted(line, text.View());
  m_Out << line << '\n';
  return IDOK;
}

bool CHeadlessBackend::OpenFile(CWnd* /*owner*/, const CString& /*filter*/, DWORD /*flags*/,
                                CString& path) {
  // The answer is the one that the script gave before the click, or a cancel.
  if (m_FileAnswers.empty()) {
    m_Out << "open-file cancel\n";
    return false;
  }
  const std::string answer = m_FileAnswers.front();
  m_FileAnswers.pop_front();
  if (answer == "cancel") {
    return false;
  }
  path = CString(answer);
  return true;
}

void CHeadlessBackend::Invalidate(CWnd& /*window*/) {}

void CHeadlessBackend::FocusChanged(CWnd& /*window*/) {}

}  // namespace contour
