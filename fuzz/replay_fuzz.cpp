// Any text as drive code: a refusal that names a line of the text in a short message with no
// control byte raw, or a replay whose breakpoints follow one another by whole SEG lengths, end
// at the duration, and are what an observer is told; the same replay or refusal when every line
// is read the general way; never a crash or undefined behaviour.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "invariants.h"
#include "workbench/replay.h"

namespace wb = contour::workbench;

namespace {

// Keeps what a replay tells an observer, as breakpoints: each segment's start, then the end.
class Recorder : public wb::SegmentObserver {
 public:
  void OnSegments(const wb::ReplayedSegment* segments, std::size_t count) override {
    FUZZ_REQUIRE(!m_bEnded);
    for (std::size_t i = 0; i < count; ++i) {
      FUZZ_REQUIRE(segments[i].units >= 1 && segments[i].units <= 65535);
      m_Told.push_back(segments[i].start);
    }
  }
  void OnEnd(const wb::Breakpoint& end) override {
    FUZZ_REQUIRE(!m_bEnded);
    m_bEnded = true;
    m_Told.push_back(end);
  }

  std::vector<wb::Breakpoint> m_Told;
  bool m_bEnded = false;
};

// Returns the code with " //" written at the end of every line's text, before its CR when it
// has one: the same statements, but no line in the generator's own form, so every line is read
// the general way.
std::string Commented(const std::string& code) {
  std::string out;
  std::size_t start = 0;
  while (start < code.size()) {
    std::size_t end = code.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) {
      end = code.size();
    }
    std::size_t text = end;
    if (text > start && code[text - 1] == '\r') {
      --text;
    }
    out.append(code, start, text - start);
    out += " //";
    out.append(code, text, end - text);
    if (last) {
      break;
    }
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string code(reinterpret_cast<const char*>(data), size);
  Recorder recorder;
  const wb::ReplayResult told = wb::ReplayCode(code, &recorder, false);
  const wb::ReplayResult kept = wb::ReplayCode(code);
  FUZZ_REQUIRE(told.error == kept.error && told.line == kept.line);
  // The fast reading of generated lines reads as the general reading, which the same code with a
  // comment on every line takes throughout.
  const wb::ReplayResult general = wb::ReplayCode(Commented(code));
  FUZZ_REQUIRE(general.error == kept.error && general.line == kept.line);
  FUZZ_REQUIRE(general.replay.breakpoints == kept.replay.breakpoints);
  FUZZ_REQUIRE(general.replay.segments == kept.replay.segments);
  // Handed over in pieces that end anywhere, inside a line or between its CR and LF, the code
  // reads as it does whole.
  const std::size_t piece = size == 0 ? 1 : 1 + data[size - 1] % 61;
  wb::PieceReplay pieces(nullptr, true);
  for (std::size_t at = 0; at < size; at += piece) {
    pieces.Read(std::string_view(code).substr(at, piece));
  }
  const wb::ReplayResult read = pieces.Finish();
  FUZZ_REQUIRE(read.error == kept.error && read.line == kept.line);
  FUZZ_REQUIRE(read.replay.breakpoints == kept.replay.breakpoints);
  FUZZ_REQUIRE(read.replay.segments == kept.replay.segments);
  FUZZ_REQUIRE(read.replay.duration == kept.replay.duration);
  if (!kept.ok()) {
    RequireShownText(kept.error);
    FUZZ_REQUIRE(kept.line >= 0 && kept.line <= static_cast<std::int64_t>(size) + 1);
    return 0;
  }
  const wb::Replay& replay = kept.replay;
  FUZZ_REQUIRE(told.replay.breakpoints.empty());
  FUZZ_REQUIRE(told.replay.segments == replay.segments);
  FUZZ_REQUIRE(told.replay.duration == replay.duration);
  FUZZ_REQUIRE(recorder.m_bEnded);
  FUZZ_REQUIRE(recorder.m_Told == replay.breakpoints);
  FUZZ_REQUIRE(replay.breakpoints.size() == static_cast<std::size_t>(replay.segments) + 1);
  FUZZ_REQUIRE(replay.breakpoints.back().time == replay.duration);
  FUZZ_REQUIRE(replay.breakpoints.back().increment == 0);
  FUZZ_REQUIRE(replay.breakpoints.front().time == 0);
  for (std::size_t i = 1; i < replay.breakpoints.size(); ++i) {
    const wb::Breakpoint& before = replay.breakpoints[i - 1];
    const wb::Breakpoint& after = replay.breakpoints[i];
    const std::int64_t units = after.time - before.time;
    FUZZ_REQUIRE(units >= 1 && units <= 65535);
    // Each breakpoint's reference is the last one's plus its increment for every unit.
    FUZZ_REQUIRE(after.reference == before.reference + before.increment * units);
    FUZZ_REQUIRE(wb::ReferenceAt(replay, after.time) == after.reference);
  }
  return 0;
}
