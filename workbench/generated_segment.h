// The fast reading of segment lines of exactly the form the generator writes them, beside the
// replay's general reading of any code line; inline, since the replay's loop calls it a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace contour::workbench {

// The bytes ahead that the reading of a generated segment line looks at: its longest form takes
// 30 bytes with CR LF, and the reading looks at 32 bytes at once.
inline constexpr std::ptrdiff_t kGeneratedLineRoom = 32;

namespace generated_segment_detail {

// The longest SEG line the drive takes, in time units.
inline constexpr std::int64_t kMaxUnits = 65535;

inline constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// Loads the eight bytes at p as one word, the first byte lowest.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Returns the value of the word's first digits (1 to 8 of them, all digits): moved to the end
// of the word behind zeros, they are summed pairwise, then by fours, then by eights.
inline std::uint64_t DigitsValue(std::uint64_t word, int digits) {
  word = (word << (8 * (8 - digits))) & (kEveryByte * 0x0F);
  word = (word * (10 * 256 + 1)) >> 8;
  word = ((word & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
  return ((word & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
}

// The forms of a generated segment line: the count of 1 to 5 digits, a sign or not, the whole
// part of 1 to 6 digits and CR LF or LF.
inline constexpr int kMostCountDigits = 5;
inline constexpr int kMostWholeDigits = 6;
inline constexpr int kLineForms = kMostCountDigits * 2 * kMostWholeDigits * 2;

// Returns the number of a line's form.
constexpr int LineForm(int countDigits, bool negative, int wholeDigits, bool crlf) {
  return (((countDigits - 1) * 2 + (negative ? 1 : 0)) * kMostWholeDigits + wholeDigits - 1) * 2 +
         (crlf ? 1 : 0);
}

// The bytes of each form of a generated segment line with every digit written '0', padded to
// 32 bytes: a line of the form is the template once its digits are written '0'.
struct LineTemplates {
  alignas(16) char bytes[kLineForms][32] = {};
};

constexpr LineTemplates MakeLineTemplates() {
  LineTemplates templates;
  for (int count = 1; count <= kMostCountDigits; ++count) {
    for (int sign = 0; sign < 2; ++sign) {
      for (int whole = 1; whole <= kMostWholeDigits; ++whole) {
        for (int crlf = 0; crlf < 2; ++crlf) {
          char* out = templates.bytes[LineForm(count, sign == 1, whole, crlf == 1)];
          int at = 0;
          const auto put = [&](const char* text) {
            for (; *text != '\0'; ++text) {
              out[at++] = *text;
            }
          };
          const auto zeros = [&](int digits) {
            for (int k = 0; k < digits; ++k) {
              out[at++] = '0';
            }
          };
          put("  SEG ");
          zeros(count);
          put(sign == 1 ? "U, -" : "U, ");
          zeros(whole);
          put(".");
          zeros(5);
          put(crlf == 1 ? ";\r\n" : ";\n");
        }
      }
    }
  }
  return templates;
}

inline constexpr LineTemplates kLineTemplates = MakeLineTemplates();

}  // namespace generated_segment_detail

// Reads a line of exactly the form the generator writes for a segment, "  SEG nU, x.xxxxx;"
// with CR LF or LF, into its length and increment, and returns where the next line starts;
// nullptr for any other line, which the general reading takes, so that both read every line
// alike. The caller leaves kGeneratedLineRoom bytes at p, so no byte is tested against the end.
// The replay calls it once a line in its loop, so it is inline, here in its header.
//
// The reading waits for no byte it reads: which of the 32 bytes are digits and where the line
// feed is are known at once, and from them where each mark and number must be. The line is then
// compared whole with the template of its form, its digits written '0', and each number is read
// eight bytes at a time. Without the SSE2 instructions every line goes the general way.
[[nodiscard]] inline const char* ReadGeneratedSegment(const char* p, std::int64_t& units,
                                                      std::int64_t& increment) {
  using namespace generated_segment_detail;
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  // A byte is a digit when, less '0', it is at most 9 as an unsigned number.
  const auto digitsOf = [](__m128i bytes) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
  };
  const __m128i lowDigits = digitsOf(low);
  const __m128i highDigits = digitsOf(high);
  const auto digits = static_cast<std::uint32_t>(_mm_movemask_epi8(lowDigits)) |
                      (static_cast<std::uint32_t>(_mm_movemask_epi8(highDigits)) << 16);
  const auto feeds =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_set1_epi8('\n'))));
  // The shortest line, "  SEG 1U, 0.00000;" and LF, has its line feed at byte 18; no line of the
  // form has one in the first 16 bytes.
  if (feeds == 0) {
    return nullptr;
  }
  const int feed = 16 + __builtin_ctz(feeds);
  if (feed < 18) {
    return nullptr;
  }
  // The last digit before the line feed ends the five decimals, before ';' and CR LF or LF; the
  // whole digits end at the '.' before them, and the count's digits start after "  SEG ".
  const std::uint32_t beforeFeed = digits & ((std::uint32_t{1} << feed) - 1);
  if (beforeFeed == 0) {
    return nullptr;
  }
  const int lastDigit = 31 - __builtin_clz(beforeFeed);
  const int ending = feed - lastDigit - 2;
  const int dot = lastDigit - 5;
  // The '.' of the shortest line is byte 10.
  if (dot < 10) {
    return nullptr;
  }
  const int wholeDigits = __builtin_clz(~(digits << (32 - dot)));
  const int countDigits = __builtin_ctz(~(digits >> 6));
  const int sign = dot - wholeDigits - (9 + countDigits);
  if ((ending != 0 && ending != 1) || wholeDigits < 1 || wholeDigits > kMostWholeDigits ||
      countDigits < 1 || countDigits > kMostCountDigits || (sign != 0 && sign != 1)) {
    return nullptr;
  }
  // Every byte up to the line feed must be the template's once the digits are written '0'.
  const char* form =
      kLineTemplates.bytes[LineForm(countDigits, sign == 1, wholeDigits, ending == 1)];
  const auto zeroed = [](__m128i bytes, __m128i isDigit) {
    return _mm_or_si128(_mm_andnot_si128(isDigit, bytes),
                        _mm_and_si128(isDigit, _mm_set1_epi8('0')));
  };
  const __m128i lowSame = _mm_cmpeq_epi8(zeroed(low, lowDigits),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(form)));
  const __m128i highSame = _mm_cmpeq_epi8(
      zeroed(high, highDigits), _mm_load_si128(reinterpret_cast<const __m128i*>(form + 16)));
  const auto same = static_cast<std::uint32_t>(_mm_movemask_epi8(lowSame)) |
                    (static_cast<std::uint32_t>(_mm_movemask_epi8(highSame)) << 16);
  const std::uint32_t line = feed == 31 ? ~std::uint32_t{0} : (std::uint32_t{2} << feed) - 1;
  if ((same & line) != line) {
    return nullptr;
  }
  const auto count = static_cast<std::int64_t>(DigitsValue(LoadWord(p + 6), countDigits));
  const auto whole =
      static_cast<std::int64_t>(DigitsValue(LoadWord(p + dot - wholeDigits), wholeDigits));
  const auto fraction = static_cast<std::int64_t>(DigitsValue(LoadWord(p + dot + 1), 5));
  // The nearest 2^-16 step of the five decimals, halves away from zero, as ParseFixed does.
  const std::int64_t magnitude = whole * 65536 + (fraction * 131072 + 100000) / 200000;
  const std::int64_t value = sign == 1 ? -magnitude : magnitude;
  if (count < 1 || count > kMaxUnits || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return nullptr;
  }
  units = count;
  increment = value;
  return p + feed + 1;
#else
  (void)p;
  (void)units;
  (void)increment;
  return nullptr;
#endif
}

}  // namespace contour::workbench
