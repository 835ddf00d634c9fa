// The reading of scripts of user input: one action a line, checked word by word.
#include "framework/script_actions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "framework/excerpt.h"

namespace contour {

namespace {

// Turns the text of a script into ScriptAction values and stops at the first line that does not
// fit its verb. ParseScript walks the lines, Word cuts each one into words from the left, and
// ParseInteger and ParseDouble take a word only when the number fills it, so "12x" is refused. The
// views that Word returns point into the buffer of the current line, so text that an action keeps
// is copied into it. Actions read before a bad line stay in the caller's vector, which is added to
// and not cleared.
bool ParseInteger(std::string_view text, long long& value) {
  // std::from_chars takes a minus sign but no plus sign, so "+5" would fail without this step.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Reads a finite number: a point on a graph always has finite coordinates.
bool ParseDouble(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // std::from_chars also reads "inf" and "nan", so a word that parses to its end still needs the
  // test for a finite value.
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
  // Just one space after the word is dropped. From "type 7  ab" the verb leaves "7  ab", and the
  // id then leaves " ab" with its second space, which matters to actions that keep the rest as
  // text.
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
      if (!ParseInteger(Word(rest), index) || index < 0 || index > 0x7FFFFFFF ||
          !ParseDouble(Word(rest), action.m_dX) || !ParseDouble(Word(rest), action.m_dY) ||
          !Word(rest).empty()) {
        return fail("expected a point index, a time and a reference");
      }
      action.m_nValue = index;
    } else if (verb == "graph-message") {
      action.m_nKind = ScriptAction::kGraphMessage;
      if (!ParseInteger(Word(rest), action.m_nValue) || action.m_nValue < 0 ||
          action.m_nValue > 0x7FFFFFFFFFFFLL || !Word(rest).empty()) {
        return fail("expected an lParam from 0 to 140737488355327");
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

}  // namespace contour
