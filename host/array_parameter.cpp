// Array parameters: lists of values bound to a drive variable, with their units and limits.
#include "host/array_parameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "framework/large_buffer.h"
#include "framework/number_scan.h"
#include "host/value.h"

CQX_ArrayParameter::CQX_ArrayParameter(CQX_Setup& /*setup*/)
    : m_Variable(CQX_Variable::Placeholder("")) {}

void CQX_ArrayParameter::Bind(const CQX_Variable& variable) {
  m_Variable = variable;
  m_nUnit = variable.GetDefaultUnitIndex();
  m_Values.clear();
}

void CQX_ArrayParameter::SetValuesCount(int count) {
  m_Values.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void CQX_ArrayParameter::InsertValueAt(int i, double v) {
  m_Values.insert(m_Values.begin() + i, v);
}

void CQX_ArrayParameter::RemoveValueAt(int i, int n) {
  m_Values.erase(m_Values.begin() + i, m_Values.begin() + i + n);
}

double CQX_ArrayParameter::GetMin() const {
  return m_Variable.GetMinIU() / m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::GetMax() const {
  return m_Variable.GetMaxIU() / m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::ToIU(double v) const {
  const double toIU = m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
  if (toIU == 1.0) {
    return v;
  }
  double iu = v * toIU;
  // A physical unit rarely converts exactly: 1.001 s is 1000.9999999999999 ms in doubles. A value
  // that lies within rounding noise of a step of the drive type is taken as that step, so that
  // truncation to whole units does not lose a unit to the noise.
  const double step = VarTypeResolution(m_Variable.GetType());
  if (step > 0 && std::isfinite(iu) && std::fabs(iu) < 1e15) {
    const double nearest = std::round(iu / step) * step;
    const double noise = 1e-9 * step + 8 * std::fabs(iu) * std::numeric_limits<double>::epsilon();
    if (std::fabs(iu - nearest) <= noise) {
      iu = nearest;
    }
  }
  return iu;
}

void CQX_ArrayParameter::UnitToIU(double& v) const {
  v = ToIU(v);
}

void CQX_ArrayParameter::IUToUnit(double& v) const {
  v /= m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::GetValueInInternalUnit(int i) const {
  return ToIU(m_Values[static_cast<std::size_t>(i)]);
}

bool CQX_ArrayParameter::HoldsInternalUnits() const {
  const auto& units = m_Variable.GetUnits();
  return m_nUnit >= 0 && static_cast<std::size_t>(m_nUnit) < units.size() &&
         units[static_cast<std::size_t>(m_nUnit)].m_dToIU == 1.0;
}

int CQX_ArrayParameter::FindValueOutsideLimits() const {
  const double minimum = m_Variable.GetMinIU();
  const double maximum = m_Variable.GetMaxIU();
  const contour::InternalValues values(*this);
  const int count = GetValuesCount();
  for (int i = 0; i < count; ++i) {
    const double iu = values[i];
    if (!(iu >= minimum && iu <= maximum)) {
      return i;
    }
  }
  return -1;
}

std::string CQX_ArrayParameter::ReadValues(std::string_view data, std::size_t& failedIndex,
                                           int& outside) {
  outside = -1;
  if (!HoldsInternalUnits()) {
    std::string cause = ParseDataValues(data, m_Values, failedIndex);
    if (cause.empty()) {
      outside = FindValueOutsideLimits();
    }
    return cause;
  }
  // Values in the internal unit are held to the limits in the parsing pass itself, the same
  // test as FindValueOutsideLimits makes.
  std::size_t first = kNoValue;
  std::string cause =
      ParseDataValues(data, m_Values, failedIndex,
                      ValueLimits{m_Variable.GetMinIU(), m_Variable.GetMaxIU()}, first);
  if (cause.empty() && first != kNoValue) {
    // The list is read from at most kMaxInputBytes of text, so its indexes fit an int.
    outside = first <= static_cast<std::size_t>(INT32_MAX) ? static_cast<int>(first) : INT32_MAX;
  }
  return cause;
}

CString CQX_ArrayParameter::GetSelectedUnit() const {
  return CString(m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_strName);
}

void CQX_ArrayParameter::SelectUnit(int index) {
  if (index == m_nUnit || index < 0 ||
      static_cast<std::size_t>(index) >= m_Variable.GetUnits().size()) {
    return;
  }
  for (double& v : m_Values) {
    v = ToIU(v);
  }
  m_nUnit = index;
  for (double& v : m_Values) {
    IUToUnit(v);
  }
}

CString CQX_ArrayParameter::PrintValue(int i) const {
  // The edit shows the value as the user types one: a plain decimal.
  CString text;
  contour::AppendPlain(text.Str(), m_Values[static_cast<std::size_t>(i)]);
  return text;
}

CString CQX_ArrayParameter::PrintValueForKEX(int i) const {
  // The drive takes a fixed-point value at the nearest 2^-16 step (halves upward) and a
  // whole-number value without its fraction, the same way contouring converts references, so
  // that an initial reference and the segments after it agree.
  const double iu = GetValueInInternalUnit(i);
  CString text;
  double minimum = 0;
  double maximum = 0;
  if (!VarTypeRange(GetType(), minimum, maximum) || !std::isfinite(iu)) {
    contour::AppendShortest(text.Str(), iu);
    return text;
  }
  if (GetType() == VT_FIXED) {
    double scaled = std::floor(iu * 65536.0 + 0.5);
    scaled = std::fmin(std::fmax(scaled, minimum * 65536.0), maximum * 65536.0);
    contour::AppendFixed5(text.Str(), static_cast<std::int64_t>(scaled));
  } else {
    const double whole = std::fmin(std::fmax(std::trunc(iu), minimum), maximum);
    contour::AppendInteger(text.Str(), static_cast<std::int64_t>(whole));
  }
  return text;
}

int CQX_ArrayParameter::LoadData(const char* data) {
  std::size_t failed = 0;
  return ParseDataValues(data ? data : "", m_Values, failed).empty() ? 1 : 0;
}

namespace {

// Returns whether c separates the numbers of data text.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

#if defined(__SSE2__)

// Returns how many of the size bytes at data are separators, sixteen bytes at a time, in
// byte-wide counters that are summed before they can overflow.
std::size_t CountSeparators(const char* data, std::size_t size) {
  const __m128i spaces = _mm_set1_epi8(' ');
  const __m128i tabs = _mm_set1_epi8('\t');
  std::size_t separators = 0;
  std::size_t i = 0;
  while (i + 16 <= size) {
    __m128i lanes = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i marks =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, spaces), _mm_cmpeq_epi8(bytes, tabs));
      // A mark is -1 in every byte that matched.
      lanes = _mm_sub_epi8(lanes, marks);
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    separators += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                  static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
  for (; i < size; ++i) {
    separators += IsSeparator(data[i]) ? 1 : 0;
  }
  return separators;
}

#else

// Returns 1 in every byte of word that is zero and 0 in every other byte.
std::uint64_t ZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // A byte's top bit ends up clear exactly where the byte is zero.
  const std::uint64_t nonzero = ((word & kLow7) + kLow7) | word | kLow7;
  return ~nonzero >> 7;
}

// Returns the sum of the eight bytes of lanes.
std::size_t SumOfBytes(std::uint64_t lanes) {
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
  const std::uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
  return static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
}

// Returns how many of the size bytes at data are separators, eight bytes at a time, in
// byte-wide counters that are summed before they can overflow.
std::size_t CountSeparators(const char* data, std::size_t size) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
  constexpr std::uint64_t kTabs = 0x0909090909090909ull;
  std::size_t separators = 0;
  std::size_t i = 0;
  while (i + 8 <= size) {
    std::uint64_t lanes = 0;
    for (int round = 0; round < 255 && i + 8 <= size; ++round, i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + i, 8);
      // A byte is a space or a tab, never both, so the two marks add without carrying.
      lanes += ZeroBytes(word ^ kSpaces) + ZeroBytes(word ^ kTabs);
    }
    separators += SumOfBytes(lanes);
  }
  for (; i < size; ++i) {
    separators += IsSeparator(data[i]) ? 1 : 0;
  }
  return separators;
}

#endif

// Returns an upper bound of the number of values in data text: every value but the last ends at
// a separator, and every value and separator takes at least one byte.
std::size_t CountValuesAtMost(std::string_view data) {
  return std::min(CountSeparators(data.data(), data.size()) + 1, data.size() / 2 + 1);
}

// Reserves room for every value that data text can hold, so that a long list never grows by
// copies. The most it can hold, a digit and a separator each, takes address space but no memory
// beyond the values written, so the text need not be walked to count them first; where the
// system lends no such room, the separators are counted.
void ReserveValues(std::vector<double>& values, std::string_view data) {
  try {
    contour::ReserveLarge(values, data.size() / 2 + 1);
  } catch (const std::bad_alloc&) {
    values.reserve(CountValuesAtMost(data));
  }
}

// The most digits that the whole-number reading below takes: any such number is below 2^53, so
// converting it to a double is exact.
constexpr int kMaxExactDigits = 15;

// Reads a plain whole number, an optional '-' and 1 to kMaxExactDigits digits that run up to a
// separator or the end, from p into v and returns where it stops; returns null for any other
// token, which std::from_chars then reads. A whole number of that size is exactly a double, so
// the value is the one std::from_chars gives, negative zero included, at a fraction of the cost.
[[gnu::always_inline]] inline const char* ReadWholeNumber(const char* p, const char* end,
                                                          double& v) {
  const bool negative = p != end && *p == '-';
  const char* const first = negative ? p + 1 : p;
  // One digit more than the most taken tells a longer number apart.
  const char* const stop = end - first > kMaxExactDigits ? first + kMaxExactDigits + 1 : end;
  const char* digit = first;
  std::int64_t whole = 0;
  while (digit != stop && static_cast<unsigned char>(*digit - '0') < 10) {
    whole = whole * 10 + (*digit - '0');
    ++digit;
  }
  if (digit == first || digit - first > kMaxExactDigits || (digit != end && !IsSeparator(*digit))) {
    return nullptr;
  }
  const double magnitude = static_cast<double>(whole);
  v = negative ? -magnitude : magnitude;
  return digit;
}

// Parses data text into values as ParseDataValues does; with CheckLimits set it also notes in
// firstOutside the index of the first value outside limits, in the same pass.
template <bool CheckLimits>
std::string ParseValues(std::string_view data, std::vector<double>& values,
                        std::size_t& failedIndex, const ValueLimits& limits,
                        std::size_t& firstOutside) {
  values.clear();
  ReserveValues(values, data);
  const char* p = data.data();
  const char* const end = p + data.size();
  auto keep = [&](double v) {
    if constexpr (CheckLimits) {
      if (!(v >= limits.minimum && v <= limits.maximum) && firstOutside == kNoValue) {
        firstOutside = values.size();
      }
    }
    values.push_back(v);
  };
  for (;;) {
    while (p != end && IsSeparator(*p)) {
      ++p;
    }
    if (p == end) {
      return {};
    }
    const char* start = p;
    if (*p == '+' && p + 1 != end && ((p[1] >= '0' && p[1] <= '9') || p[1] == '.')) {
      ++p;
    }
    double v = 0;
    if (const char* stop = ReadWholeNumber(p, end, v)) {
      keep(v);
      p = stop;
      continue;
    }
    const auto [stop, error] = std::from_chars(p, end, v);
    const char* tokenEnd = stop;
    while (tokenEnd != end && !IsSeparator(*tokenEnd)) {
      ++tokenEnd;
    }
    if (stop == p || stop != tokenEnd) {
      failedIndex = values.size();
      // Appending piece by piece keeps GCC's -Wrestrict from a false alarm on operator+.
      std::string message = "\"";
      message +=
          contour::Excerpt(std::string_view(start, static_cast<std::size_t>(tokenEnd - start)));
      message += "\" is not a number";
      return message;
    }
    if (error == std::errc::result_out_of_range) {
      // A number too small for the doubles reads as zero of its sign, as the editor's number
      // reading takes it; only one too large for them is out of range.
      double scanned = 0;
      // Only the value is wanted here, not where the number ends.
      static_cast<void>(contour::ScanNumber(p, scanned));
      if (std::isinf(scanned)) {
        failedIndex = values.size();
        return contour::Excerpt(
                   std::string_view(start, static_cast<std::size_t>(tokenEnd - start))) +
               " is out of range";
      }
      v = scanned;
    }
    if (!std::isfinite(v)) {
      failedIndex = values.size();
      return contour::Excerpt(std::string_view(start, static_cast<std::size_t>(tokenEnd - start))) +
             " is not finite";
    }
    keep(v);
    p = tokenEnd;
  }
}

}  // namespace

std::string ParseDataValues(std::string_view data, std::vector<double>& values,
                            std::size_t& failedIndex) {
  std::size_t unused = kNoValue;
  return ParseValues<false>(data, values, failedIndex, ValueLimits{}, unused);
}

std::string ParseDataValues(std::string_view data, std::vector<double>& values,
                            std::size_t& failedIndex, const ValueLimits& limits,
                            std::size_t& firstOutside) {
  firstOutside = kNoValue;
  return ParseValues<true>(data, values, failedIndex, limits, firstOutside);
}
