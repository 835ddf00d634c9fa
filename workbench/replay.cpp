// The replay of drive code: reads the code lines and accumulates the drive's reference exactly.
#include "workbench/replay.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "workbench/generated_segment.h"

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

// The most segments told to the observer in one call.
constexpr std::size_t kSegmentBatch = 256;

// Where the reading stands: each kind of line may only come at its place.
enum class Stage { kEvent, kMode, kFirstSegment, kSegments, kEnded };

class CodeReader {
 public:
  CodeReader(SegmentObserver* observer, bool keepBreakpoints, const ReferenceRange& range)
      : m_pObserver(observer), m_bKeepBreakpoints(keepBreakpoints), m_Range(range) {}
  // Reads the whole code; the replay counts its SEG lines also when a line is refused.
  ReplayResult Read(std::string_view code) {
    if (m_bKeepBreakpoints) {
      // One breakpoint a line at most: counting the lines first spares the copies of a growing
      // list.
      m_Result.replay.breakpoints.reserve(
          static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n')) + 2);
    }
    if (Lines(code)) {
      End();
    }
    return Result();
  }

  // Reads the lines that a piece of the code completes and keeps the rest for the next piece.
  void ReadPiece(std::string_view piece);
  // Reads what is left after the last piece and returns the replay, as Read returns it.
  ReplayResult FinishPieces() {
    if (!m_bStopped && (m_Carry.empty() || Lines(m_Carry))) {
      End();
    }
    return Result();
  }

 private:
  // Reads the lines of text, of which only the last may lack its line end, counting them from
  // where the code stands; false when a line is refused.
  bool Lines(std::string_view text);
  // Checks the end of the code once every line is read.
  void End();
  ReplayResult Result() {
    m_Result.replay.segments = m_Tally.segments;
    return std::move(m_Result);
  }
  bool Refuse(std::int64_t line, std::string message);
  // Refuses a line longer than kMostCodeLineBytes.
  bool LongLine(std::int64_t line);
  // Refuses a line that cannot be read as a code line at all.
  bool RefuseUnreadable(std::int64_t line, std::string message);
  bool Statement(std::int64_t line, std::string_view body);
  bool Mode(std::int64_t line, std::string_view name);
  bool Segment(std::int64_t line, std::string_view operands);
  // What the replay has accumulated: the time and reference where the next SEG line starts,
  // the SEG lines read and those held back for the observer.
  struct Tally {
    std::int64_t time = 0;
    std::int64_t reference = 0;
    std::int64_t segments = 0;
    std::size_t batched = 0;
  };
  bool AddSegment(std::int64_t line, std::int64_t units, std::int64_t increment);
  // Adds one SEG line to a tally: its breakpoint, the segment for the observer and what it
  // accumulates. The run of generated lines passes a copy of the tally, which stays in
  // registers.
  [[gnu::always_inline]] inline bool Advance(Tally& tally, std::int64_t line, std::int64_t units,
                                             std::int64_t increment);
  // Takes the segment lines of the generator's form that follow one another from position on,
  // without searching for their ends, counting them in line; returns where the first line that
  // is not of that form starts (position itself when there is none), and stops at a refusal.
  std::size_t GeneratedSegments(std::string_view code, std::size_t position, std::int64_t& line);
  // Tells the segments held back to the observer.
  void Flush();
  // Refuses the line of a SEG line that starts at from with units of increment and leaves the
  // range before its end.
  bool LeaveRange(std::int64_t line, const Breakpoint& from, std::int64_t units);
  // Refuses the line whose reference, at time, is outside the range.
  bool OutOfRange(std::int64_t line, std::int64_t time, std::int64_t reference);

  SegmentObserver* m_pObserver = nullptr;
  bool m_bKeepBreakpoints = true;
  const ReferenceRange m_Range;
  ReplayResult m_Result;
  Stage m_Stage = Stage::kEvent;
  Tally m_Tally;
  bool m_bExecuteLineDue = false;
  // The segments read and not yet told to the observer, m_Tally.batched of them.
  ReplayedSegment m_Batch[kSegmentBatch];
  // The lines read so far.
  std::int64_t m_nLine = 0;
  // What follows the "//" of the line being read (empty when it has none), which a REF0 line
  // keeps.
  std::string_view m_Comment;
  // Read piece by piece: the start of a line that the next piece completes, and whether a line
  // was refused, after which the pieces are not read.
  std::string m_Carry;
  bool m_bStopped = false;
};

bool CodeReader::Refuse(std::int64_t line, std::string message) {
  m_Result.line = line;
  m_Result.error = std::move(message);
  return false;
}

bool CodeReader::LongLine(std::int64_t line) {
  return RefuseUnreadable(line, "the line is longer than " + std::to_string(kMostCodeLineBytes) +
                                    " bytes; no line of code is");
}

bool CodeReader::RefuseUnreadable(std::int64_t line, std::string message) {
  m_Result.unreadable = true;
  return Refuse(line, std::move(message));
}

bool CodeReader::Lines(std::string_view code) {
  std::int64_t& line = m_nLine;
  std::size_t position = 0;
  while (position < code.size()) {
    if (m_Stage == Stage::kSegments && !m_bExecuteLineDue) {
      position = GeneratedSegments(code, position, line);
      if (!m_Result.error.empty()) {
        return false;
      }
      if (position >= code.size()) {
        break;
      }
    }
    ++line;
    std::size_t end = code.find('\n', position);
    if (end == std::string_view::npos) {
      end = code.size();
    }
    if (end - position > kMostCodeLineBytes) {
      return LongLine(line);
    }
    std::string_view text = code.substr(position, end - position);
    position = end + 1;
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    const auto comment = text.find("//");
    const std::string_view body = Trim(text.substr(0, comment));
    m_Comment = comment == std::string_view::npos ? std::string_view() : text.substr(comment + 2);
    if (body.empty()) {
      continue;
    }
    if (!Statement(line, body)) {
      return false;
    }
  }
  return true;
}

void CodeReader::End() {
  Flush();
  if (m_Stage != Stage::kEnded) {
    Refuse(m_nLine + 1, "the code ends without the end line \"SEG 0, 0.0;\"");
    return;
  }
  m_Result.replay.duration = m_Tally.time;
}

void CodeReader::ReadPiece(std::string_view piece) {
  if (m_bStopped) {
    return;
  }
  if (!m_Carry.empty()) {
    // The line begun in the pieces before ends in this one, or not yet; a line that cannot end
    // within the limit is refused before it is held whole.
    const std::size_t feed = piece.find('\n');
    if (feed == std::string_view::npos) {
      if (m_Carry.size() + piece.size() > kMostCodeLineBytes) {
        LongLine(m_nLine + 1);
        m_bStopped = true;
        return;
      }
      m_Carry.append(piece);
      return;
    }
    m_Carry.append(piece.substr(0, feed + 1));
    piece.remove_prefix(feed + 1);
    if (!Lines(m_Carry)) {
      m_bStopped = true;
      return;
    }
    m_Carry.clear();
  }
  const std::size_t last = piece.rfind('\n');
  if (last == std::string_view::npos) {
    if (piece.size() > kMostCodeLineBytes) {
      LongLine(m_nLine + 1);
      m_bStopped = true;
      return;
    }
    m_Carry.assign(piece);
    return;
  }
  if (!Lines(piece.substr(0, last + 1))) {
    m_bStopped = true;
    return;
  }
  if (piece.size() - last - 1 > kMostCodeLineBytes) {
    LongLine(m_nLine + 1);
    m_bStopped = true;
    return;
  }
  m_Carry.assign(piece.substr(last + 1));
}

std::size_t CodeReader::GeneratedSegments(std::string_view code, std::size_t position,
                                          std::int64_t& line) {
  if (code.size() - position < static_cast<std::size_t>(kGeneratedLineRoom)) {
    return position;
  }
  const char* p = code.data() + position;
  // The last place where a line has the room ahead that its reading may look at.
  const char* last = code.data() + code.size() - kGeneratedLineRoom;
  Tally tally = m_Tally;
  while (p <= last) {
    std::int64_t units = 0;
    std::int64_t increment = 0;
    const char* next = ReadGeneratedSegment(p, units, increment);
    if (next == nullptr) {
      break;
    }
    ++line;
    if (!Advance(tally, line, units, increment)) {
      break;
    }
    p = next;
  }
  m_Tally = tally;
  return static_cast<std::size_t>(p - code.data());
}

void CodeReader::Flush() {
  if (m_pObserver != nullptr && m_Tally.batched > 0) {
    m_pObserver->OnSegments(m_Batch, m_Tally.batched);
  }
  m_Tally.batched = 0;
}

bool CodeReader::Statement(std::int64_t line, std::string_view body) {
  if (m_Stage == Stage::kEnded) {
    return Refuse(line, "a line after the end line");
  }
  if (body.back() != ';') {
    return RefuseUnreadable(line, "not a code line (no closing ';'): " + Excerpt(body));
  }
  const std::string_view statement = Trim(body.substr(0, body.size() - 1));
  if (m_bExecuteLineDue) {
    if (statement != "UPD" && statement != "UPD!") {
      return Refuse(line, "the execute line (UPD) must follow the first SEG line");
    }
    m_Result.replay.executesOnEvent = statement == "UPD!";
    m_Result.replay.executeLine = line;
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
    m_Result.replay.events.push_back({line, std::string(statement)});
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
      return RefuseUnreadable(line, "a REF0 line without '='");
    }
    value = Trim(value.substr(1));
    std::int64_t reference = 0;
    if (!ParseFixed(value, reference)) {
      return RefuseUnreadable(line,
                              "the initial reference \"" + Excerpt(value) + "\" is not a number");
    }
    if (reference < m_Range.lowest || reference > m_Range.highest) {
      return OutOfRange(line, 0, reference);
    }
    m_Result.replay.hasInitialReference = true;
    m_Result.replay.initialReferenceLine = line;
    m_Result.replay.initialReferenceComment = std::string(m_Comment);
    m_Result.replay.initialReference = reference;
    m_Tally.reference = reference;
    return true;
  }
  if (StartsWith(statement, "SEG ")) {
    return Segment(line, Trim(statement.substr(4)));
  }
  return RefuseUnreadable(line, "not a code line: " + Excerpt(body));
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
    return RefuseUnreadable(line, "an unknown mode \"" + Excerpt(name) + "\"");
  }
  m_Result.replay.mode = mode;
  m_Result.replay.modeLine = line;
  m_Stage = Stage::kMode;
  return true;
}

bool CodeReader::Segment(std::int64_t line, std::string_view operands) {
  if (m_Stage == Stage::kEvent) {
    return Refuse(line, "a SEG line before the MODE line");
  }
  const auto comma = operands.find(',');
  if (comma == std::string_view::npos) {
    return RefuseUnreadable(line, "a SEG line without ',' between its length and its increment");
  }
  std::string_view length = Trim(operands.substr(0, comma));
  const std::string_view incrementText = Trim(operands.substr(comma + 1));
  const bool withUnit = !length.empty() && length.back() == 'U';
  if (withUnit) {
    length.remove_suffix(1);
  }
  std::int64_t units = 0;
  if (!ParseCount(length, units)) {
    return RefuseUnreadable(line, "the SEG length \"" + Excerpt(Trim(operands.substr(0, comma))) +
                                      "\" is not a whole number");
  }
  std::int64_t increment = 0;
  if (!ParseFixed(incrementText, increment)) {
    return RefuseUnreadable(line,
                            "the SEG increment \"" + Excerpt(incrementText) + "\" is not a number");
  }
  Replay& replay = m_Result.replay;
  if (units == 0 && !withUnit && increment == 0) {
    if (m_Stage == Stage::kMode) {
      return Refuse(line, "the end line comes before any SEG line");
    }
    const Breakpoint end{m_Tally.time, m_Tally.reference, 0};
    if (m_bKeepBreakpoints) {
      replay.breakpoints.push_back(end);
    }
    Flush();
    if (m_pObserver != nullptr) {
      m_pObserver->OnEnd(end);
    }
    m_Stage = Stage::kEnded;
    return true;
  }
  if (units < 1 || units > kMaxUnits || !withUnit) {
    return RefuseUnreadable(line, "the SEG length " + Excerpt(Trim(operands.substr(0, comma))) +
                                      " is outside 1U..65535U");
  }
  if (increment < std::numeric_limits<std::int32_t>::min() ||
      increment > std::numeric_limits<std::int32_t>::max()) {
    return RefuseUnreadable(line, "the SEG increment " + Excerpt(incrementText) +
                                      " is beyond the signed 32-bit 16.16 range");
  }
  const ReplayMode mode = replay.mode;
  if (m_Stage == Stage::kMode && (mode == ReplayMode::kTorque || mode == ReplayMode::kVoltage) &&
      !replay.hasInitialReference) {
    return Refuse(line, "a torque or voltage motion needs a REF0 line before its first SEG line");
  }
  return AddSegment(line, units, increment);
}

bool CodeReader::AddSegment(std::int64_t line, std::int64_t units, std::int64_t increment) {
  if (!Advance(m_Tally, line, units, increment)) {
    return false;
  }
  if (m_Stage == Stage::kMode) {
    m_bExecuteLineDue = true;
  }
  m_Stage = Stage::kSegments;
  return true;
}

inline bool CodeReader::Advance(Tally& tally, std::int64_t line, std::int64_t units,
                                std::int64_t increment) {
  const Breakpoint start{tally.time, tally.reference, increment};
  if (m_bKeepBreakpoints) {
    m_Result.replay.breakpoints.push_back(start);
  }
  if (__builtin_add_overflow(tally.reference, units * increment, &tally.reference)) {
    return Refuse(line, "the reference overflows the 64-bit 16.16 range");
  }
  // The reference runs straight along the line, so it is inside the range throughout exactly
  // when it is at both ends; the start is the end of the line before.
  if (tally.reference < m_Range.lowest || tally.reference > m_Range.highest) [[unlikely]] {
    return LeaveRange(line, start, units);
  }
  if (m_pObserver != nullptr) {
    m_Batch[tally.batched] = {start, units, line};
    if (++tally.batched == kSegmentBatch) {
      m_pObserver->OnSegments(m_Batch, kSegmentBatch);
      tally.batched = 0;
    }
  }
  tally.time += units;
  ++tally.segments;
  return true;
}

bool CodeReader::LeaveRange(std::int64_t line, const Breakpoint& from, std::int64_t units) {
  // The first unit after which the reference is outside: the start is inside, and each unit
  // adds the increment.
  const Wide increment = from.increment;
  const Wide room = increment > 0 ? Wide{m_Range.highest} - from.reference
                                  : Wide{from.reference} - m_Range.lowest;
  const Wide step = increment > 0 ? increment : -increment;
  const auto unit = static_cast<std::int64_t>(std::min<Wide>(room / step + 1, units));
  return OutOfRange(line, from.time + unit,
                    static_cast<std::int64_t>(Wide{from.reference} + increment * unit));
}

bool CodeReader::OutOfRange(std::int64_t line, std::int64_t time, std::int64_t reference) {
  std::string at;
  if (m_Range.timeUnit.empty()) {
    at = "time unit " + std::to_string(time);
  } else {
    AppendShortest(at, static_cast<double>(time) * m_Range.timeScale);
    at += " " + m_Range.timeUnit + " (time unit " + std::to_string(time) + ")";
  }
  std::string value;
  AppendFixed5(value, reference);
  return Refuse(line, "at " + at + " the replayed reference " + value + " IU leaves the range of " +
                          m_Range.name + ", " + m_Range.limits);
}

}  // namespace

ReplayResult ReplayCode(std::string_view code) {
  return ReplayCode(code, nullptr, true);
}

ReplayResult ReplayCode(std::string_view code, SegmentObserver* observer, bool keepBreakpoints,
                        const ReferenceRange& range) {
  // The reader holds its batch of segments, several kilobytes, so it lives on the heap.
  const auto reader = std::make_unique<CodeReader>(observer, keepBreakpoints, range);
  return reader->Read(code);
}

class PieceReplay::Reader : public CodeReader {
 public:
  using CodeReader::CodeReader;
};

PieceReplay::PieceReplay(SegmentObserver* observer, bool keepBreakpoints,
                         const ReferenceRange& range)
    : m_pReader(std::make_unique<Reader>(observer, keepBreakpoints, range)) {}

PieceReplay::~PieceReplay() = default;

void PieceReplay::Read(std::string_view piece) {
  m_pReader->ReadPiece(piece);
}

ReplayResult PieceReplay::Finish() {
  return m_pReader->FinishPieces();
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
