// The replay of drive code: reads the code lines and accumulates the drive's reference exactly.
#include "workbench/replay.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/excerpt.h"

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

// Reads one segment line of the generator's own form; see its definition.
const char* ReadGeneratedSegment(const char* p, std::int64_t& units, std::int64_t& increment);

// The bytes ahead that the reading of a generated segment line may look at: its longest form
// takes 28 bytes up to its ';', and the reading loads eight bytes at a time.
constexpr std::ptrdiff_t kGeneratedLineRoom = 32;

// The most segments told to the observer in one call.
constexpr std::size_t kSegmentBatch = 256;

// Where the reading stands: each kind of line may only come at its place.
enum class Stage { kEvent, kMode, kFirstSegment, kSegments, kEnded };

class CodeReader {
 public:
  CodeReader(SegmentObserver* observer, bool keepBreakpoints)
      : m_pObserver(observer), m_bKeepBreakpoints(keepBreakpoints) {}
  // Reads the code; the replay counts its SEG lines also when a line is refused.
  ReplayResult Read(std::string_view code) {
    ReadLines(code);
    m_Result.replay.segments = m_Tally.segments;
    return std::move(m_Result);
  }

 private:
  void ReadLines(std::string_view code);
  bool Refuse(std::int64_t line, std::string message);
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

  SegmentObserver* m_pObserver = nullptr;
  bool m_bKeepBreakpoints = true;
  ReplayResult m_Result;
  Stage m_Stage = Stage::kEvent;
  Tally m_Tally;
  bool m_bExecuteLineDue = false;
  // The segments read and not yet told to the observer, m_Tally.batched of them.
  ReplayedSegment m_Batch[kSegmentBatch];
};

bool CodeReader::Refuse(std::int64_t line, std::string message) {
  m_Result.line = line;
  m_Result.error = std::move(message);
  return false;
}

void CodeReader::ReadLines(std::string_view code) {
  if (m_bKeepBreakpoints) {
    // One breakpoint a line at most: counting the lines first spares the copies of a growing
    // list.
    m_Result.replay.breakpoints.reserve(
        static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n')) + 2);
  }
  std::int64_t line = 0;
  std::size_t position = 0;
  while (position < code.size()) {
    if (m_Stage == Stage::kSegments && !m_bExecuteLineDue) {
      position = GeneratedSegments(code, position, line);
      if (!m_Result.error.empty()) {
        return;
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
      return;
    }
  }
  Flush();
  if (m_Stage != Stage::kEnded) {
    Refuse(line + 1, "the code ends without the end line \"SEG 0, 0.0;\"");
    return;
  }
  m_Result.replay.duration = m_Tally.time;
  return;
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
    return Refuse(line, "not a code line (no closing ';'): " + Excerpt(body));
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
      return Refuse(line, "the initial reference \"" + Excerpt(value) + "\" is not a number");
    }
    m_Result.replay.hasInitialReference = true;
    m_Result.replay.initialReference = reference;
    m_Tally.reference = reference;
    return true;
  }
  if (StartsWith(statement, "SEG ")) {
    return Segment(line, Trim(statement.substr(4)));
  }
  return Refuse(line, "not a code line: " + Excerpt(body));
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
    return Refuse(line, "an unknown mode \"" + Excerpt(name) + "\"");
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
    return Refuse(line, "the SEG length \"" + Excerpt(Trim(operands.substr(0, comma))) +
                            "\" is not a whole number");
  }
  std::int64_t increment = 0;
  if (!ParseFixed(incrementText, increment)) {
    return Refuse(line, "the SEG increment \"" + Excerpt(incrementText) + "\" is not a number");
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
    return Refuse(line, "the SEG length " + Excerpt(Trim(operands.substr(0, comma))) +
                            " is outside 1U..65535U");
  }
  if (increment < std::numeric_limits<std::int32_t>::min() ||
      increment > std::numeric_limits<std::int32_t>::max()) {
    return Refuse(line, "the SEG increment " + Excerpt(incrementText) +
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
  if (m_pObserver != nullptr) {
    m_Batch[tally.batched] = {start, units};
    if (++tally.batched == kSegmentBatch) {
      m_pObserver->OnSegments(m_Batch, kSegmentBatch);
      tally.batched = 0;
    }
  }
  tally.time += units;
  ++tally.segments;
  return true;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// Loads the eight bytes at p as one word, the first byte lowest.
std::uint64_t LoadWord(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Which of the 32 bytes at p are decimal digits, and which are line feeds: bit k stands for
// byte k.
struct ByteMasks {
  std::uint32_t digits = 0;
  std::uint32_t feeds = 0;
};

#if defined(__SSE2__)
ByteMasks Classify(const char* p) {
  ByteMasks masks;
  for (int half = 0; half < 2; ++half) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
    // A byte is a digit when, less '0', it is at most 9 as an unsigned number.
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
    const __m128i feeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    masks.digits |= static_cast<std::uint32_t>(_mm_movemask_epi8(digits)) << (16 * half);
    masks.feeds |= static_cast<std::uint32_t>(_mm_movemask_epi8(feeds)) << (16 * half);
  }
  return masks;
}
#else
// Returns the top bit of each byte of the word that is zero.
std::uint64_t ZeroBytes(std::uint64_t word) {
  // Adding 0x7F to the low seven bits carries into the top bit unless they are all zero, and
  // no byte carries into the next.
  constexpr std::uint64_t kLow = kEveryByte * 0x7F;
  return ~(((word & kLow) + kLow) | word) & (kEveryByte * 0x80);
}

// Gathers the top bits of the word's bytes into eight bits, byte k's into bit k.
std::uint32_t TopBits(std::uint64_t marks) {
  return static_cast<std::uint32_t>(((marks >> 7) * 0x0102040810204080u) >> 56);
}

ByteMasks Classify(const char* p) {
  ByteMasks masks;
  for (int k = 0; k < 4; ++k) {
    const std::uint64_t word = LoadWord(p + 8 * k);
    // A byte is a digit when its high half is 3 and its low half stays below 16 with 6 added;
    // neither test carries into the next byte.
    const std::uint64_t high = (word & (kEveryByte * 0xF0)) ^ (kEveryByte * 0x30);
    const std::uint64_t low =
        ((word & (kEveryByte * 0x0F)) + kEveryByte * 0x06) & (kEveryByte * 0x10);
    masks.digits |= TopBits(ZeroBytes(high | low)) << (8 * k);
    masks.feeds |= TopBits(ZeroBytes(word ^ (kEveryByte * '\n'))) << (8 * k);
  }
  return masks;
}
#endif

// Returns the value of the word's first digits (1 to 8 of them, all digits): moved to the end
// of the word behind zeros, they are summed pairwise, then by fours, then by eights.
std::uint64_t DigitsValue(std::uint64_t word, int digits) {
  word = (word << (8 * (8 - digits))) & (kEveryByte * 0x0F);
  word = (word * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  return ((word & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// Returns whether the bits first to last - 1 of mask are all set.
bool AllSet(std::uint32_t mask, int first, int last) {
  const std::uint32_t wanted = ((std::uint32_t{1} << (last - first)) - 1) << first;
  return (mask & wanted) == wanted;
}

// Reads a line of exactly the form the generator writes for a segment, "  SEG nU, x.xxxxx;"
// with CR LF or LF, into its length and increment, and returns where the next line starts;
// nullptr for any other line, which the general reading takes, so that both read every line
// alike. The caller leaves kGeneratedLineRoom bytes at p, so no byte is tested against the
// end. The line is found from its line feed backward: which bytes are digits and where the line
// feed is are known for all 32 bytes at once, so the places of the marks follow without a
// search, and each number is read eight bytes at a time.
const char* ReadGeneratedSegment(const char* p, std::int64_t& units, std::int64_t& increment) {
  if constexpr (std::endian::native != std::endian::little) {
    // The words are read with their first byte lowest; elsewhere every line goes the general
    // way.
    return nullptr;
  }
  constexpr std::uint64_t kHeadMask = 0x0000FFFFFFFFFFFFu;
  constexpr std::uint64_t kHead = 0x20474553'2020u;  // "  SEG "
  const ByteMasks masks = Classify(p);
  // The shortest line, "  SEG 1U, 0.00000;" and LF, has its line feed at byte 18.
  if ((LoadWord(p) & kHeadMask) != kHead || (masks.feeds & 0x3FFFFu) != 0 || masks.feeds == 0) {
    return nullptr;
  }
  const int feed = __builtin_ctz(masks.feeds);
  // The ';' before CR LF or LF, five decimals before it and the '.' before them.
  const int semicolon = feed - (p[feed - 1] == '\r' ? 2 : 1);
  const int dot = semicolon - 6;
  if (p[semicolon] != ';' || p[dot] != '.' || !AllSet(masks.digits, semicolon - 5, semicolon)) {
    return nullptr;
  }
  // The whole digits before the '.', then a '-' or not, "U, " and the count's digits after
  // "  SEG ".
  const int wholeDigits = __builtin_clz(~(masks.digits << (32 - dot)));
  int sign = dot - wholeDigits - 1;
  const bool negative = p[sign] == '-';
  sign -= negative ? 1 : 0;
  const int unit = sign - 2;
  const int countDigits = unit - 6;
  constexpr std::uint32_t kUnitComma = 0x202C55u;  // "U, "
  if (wholeDigits == 0 || wholeDigits > 6 || countDigits < 1 || countDigits > 5 ||
      (static_cast<std::uint32_t>(LoadWord(p + unit)) & 0xFFFFFFu) != kUnitComma ||
      !AllSet(masks.digits, 6, unit)) {
    return nullptr;
  }
  const auto count = static_cast<std::int64_t>(DigitsValue(LoadWord(p + 6), countDigits));
  const auto whole =
      static_cast<std::int64_t>(DigitsValue(LoadWord(p + dot - wholeDigits), wholeDigits));
  const auto fraction = static_cast<std::int64_t>(DigitsValue(LoadWord(p + semicolon - 5), 5));
  // The nearest 2^-16 step of the five decimals, halves away from zero, as ParseFixed does.
  const std::int64_t magnitude = whole * 65536 + (fraction * 131072 + 100000) / 200000;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (count < 1 || count > kMaxUnits || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return nullptr;
  }
  units = count;
  increment = value;
  return p + feed + 1;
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
