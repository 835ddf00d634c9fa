// The replay of drive code: reads the code lines and accumulates the drive's reference exactly.
#include "workbench/replay.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Finds the line feed of a generated segment line; see its definition.
std::ptrdiff_t LineFeedOffset(const char* p);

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
  ReplayResult Read(std::string_view code);

 private:
  bool Refuse(std::int64_t line, std::string message);
  bool Statement(std::int64_t line, std::string_view body);
  bool Mode(std::int64_t line, std::string_view name);
  bool Segment(std::int64_t line, std::string_view operands);
  [[gnu::always_inline]] inline bool AddSegment(std::int64_t line, std::int64_t units,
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
  std::int64_t m_Time = 0;
  std::int64_t m_Reference = 0;
  bool m_bExecuteLineDue = false;
  // The segments read and not yet told to the observer.
  ReplayedSegment m_Batch[kSegmentBatch];
  std::size_t m_nBatched = 0;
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
    if (m_Stage == Stage::kSegments && !m_bExecuteLineDue) {
      position = GeneratedSegments(code, position, line);
      if (!m_Result.error.empty()) {
        return m_Result;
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
      return m_Result;
    }
  }
  Flush();
  if (m_Stage != Stage::kEnded) {
    Refuse(line + 1, "the code ends without the end line \"SEG 0, 0.0;\"");
    return m_Result;
  }
  m_Result.replay.duration = m_Time;
  return m_Result;
}

std::size_t CodeReader::GeneratedSegments(std::string_view code, std::size_t position,
                                          std::int64_t& line) {
  if (code.size() - position < static_cast<std::size_t>(kGeneratedLineRoom)) {
    return position;
  }
  const char* p = code.data() + position;
  // The last place where a line has the room ahead that its reading may look at.
  const char* last = code.data() + code.size() - kGeneratedLineRoom;
  while (p <= last) {
    std::int64_t units = 0;
    std::int64_t increment = 0;
    // The next line starts after the line feed that a search finds; a line of the generator's
    // form ends there too.
    const char* next = p + LineFeedOffset(p) + 1;
    if (ReadGeneratedSegment(p, units, increment) != next) {
      break;
    }
    ++line;
    if (!AddSegment(line, units, increment)) {
      break;
    }
    p = next;
  }
  return static_cast<std::size_t>(p - code.data());
}

void CodeReader::Flush() {
  if (m_pObserver != nullptr && m_nBatched > 0) {
    m_pObserver->OnSegments(m_Batch, m_nBatched);
  }
  m_nBatched = 0;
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
    Flush();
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
    m_Batch[m_nBatched] = {start, units};
    if (++m_nBatched == kSegmentBatch) {
      Flush();
    }
  }
  m_Time += units;
  ++replay.segments;
  if (m_Stage == Stage::kMode) {
    m_bExecuteLineDue = true;
  }
  m_Stage = Stage::kSegments;
  return true;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// Loads the eight bytes at p as one word, the first byte lowest.
std::uint64_t LoadWord(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Returns how many of the word's bytes, from the first, are decimal digits; 8 when all are.
int LeadingDigits(std::uint64_t word) {
  // The top bit of byte - '0' is set below '0', that of byte + 0x46 above '9'. A digit neither
  // borrows from nor carries into the next byte, so up to the first byte that is not a digit
  // each byte is tested on its own.
  const std::uint64_t marks =
      ((word - kEveryByte * 0x30) | (word + kEveryByte * 0x46)) & (kEveryByte * 0x80);
  return marks == 0 ? 8 : __builtin_ctzll(marks) >> 3;
}

// Returns the offset of the first line feed among the bytes 16 to 31 after p, or 0 when there is
// none: a generated segment line is 19 to 30 bytes long with its line end. The search does not
// wait for the reading of the line, so the reading of one line overlaps that of the next.
std::ptrdiff_t LineFeedOffset(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const auto feeds =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
  return feeds == 0 ? 0 : 16 + __builtin_ctz(feeds);
#else
  // The lowest top bit of (x - 1) & ~x marks the first zero byte of x exactly.
  for (std::ptrdiff_t at = 16; at < 32; at += 8) {
    const std::uint64_t x = LoadWord(p + at) ^ (kEveryByte * '\n');
    const std::uint64_t zeros = (x - kEveryByte) & ~x & (kEveryByte * 0x80);
    if (zeros != 0) {
      return at + (__builtin_ctzll(zeros) >> 3);
    }
  }
  return 0;
#endif
}

// Returns the value of the word's first digits (1 to 8 of them, all digits): moved to the end
// of the word behind zeros, they are summed pairwise, then by fours, then by eights.
std::uint64_t DigitsValue(std::uint64_t word, int digits) {
  word = (word << (8 * (8 - digits))) & (kEveryByte * 0x0F);
  word = (word * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  return ((word & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// Reads a line of exactly the form the generator writes for a segment, "  SEG nU, x.xxxxx;"
// with CR LF or LF, into its length and increment, and returns where the next line starts;
// nullptr for any other line, which the general reading takes, so that both read every line
// alike. The caller leaves kGeneratedLineRoom bytes at p: with that room no byte is tested
// against the end, and the numbers are read eight bytes at a time, without searching or
// trimming.
const char* ReadGeneratedSegment(const char* p, std::int64_t& units, std::int64_t& increment) {
  if constexpr (std::endian::native != std::endian::little) {
    // The words are read with their first byte lowest; elsewhere every line goes the general
    // way.
    return nullptr;
  }
  constexpr std::uint64_t kHeadMask = 0x0000FFFFFFFFFFFFu;
  constexpr std::uint64_t kHead = 0x20474553'2020u;  // "  SEG "
  if ((LoadWord(p) & kHeadMask) != kHead) {
    return nullptr;
  }
  p += 6;
  const std::uint64_t countWord = LoadWord(p);
  const int countDigits = LeadingDigits(countWord);
  if (countDigits == 0 || countDigits > 5) {
    return nullptr;
  }
  const auto count = static_cast<std::int64_t>(DigitsValue(countWord, countDigits));
  p += countDigits;
  constexpr std::uint64_t kUnitComma = 0x202C55u;  // "U, "
  if ((LoadWord(p) & 0xFFFFFFu) != kUnitComma || count < 1 || count > kMaxUnits) {
    return nullptr;
  }
  p += 3;
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  const std::uint64_t wholeWord = LoadWord(p);
  const int wholeDigits = LeadingDigits(wholeWord);
  if (wholeDigits == 0 || wholeDigits > 6 || p[wholeDigits] != '.') {
    return nullptr;
  }
  const auto whole = static_cast<std::int64_t>(DigitsValue(wholeWord, wholeDigits));
  p += wholeDigits + 1;
  // Five decimals, the ';' and the line end, in one word.
  const std::uint64_t tail = LoadWord(p);
  if (LeadingDigits(tail) != 5) {
    return nullptr;
  }
  std::ptrdiff_t length = 0;
  constexpr std::uint64_t kCrLf = 0x0A0D3Bu;  // ";" CR LF
  constexpr std::uint64_t kLf = 0x0A3Bu;      // ";" LF
  if ((tail >> 40) == kCrLf) {
    length = 8;
  } else if (((tail >> 40) & 0xFFFFu) == kLf) {
    length = 7;
  } else {
    return nullptr;
  }
  const auto fraction = static_cast<std::int64_t>(DigitsValue(tail, 5));
  // The nearest 2^-16 step of the five decimals, halves away from zero, as ParseFixed does.
  const std::int64_t magnitude = whole * 65536 + (fraction * 131072 + 100000) / 200000;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return nullptr;
  }
  units = count;
  increment = value;
  return p + length;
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
