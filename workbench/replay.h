// The exact replay of drive code: its breakpoints, segments and duration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace contour::workbench {

// The reference mode that a MODE line selects.
enum class ReplayMode { kNone, kPosition, kSpeed, kTorque, kVoltage };

// One breakpoint of a replayed trajectory: where a SEG line starts (or, for the last one, where
// the code ends). Times are whole time units from the motion's start; the reference and the
// increment are exact signed 16.16 values, the increment per time unit.
struct Breakpoint {
  std::int64_t time = 0;
  std::int64_t reference = 0;
  std::int64_t increment = 0;

  bool operator==(const Breakpoint&) const = default;
};

// A statement of the code as written, without its ';', and the 1-based line it is on.
struct CodeStatement {
  std::int64_t line = 0;
  std::string text;
};

// What the drive executes for a piece of drive code, line by line as the drive reads it.
struct Replay {
  // The mode of the MODE line.
  ReplayMode mode = ReplayMode::kNone;
  // Whether a TUM1 line starts the motion from the actual reference.
  bool startsFromActual = false;
  // Whether a REF0 line sets the initial reference, and its exact 16.16 value.
  bool hasInitialReference = false;
  std::int64_t initialReference = 0;
  // Whether the execute line waits for an event (UPD!) rather than running at once (UPD).
  bool executesOnEvent = false;
  // The event lines (statements starting with '!'), kept so that the event can be read back.
  std::vector<CodeStatement> events;
  // The lines of the MODE, REF0 and execute lines; 0 for a line the code does not have.
  std::int64_t modeLine = 0;
  std::int64_t initialReferenceLine = 0;
  std::int64_t executeLine = 0;
  // The comment of the REF0 line as written after its "//", which names the first value in the
  // unit the motion showed it in.
  std::string initialReferenceComment;
  // One breakpoint where each SEG line starts, then one at the end with increment 0.
  std::vector<Breakpoint> breakpoints;
  // The number of SEG lines, the end line not counted.
  std::int64_t segments = 0;
  // The total length in time units.
  std::int64_t duration = 0;
};

// The outcome of reading drive code: the replay, or the refusal of the first bad line.
struct ReplayResult {
  // Empty when the code is well formed.
  std::string error;
  // The 1-based line the refusal names; 0 when the refusal is about the whole text.
  std::int64_t line = 0;
  // Set when the refused line cannot be read as a code line at all (a statement that is none, a
  // number that is not one, a length or an increment the drive cannot hold), rather than being
  // a readable line where the drive takes no such line.
  bool unreadable = false;
  Replay replay;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

// One SEG line as the replay reads it: the breakpoint where it starts and its length in time
// units.
struct ReplayedSegment {
  Breakpoint start;
  std::int64_t units = 0;
  // The 1-based line of the SEG line.
  std::int64_t line = 0;
};

// The range of the drive's reference variable, which the replayed reference may not leave at any
// time unit, and how a refusal names it. The default range holds every reference.
struct ReferenceRange {
  // The lowest and highest signed 16.16 reference the variable holds, both included.
  std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  // The variable's name and its limits as a refusal shows them ("TPOS", "-2147483648 to
  // 2147483647 IU").
  std::string name;
  std::string limits;
  // The motion's time unit and how many of it one time unit of the drive is, so that a refusal
  // names the time as the motion does; without a unit the time is told in time units.
  std::string timeUnit;
  double timeScale = 1;
};

// Receives the segments of a replay in the order the code gives them, so that a caller can
// compare points as the replay reaches them instead of keeping every breakpoint.
class SegmentObserver {
 public:
  virtual ~SegmentObserver() = default;
  // The next count SEG lines, in order; each is told only once its accumulated reference is
  // known to fit. The lines come in runs of up to a few hundred, so that one call serves many.
  virtual void OnSegments(const ReplayedSegment* segments, std::size_t count) = 0;
  // The end line, at the breakpoint where the code ends, after every SEG line before it.
  virtual void OnEnd(const Breakpoint& end) = 0;
};

// The longest line that the replay reads, without its line end: far longer than any line of
// code, short enough that code read in pieces holds one line in bounded memory.
inline constexpr std::size_t kMostCodeLineBytes = std::size_t{1} << 20;

// Reads drive code (event lines, then MODE, TUM1 or REF0, the SEG lines with the execute line
// directly after the first, and the end line) and accumulates every increment in exact integer
// 16.16 arithmetic from the start: 0, or the REF0 value when there is one. A line that is not a
// code line, a SEG length outside 1..65535, an increment beyond the signed 32-bit 16.16 range,
// lines out of order, a line longer than kMostCodeLineBytes or a missing end line are refused
// with the line's number.
[[nodiscard]] ReplayResult ReplayCode(std::string_view code);

// The same reading, telling every segment to the observer (when it is not null) as it is read;
// the breakpoints are kept only when keepBreakpoints is set, else Replay::breakpoints stays empty
// and the replay is otherwise the same. A replayed reference that leaves range, at a SEG line's
// end or anywhere between, or a REF0 value outside it, refuses the line with the time where the
// range is left.
[[nodiscard]] ReplayResult ReplayCode(std::string_view code, SegmentObserver* observer,
                                      bool keepBreakpoints, const ReferenceRange& range = {});

// Hands drive code to onPiece a piece at a time, in order, and returns an empty string, or the
// message of the failure that stopped the reading.
using CodeSource = std::function<std::string(const std::function<void(std::string_view)>& onPiece)>;

// Reads drive code handed over piece by piece, as ReplayCode reads it whole: a piece may end
// anywhere, inside a line or between its CR and LF, and gives the same replay.
class PieceReplay {
 public:
  // Tells every segment to the observer (when it is not null); keeps the breakpoints when
  // keepBreakpoints is set; refuses a reference that leaves range, as ReplayCode does.
  PieceReplay(SegmentObserver* observer, bool keepBreakpoints, const ReferenceRange& range = {});
  ~PieceReplay();
  PieceReplay(const PieceReplay&) = delete;
  PieceReplay& operator=(const PieceReplay&) = delete;

  // Reads the lines that the piece completes; after a refused line the pieces are not read.
  void Read(std::string_view piece);
  // Reads the last line when the code does not end with a line end, and returns the replay.
  [[nodiscard]] ReplayResult Finish();

 private:
  class Reader;
  std::unique_ptr<Reader> m_pReader;
};

// Returns the replayed reference at a time in units from the start: the breakpoint's reference
// plus the increments of the units since. Times past the end give the last reference.
[[nodiscard]] std::int64_t ReferenceAt(const Replay& replay, std::int64_t time);

// Reads a decimal number ("-12.5", "3", "0.00002") into the nearest signed 16.16 value, halves
// away from zero; false when the text is not such a number or its value is beyond 2^47.
[[nodiscard]] bool ParseFixed(std::string_view text, std::int64_t& value);

}  // namespace contour::workbench
