// The replay of drive code: reads the code lines and accumulates the drive's reference exactly.
#include "workbench/replay.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace contour::workbench {

namespace {

__extension__ typedef __int128 Wide;

constexpr std::int64_t kMaxWhole = std::int64_t{1} << 47;
constexpr std::int64_t kMaxUnits = 65535;
// Halfway points between 16.16 values have exact decimal expansions of 17 digits, so the
// digits after the 17th cannot change which value is nearest.
constexpr int kFractionDigits = 17;

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Reads an unsigned decimal count of at most ten digits.
bool ParseCount(std::string_view text, std::int64_t& count) {
  if (text.empty() || text.size() > 10) {
    return false;
  }
  count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    count = count * 10 + (c - '0');
  }
  return true;
}

const char* ReadGeneratedSegment(const char* p, const char* end, std::int64_t& units,
                                 std::int64_t& increment);

// Where the reading stands: each kind of line may only come at its place.
enum class Stage { kEvent, kMode, kFirstSegment, kSegments, kEnded };

class CodeReader {
 public:
  CodeReader(SegmentObserver* observer, bool keepBreakpoints)
      : m_pObserver(observer), m_bKeepBreakpoints(keepBreakpoints) {}
  ReplayResult Read(std::string_view code);

 private:
  bool Refuse(std::int64_t line, std::string message);
  bool Statement(std::int64_t line, std::string_view body);
  bool Mode(std::int64_t line, std::string_view name);
  bool Segment(std::int64_t line, std::string_view operands);
  [[gnu::always_inline]] inline bool AddSegment(std::int64_t line, std::int64_t units,
                                                std::int64_t increment);
  // Takes a segment line of the generator's form after the first, at the start of the rest of
  // the code, without searching for its end; returns the length of the line with its line end,
  // or 0 when the line is not of that form.
  std::size_t FastSegment(std::int64_t line, std::string_view rest) {
    std::int64_t units = 0;
    std::int64_t increment = 0;
    if (m_Stage != Stage::kSegments || m_bExecuteLineDue) {
      return 0;
    }
    const char* end = rest.data() + rest.size();
    const char* p = ReadGeneratedSegment(rest.data(), end, units, increment);
    if (p == nullptr) {
      return 0;
    }
    // The line must end right after its ';', with LF, CR LF, a CR at the end or the end itself.
    if (p < end && *p == '\r') {
      ++p;
    }
    if (p < end) {
      if (*p != '\n') {
        return 0;
      }
      ++p;
    }
    AddSegment(line, units, increment);
    return static_cast<std::size_t>(p - rest.data());
  }

  SegmentObserver* m_pObserver = nullptr;
  bool m_bKeepBreakpoints = true;
  ReplayResult m_Result;
  Stage m_Stage = Stage::kEvent;
  std::int64_t m_Time = 0;
  std::int64_t m_Reference = 0;
  bool m_bExecuteLineDue = false;
};

bool CodeReader::Refuse(std::int64_t line, std::string message) {
  m_Result.line = line;
  m_Result.error = std::move(message);
  return false;
}

ReplayResult CodeReader::Read(std::string_view code) {
  if (m_bKeepBreakpoints) {
    // One breakpoint a line at most: counting the lines first spares the copies of a growing
    // list.
    m_Result.replay.breakpoints.reserve(
        static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n')) + 2);
  }
  std::int64_t line = 0;
  std::size_t position = 0;
  while (position < code.size()) {
    ++line;
    const std::size_t taken = FastSegment(line, code.substr(position));
    if (taken > 0) {
      if (!m_Result.error.empty()) {
        return m_Result;
      }
      position += taken;
      continue;
    }
    std::size_t end = code.find('\n', position);
    if (end == std::string_view::npos) {
      end = code.size();
    }
    std::string_view text = code.substr(position, end - position);
    position = end + 1;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    const auto comment = text.find("//");
    const std::string_view body = Trim(text.substr(0, comment));
    if (body.empty()) {
      continue;
    }
    if (!Statement(line, body)) {
      return m_Result;
    }
  }
  if (m_Stage != Stage::kEnded) {
    Refuse(line + 1, "the code ends without the end line \"SEG 0, 0.0;\"");
    return m_Result;
  }
  m_Result.replay.duration = m_Time;
  return m_Result;
}

bool CodeReader::Statement(std::int64_t line, std::string_view body) {
  if (m_Stage == Stage::kEnded) {
    return Refuse(line, "a line after the end line");
  }
  if (body.back() != ';') {
    return Refuse(line, "not a code line (no closing ';'): " + std::string(body));
  }
  const std::string_view statement = Trim(body.substr(0, body.size() - 1));
  if (m_bExecuteLineDue) {
    if (statement != "UPD" && statement != "UPD!") {
      return Refuse(line, "the execute line (UPD) must follow the first SEG line");
    }
    m_Result.replay.executesOnEvent = statement == "UPD!";
    m_bExecuteLineDue = false;
    return true;
  }
  if (statement == "UPD" || statement == "UPD!") {
    return Refuse(line, "an execute line (UPD) that does not follow the first SEG line");
  }
  if (!statement.empty() && statement.front() == '!') {
    if (m_Stage != Stage::kEvent) {
      return Refuse(line, "an event line after the MODE line");
    }
    return true;
  }
  if (StartsWith(statement, "MODE ")) {
    return Mode(line, Trim(statement.substr(5)));
  }
  if (statement == "TUM1") {
    const ReplayMode mode = m_Result.replay.mode;
    if (m_Stage != Stage::kMode || m_Result.replay.startsFromActual ||
        (mode != ReplayMode::kPosition && mode != ReplayMode::kSpeed)) {
      return Refuse(line, "a TUM1 line that is not right after a MODE PC or MODE SC line");
    }
    m_Result.replay.startsFromActual = true;
    return true;
  }
  if (StartsWith(statement, "REF0")) {
    const ReplayMode mode = m_Result.replay.mode;
    if (m_Stage != Stage::kMode || m_Result.replay.hasInitialReference ||
        (mode != ReplayMode::kTorque && mode != ReplayMode::kVoltage)) {
      return Refuse(line, "a REF0 line that is not right after a MODE TC or MODE VC line");
    }
    std::string_view value = Trim(statement.substr(4));
    if (value.empty() || value.front() != '=') {
      return Refuse(line, "a REF0 line without '='");
    }
    value = Trim(value.substr(1));
    std::int64_t reference = 0;
    if (!ParseFixed(value, reference)) {
      return Refuse(line, "the initial reference \"" + std::string(value) + "\" is not a number");
    }
    m_Result.replay.hasInitialReference = true;
    m_Result.replay.initialReference = reference;
    m_Reference = reference;
    return true;
  }
  if (StartsWith(statement, "SEG ")) {
    return Segment(line, Trim(statement.substr(4)));
  }
  return Refuse(line, "not a code line: " + std::string(body));
}

bool CodeReader::Mode(std::int64_t line, std::string_view name) {
  if (m_Stage != Stage::kEvent) {
    return Refuse(line, "a second MODE line");
  }
  ReplayMode mode = ReplayMode::kNone;
  if (name == "PC") {
    mode = ReplayMode::kPosition;
  } else if (name == "SC") {
    mode = ReplayMode::kSpeed;
  } else if (name == "TC") {
    mode = ReplayMode::kTorque;
  } else if (name == "VC") {
    mode = ReplayMode::kVoltage;
  } else {
    return Refuse(line, "an unknown mode \"" + std::string(name) + "\"");
  }
  m_Result.replay.mode = mode;
  m_Stage = Stage::kMode;
  return true;
}

bool CodeReader::Segment(std::int64_t line, std::string_view operands) {
  if (m_Stage == Stage::kEvent) {
    return Refuse(line, "a SEG line before the MODE line");
  }
  const auto comma = operands.find(',');
  if (comma == std::string_view::npos) {
    return Refuse(line, "a SEG line without ',' between its length and its increment");
  }
  std::string_view length = Trim(operands.substr(0, comma));
  const std::string_view incrementText = Trim(operands.substr(comma + 1));
  const bool withUnit = !length.empty() && length.back() == 'U';
  if (withUnit) {
    length.remove_suffix(1);
  }
  std::int64_t units = 0;
  if (!ParseCount(length, units)) {
    return Refuse(line, "the SEG length \"" + std::string(Trim(operands.substr(0, comma))) +
                            "\" is not a whole number");
  }
  std::int64_t increment = 0;
  if (!ParseFixed(incrementText, increment)) {
    return Refuse(line, "the SEG increment \"" + std::string(incrementText) + "\" is not a number");
  }
  Replay& replay = m_Result.replay;
  if (units == 0 && !withUnit && increment == 0) {
    if (m_Stage == Stage::kMode) {
      return Refuse(line, "the end line comes before any SEG line");
    }
    const Breakpoint end{m_Time, m_Reference, 0};
    if (m_bKeepBreakpoints) {
      replay.breakpoints.push_back(end);
    }
    if (m_pObserver != nullptr) {
      m_pObserver->OnEnd(end);
    }
    m_Stage = Stage::kEnded;
    return true;
  }
  if (units < 1 || units > kMaxUnits || !withUnit) {
    return Refuse(line, "the SEG length " + std::string(Trim(operands.substr(0, comma))) +
                            " is outside 1U..65535U");
  }
  if (increment < std::numeric_limits<std::int32_t>::min() ||
      increment > std::numeric_limits<std::int32_t>::max()) {
    return Refuse(line, "the SEG increment " + std::string(incrementText) +
                            " is beyond the signed 32-bit 16.16 range");
  }
  const ReplayMode mode = replay.mode;
  if (m_Stage == Stage::kMode && (mode == ReplayMode::kTorque || mode == ReplayMode::kVoltage) &&
      !replay.hasInitialReference) {
    return Refuse(line, "a torque or voltage motion needs a REF0 line before its first SEG line");
  }
  return AddSegment(line, units, increment);
}

inline bool CodeReader::AddSegment(std::int64_t line, std::int64_t units, std::int64_t increment) {
  Replay& replay = m_Result.replay;
  const Breakpoint start{m_Time, m_Reference, increment};
  if (m_bKeepBreakpoints) {
    replay.breakpoints.push_back(start);
  }
  if (__builtin_add_overflow(m_Reference, units * increment, &m_Reference)) {
    return Refuse(line, "the reference overflows the 64-bit 16.16 range");
  }
  if (m_pObserver != nullptr) {
    m_pObserver->OnSegment(start, units);
  }
  m_Time += units;
  ++replay.segments;
  if (m_Stage == Stage::kMode) {
    m_bExecuteLineDue = true;
  }
  m_Stage = Stage::kSegments;
  return true;
}

// The bytes ahead that the reading of a generated segment line may look at: its longest form,
// 28 bytes up to its ';', and a line end of two.
constexpr std::ptrdiff_t kGeneratedLineRoom = 32;

bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Reads a line of exactly the form the generator writes for a segment, "  SEG nU, x.xxxxx;",
// into its length and increment, and returns where its ';' ends; nullptr for any other line,
// which the general reading takes, and for a line too near the end of the code to have room for
// the longest form after it. Most lines of long code have this form; with that room ahead no
// byte is tested against the end, and the line is read without searching or trimming.
const char* ReadGeneratedSegment(const char* p, const char* end, std::int64_t& units,
                                 std::int64_t& increment) {
  if (end - p < kGeneratedLineRoom || std::memcmp(p, "  SEG ", 6) != 0) {
    return nullptr;
  }
  p += 6;
  std::int64_t count = 0;
  int digits = 0;
  for (; digits < 5 && IsDigit(p[digits]); ++digits) {
    count = count * 10 + (p[digits] - '0');
  }
  if (digits == 0 || p[digits] != 'U' || p[digits + 1] != ',' || p[digits + 2] != ' ' ||
      count < 1 || count > kMaxUnits) {
    return nullptr;
  }
  p += digits + 3;
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  std::int64_t whole = 0;
  digits = 0;
  for (; digits < 6 && IsDigit(p[digits]); ++digits) {
    whole = whole * 10 + (p[digits] - '0');
  }
  if (digits == 0 || p[digits] != '.' || p[digits + 6] != ';') {
    return nullptr;
  }
  p += digits + 1;
  std::int64_t fraction = 0;
  for (int k = 0; k < 5; ++k) {
    if (!IsDigit(p[k])) {
      return nullptr;
    }
    fraction = fraction * 10 + (p[k] - '0');
  }
  // The nearest 2^-16 step of the five decimals, halves away from zero, as ParseFixed does.
  const std::int64_t magnitude = whole * 65536 + (fraction * 131072 + 100000) / 200000;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return nullptr;
  }
  units = count;
  increment = value;
  return p + 6;
}

}  // namespace

ReplayResult ReplayCode(std::string_view code) {
  return ReplayCode(code, nullptr, true);
}

ReplayResult ReplayCode(std::string_view code, SegmentObserver* observer, bool keepBreakpoints) {
  CodeReader reader(observer, keepBreakpoints);
  return reader.Read(code);
}

std::int64_t ReferenceAt(const Replay& replay, std::int64_t time) {
  const std::vector<Breakpoint>& points = replay.breakpoints;
  if (points.empty()) {
    return replay.initialReference;
  }
  if (time <= points.front().time) {
    return points.front().reference;
  }
  if (time >= points.back().time) {
    return points.back().reference;
  }
  // The last breakpoint at or before the time.
  const auto after =
      std::upper_bound(points.begin(), points.end(), time,
                       [](std::int64_t t, const Breakpoint& point) { return t < point.time; });
  const Breakpoint& at = *(after - 1);
  return at.reference + (time - at.time) * at.increment;
}

bool ParseFixed(std::string_view text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t whole = 0;
  int wholeDigits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    if (whole >= kMaxWhole) {
      return false;
    }
    ++wholeDigits;
  }
  Wide fraction = 0;
  Wide scale = 1;
  int fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (fractionDigits < kFractionDigits) {
        fraction = fraction * 10 + (text[i] - '0');
        scale *= 10;
      }
      ++fractionDigits;
    }
  }
  if (i != text.size() || wholeDigits + fractionDigits == 0) {
    return false;
  }
  // The nearest 2^-16 step of the fraction, halves away from zero: floor(f * 65536 + 1/2). Up
  // to twelve decimals this fits 64 bits, which divide much faster than 128.
  const auto steps =
      fractionDigits <= 12
          ? (static_cast<std::int64_t>(fraction) * 131072 + static_cast<std::int64_t>(scale)) /
                (2 * static_cast<std::int64_t>(scale))
          : static_cast<std::int64_t>((fraction * 131072 + scale) / (2 * scale));
  const std::int64_t magnitude = whole * 65536 + steps;
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace contour::workbench
