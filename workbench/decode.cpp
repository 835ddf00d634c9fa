// The decoding of drive code: the replay's reading of the code, the fewest points whose segments
// the rule writes as its SEG lines, and the motion's record filled with them.
#include "workbench/decode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "host/array_parameter.h"
#include "host/motion_event.h"
#include "model/contouring_type.h"
#include "model/fixed_point.h"
#include "model/segment_check.h"
#include "workbench/record_code.h"
#include "workbench/replay.h"
#include "workbench/type_names.h"

namespace contour::workbench {

namespace {

// Keeps every SEG line of a replay and the breakpoint where the code ends.
class SegmentList : public SegmentObserver {
 public:
  void OnSegments(const ReplayedSegment* segments, std::size_t count) override {
    m_Segments.insert(m_Segments.end(), segments, segments + count);
  }
  void OnEnd(const Breakpoint& end) override { m_End = end; }

  std::vector<ReplayedSegment> m_Segments;
  Breakpoint m_End;
};

std::string Number(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

// A 16.16 value in internal units, exact for every value a drive variable holds.
double FromFixed(std::int64_t value) {
  return static_cast<double>(value) / 65536.0;
}

// What a point of the decoded motion must keep: the reference variable's rule and limits, and
// the time variable's limit.
struct PointRules {
  std::string variable;
  bool fixed = false;
  double minimum = 0;
  double maximum = 0;
  double latestTime = 0;
};

// Returns why a breakpoint cannot be a point of the motion, empty when it can; where names the
// point ("the point at the end of this line") for the message.
std::string PointProblem(const PointRules& rules, const Breakpoint& at, const std::string& where) {
  if (static_cast<double>(at.time) > rules.latestTime) {
    return where + " would be at time " + std::to_string(at.time) + ", beyond the limit " +
           Number(rules.latestTime) + " IU of ATIME";
  }
  const double reference = FromFixed(at.reference);
  if (!rules.fixed && at.reference % 65536 != 0) {
    return where + " would have the reference " + Number(reference) +
           " IU, between two whole counts of " + rules.variable;
  }
  if (!(reference >= rules.minimum && reference <= rules.maximum)) {
    return where + " would have the reference " + Number(reference) + " IU, beyond the limits " +
           Number(rules.minimum) + " to " + Number(rules.maximum) + " IU of " + rules.variable;
  }
  return "";
}

// Returns whether the lines are the one or two SEG lines that the rule writes for a segment of
// their length and change, and that segment passes the point check's limits. The codegen's own
// splitting decides, so that a decoded motion's segments are the rule's.
bool RuleWrites(codegen::SegmentRule rule, const ReplayedSegment* lines, int count) {
  std::int64_t units = 0;
  std::int64_t change = 0;
  for (int k = 0; k < count; ++k) {
    units += lines[k].units;
    // Each line holds at most 65535 units of a 32-bit increment, so two never overflow.
    change += lines[k].units * lines[k].start.increment;
  }
  if (CheckSegment(0, units, 0, change) != SegmentFault::kNone) {
    return false;
  }
  const codegen::SegmentLines split = codegen::SplitByRule(rule, units, change);
  if (split.count != count) {
    return false;
  }
  for (int k = 0; k < count; ++k) {
    if (split.line[k].units != lines[k].units ||
        split.line[k].increment != lines[k].start.increment) {
      return false;
    }
  }
  return true;
}

// Reads a whole number of the event's code into value within [low, high]; false for any other
// text.
bool ReadWhole(std::string_view text, long long low, long long high, int& value) {
  if (text.empty() || text.size() > 11) {
    return false;
  }
  std::size_t i = text.front() == '-' ? 1 : 0;
  if (i == text.size()) {
    return false;
  }
  long long number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    number = number * 10 + (text[i] - '0');
  }
  if (text.front() == '-') {
    number = -number;
  }
  if (number < low || number > high) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Reads an event line's statement ("!RT 1000", "!IN#3 1", "!PP 500", "!PN 500", "!MC") into the
// event, as the event writes its code; false for a statement that no event writes.
bool ReadEvent(std::string_view statement, CMotionEvent& event) {
  const auto word = [&statement](std::string_view name) {
    if (statement.substr(0, name.size()) != name) {
      return false;
    }
    statement = TrimBlanks(statement.substr(name.size()));
    return true;
  };
  if (statement == "!MC") {
    event.m_nKind = EVENT_MOTION_COMPLETE;
    return true;
  }
  if (word("!RT ")) {
    event.m_nKind = EVENT_AFTER_DELAY;
    return ReadWhole(statement, 0, INT_MAX, event.m_nDelay);
  }
  if (word("!IN#")) {
    const auto blank = statement.find_first_of(" \t");
    event.m_nKind = EVENT_INPUT;
    return blank != std::string_view::npos &&
           ReadWhole(statement.substr(0, blank), 0, 15, event.m_nInput) &&
           ReadWhole(TrimBlanks(statement.substr(blank)), 0, 1, event.m_nLevel);
  }
  const bool rising = statement.substr(0, 4) == "!PP ";
  if (rising || statement.substr(0, 4) == "!PN ") {
    event.m_nKind = EVENT_POSITION;
    event.m_nDirection = rising ? 0 : 1;
    return ReadWhole(TrimBlanks(statement.substr(4)), INT_MIN, INT_MAX, event.m_nPosition);
  }
  return false;
}

// The unit of the decoded references and the first one in it, as a REF0 line's comment names
// them ("Initial reference set to 0.25[A]"); the internal unit when it names none.
struct FirstValue {
  int unit = 0;
  bool named = false;
  double value = 0;
};

constexpr std::string_view kInitialComment = "Initial reference set to ";

// Reads the REF0 line's comment into first; returns the refusal of a comment that names a unit or
// a value the variable cannot take, empty otherwise.
std::string ReadFirstValue(const Replay& replay, const CQX_Variable& variable, FirstValue& first) {
  const std::string_view comment = TrimBlanks(replay.initialReferenceComment);
  if (comment.substr(0, kInitialComment.size()) != kInitialComment || comment.empty() ||
      comment.back() != ']') {
    return "";
  }
  const std::string_view named = comment.substr(kInitialComment.size());
  const auto open = named.rfind('[');
  if (open == std::string_view::npos) {
    return "";
  }
  const std::string_view valueText = TrimBlanks(named.substr(0, open));
  const std::string_view unit = named.substr(open + 1, named.size() - open - 2);
  const int index = variable.FindUnit(unit);
  if (index < 0) {
    return "the REF0 line's comment names the unit \"" + Excerpt(unit) +
           "\", which is not a unit of " + variable.GetName() + " (" + variable.UnitList() + ")";
  }
  std::vector<double> values;
  std::size_t failed = 0;
  if (valueText.empty() || !ParseDataValues(valueText, values, failed).empty() ||
      values.size() != 1) {
    return "the REF0 line's comment names the first value \"" + Excerpt(valueText) +
           "\", which is not a number";
  }
  first.unit = index;
  first.named = true;
  first.value = values.front();
  return "";
}

// Returns the value in the array's selected unit that converts to the 16.16 reference, or NaN
// when no value near the quotient does.
double ValueInUnit(const CQX_ArrayParameter& array, std::int64_t reference, bool fixed) {
  double value = FromFixed(reference);
  if (array.HoldsInternalUnits()) {
    return value;
  }
  array.IUToUnit(value);
  const auto converts = [&](double candidate) {
    double iu = candidate;
    array.UnitToIU(iu);
    return ReferenceFits(iu, fixed) && ReferenceToFixed(iu, fixed) == reference;
  };
  if (converts(value)) {
    return value;
  }
  // The quotient may fall a rounding step beside the value that converts back; the next few
  // doubles on either side are tried.
  double below = value;
  double above = value;
  for (int step = 0; step < 8; ++step) {
    below = std::nextafter(below, -std::numeric_limits<double>::infinity());
    above = std::nextafter(above, std::numeric_limits<double>::infinity());
    if (converts(above)) {
      return above;
    }
    if (converts(below)) {
      return below;
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// Returns the line of text that starts at start, without its line end.
std::string LineAt(std::string_view text, std::size_t start) {
  if (start >= text.size()) {
    return "";
  }
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return std::string(line);
}

// Returns the 1-based number of the first line at which the two texts differ, with both lines
// without their line ends; 0 when they are the same.
std::int64_t FirstDifferentLine(std::string_view given, std::string_view made,
                                std::string& givenLine, std::string& madeLine) {
  if (given == made) {
    return 0;
  }
  const std::size_t same = static_cast<std::size_t>(
      std::mismatch(
          given.begin(),
          given.begin() + static_cast<std::ptrdiff_t>(std::min(given.size(), made.size())),
          made.begin())
          .first -
      given.begin());
  const std::string_view before = given.substr(0, same);
  const std::size_t feed = before.rfind('\n');
  const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
  givenLine = LineAt(given, start);
  madeLine = LineAt(made, start);
  return 1 + static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace

DecodeReport DecodeCode(MotionRecord& record, std::string_view code, codegen::SegmentRule rule) {
  DecodeReport report;
  const auto refuse = [&report](std::int64_t line, std::string cause) {
    report.line = line;
    report.error = std::move(cause);
    return report;
  };
  SegmentList list;
  const ReplayResult replayed = ReplayCode(code, &list, false);
  if (!replayed.ok()) {
    report.unreadable = replayed.unreadable;
    return refuse(replayed.line, replayed.error);
  }
  const Replay& replay = replayed.replay;
  const std::vector<ReplayedSegment>& lines = list.m_Segments;
  report.segmentLines = lines.size();

  const int type = ContouringTypeOfMode(replay.mode);
  if (!IsTypeAvailable(record.setup, static_cast<ContouringType>(type))) {
    return refuse(replay.modeLine, std::string("the setup does not offer ") +
                                       ContouringTypeKey(type) + " contouring");
  }
  CMotionEvent& event = record.data.m_Event;
  if (replay.executesOnEvent) {
    if (replay.events.empty()) {
      return refuse(replay.executeLine,
                    "the execute line UPD! waits for an event, but the code has no event line");
    }
    if (replay.events.size() > 1) {
      return refuse(replay.events[1].line, "a second event line: a motion waits for one event");
    }
    if (!ReadEvent(replay.events.front().text, event)) {
      return refuse(replay.events.front().line, "an event line that no motion event writes: " +
                                                    Excerpt(replay.events.front().text));
    }
  } else if (!replay.events.empty()) {
    return refuse(
        replay.events.front().line,
        "an event line, but the execute line UPD runs at once (UPD! waits for the event)");
  }

  const CQX_Variable variable = record.setup.VariableOrPlaceholder(ReferenceVariable(type));
  const CQX_Variable time = record.setup.VariableOrPlaceholder("ATIME");
  PointRules rules;
  rules.variable = variable.GetName();
  rules.fixed = variable.GetType() == VT_FIXED;
  rules.minimum = variable.GetMinIU();
  rules.maximum = variable.GetMaxIU();
  rules.latestTime = time.GetMaxIU();

  // The breakpoints where the lines start, and where the code ends: point k may end line k.
  const std::size_t count = lines.size();
  std::vector<Breakpoint> at(count + 1);
  for (std::size_t k = 0; k < count; ++k) {
    at[k] = lines[k].start;
  }
  at[count] = list.m_End;
  const std::int64_t firstLine =
      replay.initialReferenceLine != 0 ? replay.initialReferenceLine : replay.modeLine;
  std::string problem = PointProblem(rules, at[0], "the first point");
  if (!problem.empty()) {
    return refuse(firstLine, problem);
  }

  // The fewest points: segments[k] is the fewest segments whose lines are the first k lines,
  // each written by the rule and each ending at a breakpoint that can be a point; a segment is
  // one line, or two when the rule writes them for one segment (a closing step, or two rates).
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> segments(count + 1, kNone);
  std::vector<unsigned char> taken(count + 1, 0);
  segments[0] = 0;
  for (std::size_t k = 1; k <= count; ++k) {
    if (!PointProblem(rules, at[k], "").empty()) {
      continue;
    }
    if (segments[k - 1] != kNone && RuleWrites(rule, &lines[k - 1], 1)) {
      segments[k] = segments[k - 1] + 1;
      taken[k] = 1;
    }
    if (k >= 2 && segments[k - 2] != kNone && segments[k - 2] + 1 < segments[k] &&
        RuleWrites(rule, &lines[k - 2], 2)) {
      segments[k] = segments[k - 2] + 1;
      taken[k] = 2;
    }
  }
  if (segments[count] == kNone) {
    // No segment can start past two breakpoints in a row that no point list reaches, so the first
    // such pair, or the end, is where every point list fails.
    std::size_t k = 1;
    while (k < count && !(segments[k] == kNone && segments[k + 1] == kNone)) {
      ++k;
    }
    problem = PointProblem(rules, at[k], "the point at the end of this line");
    return refuse(
        lines[k - 1].line,
        problem.empty() ? "no segment that passes the point check ends with this line" : problem);
  }

  std::vector<std::size_t> ends;
  ends.reserve(segments[count] + 1);
  for (std::size_t k = count; k > 0; k -= taken[k]) {
    ends.push_back(k);
  }
  ends.push_back(0);
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(ends.size());
  references.reserve(ends.size());

  // The unit of the references: a REF0 comment's, which keeps its first value as written.
  FirstValue first;
  problem = ReadFirstValue(replay, variable, first);
  if (!problem.empty()) {
    return refuse(replay.initialReferenceLine, problem);
  }
  CQX_ArrayParameter shown(record.setup);
  shown.Bind(variable);
  shown.SetUnitOfValues(first.unit);
  const std::string unit = shown.GetSelectedUnit().Str();
  for (auto k = ends.rbegin(); k != ends.rend(); ++k) {
    const Breakpoint& point = at[*k];
    times.push_back(static_cast<double>(point.time));
    double value = ValueInUnit(shown, point.reference, rules.fixed);
    if (*k == 0 && first.named) {
      double iu = first.value;
      shown.UnitToIU(iu);
      if (!ReferenceFits(iu, rules.fixed) || ReferenceToFixed(iu, rules.fixed) != point.reference) {
        return refuse(replay.initialReferenceLine, "the REF0 line's comment names " +
                                                       Number(first.value) + " " + unit +
                                                       ", which is not the initial reference " +
                                                       Number(FromFixed(point.reference)) + " IU");
      }
      value = first.value;
    }
    if (std::isnan(value)) {
      return refuse(
          *k == 0 ? firstLine : lines[*k - 1].line,
          "no reference in " + unit + " converts to " + Number(FromFixed(point.reference)) + " IU");
    }
    references.push_back(value);
  }

  PointArrays arrays;
  arrays.type = type;
  arrays.times = times.data();
  arrays.timeCount = times.size();
  arrays.references = references.data();
  arrays.referenceCount = references.size();
  arrays.timeUnit = "IU";
  arrays.referenceUnit = unit;
  arrays.startPoint = IsRelativeType(type) && !replay.startsFromActual ? 1 : 0;
  arrays.execute = replay.executesOnEvent ? 1 : 0;
  problem = FillFromArrays(record, arrays);
  if (!problem.empty()) {
    return refuse(replay.modeLine, problem);
  }
  report.points = times.size();

  int index = 0;
  std::string made;
  problem = TranslateRecord(record.data, rule, index, made);
  if (!problem.empty()) {
    // Every segment was tested against the point check's limits above, so this is a fault of the
    // decoding itself; it is told rather than a motion written that translate refuses.
    const std::size_t end = ends[ends.size() - 1 - static_cast<std::size_t>(index)];
    return refuse(
        end == 0 ? firstLine : lines[end - 1].line,
        "the decoded point " + std::to_string(index) + " fails the point check: " + problem);
  }
  report.differentLine = FirstDifferentLine(code, made, report.givenLine, report.translatedLine);
  return report;
}

}  // namespace contour::workbench
