#include "bench/points_text.h"

#include <cstdint>
#include <map>
#include <vector>

#include "framework/fixed_text.h"

namespace {

// A small linear congruential generator, so that the text does not depend on the standard
// library's random engines and is the same on every machine.
class Lcg {
 public:
  // Returns the next pseudo-random 31-bit number.
  std::uint32_t Next() {
    m_nState = m_nState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(m_nState >> 33);
  }

 private:
  // The generator's state; the fixed seed makes every run build the same list.
  std::uint64_t m_nState = 0x5EED5EEDull;
};

// The position stays within this distance of zero, far inside the limits of TPOS.
constexpr std::int64_t kPositionBound = 1000000;

}  // namespace

std::string MakePointsText(std::size_t count) {
  if (count < 2) {
    count = 2;
  }
  if (count > kMaxGeneratedPoints) {
    count = kMaxGeneratedPoints;
  }
  std::vector<std::int64_t> times(count, 0);
  std::vector<std::int64_t> positions(count, 0);
  Lcg random;
  for (std::size_t k = 1; k < count; ++k) {
    std::int64_t units = 0;
    std::int64_t change = static_cast<std::int64_t>(random.Next() % 40001u) - 20000;
    if (k % 2 == 0) {
      // A length that divides 65536 makes every change split exactly: no closing step.
      units = std::int64_t{1} << (random.Next() % 11u);
    } else {
      // An odd length has no factor in common with 65536, so the 16.16 change leaves a
      // remainder exactly when the length does not divide the change in whole units.
      units = 2 * static_cast<std::int64_t>(random.Next() % 1000u) + 3;
      if (change % units == 0) {
        ++change;
      }
    }
    if (positions[k - 1] + change > kPositionBound || positions[k - 1] + change < -kPositionBound) {
      change = -change;
    }
    times[k] = times[k - 1] + units;
    positions[k] = positions[k - 1] + change;
  }

  std::string text;
  // A number takes at most 8 bytes and its separator one; the fixed lines take some 60.
  text.reserve(count * 18 + 64);
  text += "Type=0\r\nStartPoint=0\r\nATIME[IU]=";
  for (std::size_t k = 0; k < count; ++k) {
    if (k != 0) {
      text += ' ';
    }
    AppendInteger(text, times[k]);
  }
  text += "\r\nTPOS[IU]=";
  for (std::size_t k = 0; k < count; ++k) {
    if (k != 0) {
      text += ' ';
    }
    AppendInteger(text, positions[k]);
  }
  text += "\r\nExecute=0\r\n";
  return text;
}

const std::string& PointsText(std::size_t count) {
  static std::map<std::size_t, std::string> texts;
  auto found = texts.find(count);
  if (found == texts.end()) {
    found = texts.emplace(count, MakePointsText(count)).first;
  }
  return found->second;
}

std::string_view EntryValues(std::string_view text, std::string_view key) {
  const std::size_t start = text.find(key);
  if (start == std::string_view::npos) {
    return {};
  }
  const std::size_t first = start + key.size();
  const std::size_t end = text.find('\r', first);
  return text.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
}
