// The point lists of the benchmarks: the editor's list of MakePointsText and the shaped lists of
// the translation benchmarks.
#include "bench/points_text.h"

#include <algorithm>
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

// The position of the large shape stays within this distance of zero, inside the limits of TPOS
// with room for one more change.
constexpr std::int64_t kLargePositionBound = 2000000000;

// One segment of a shaped list: its length in time units and its change of position.
struct ShapedStep {
  std::int64_t units = 0;
  std::int64_t change = 0;
};

// Returns segment k (from 1) of a shaped list that is at position before it. The lists are built
// in two passes, times first and positions second, from the same seed, so that ten million
// points need no arrays; every step depends only on the generator and the position.
ShapedStep NextStep(PointShape shape, Lcg& random, std::size_t k, std::int64_t position) {
  ShapedStep step;
  std::int64_t bound = kPositionBound;
  switch (shape) {
    case PointShape::kSmall: {
      step.change = static_cast<std::int64_t>(random.Next() % 5001u) - 2500;
      if (k % 2 == 0) {
        step.units = std::int64_t{1} << (random.Next() % 8u);
      } else {
        step.units = 2 * static_cast<std::int64_t>(random.Next() % 125u) + 3;
        if (step.change % step.units == 0) {
          ++step.change;
        }
      }
      break;
    }
    case PointShape::kLarge: {
      // A slope of up to 32000 units per time unit, with a remainder from 1 to the length less
      // one, stays under the segment rule's limit of 32768 and always needs a closing step.
      step.units = static_cast<std::int64_t>(random.Next() % 16u) + 2;
      const std::int64_t slope = static_cast<std::int64_t>(random.Next() % 64001u) - 32000;
      const auto remainder =
          static_cast<std::int64_t>(random.Next() % static_cast<std::uint32_t>(step.units - 1)) + 1;
      step.change = slope * step.units + remainder;
      bound = kLargePositionBound;
      break;
    }
    case PointShape::kLong: {
      if (k % 256 == 0) {
        step.units = static_cast<std::int64_t>(random.Next() % 64512u) + 1024;
        step.change = static_cast<std::int64_t>(random.Next() % 2000001u) - 1000000;
        if (step.change % step.units == 0) {
          ++step.change;
        }
      } else {
        step.units = static_cast<std::int64_t>(random.Next() % 64u) + 1;
        step.change = static_cast<std::int64_t>(random.Next() % 4001u) - 2000;
      }
      break;
    }
  }
  if (position + step.change > bound || position + step.change < -bound) {
    step.change = -step.change;
  }
  return step;
}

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
    contour::AppendInteger(text, times[k]);
  }
  text += "\r\nTPOS[IU]=";
  for (std::size_t k = 0; k < count; ++k) {
    if (k != 0) {
      text += ' ';
    }
    contour::AppendInteger(text, positions[k]);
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

std::optional<PointShape> ShapeNamed(std::string_view name) {
  if (name == "small") {
    return PointShape::kSmall;
  }
  if (name == "large") {
    return PointShape::kLarge;
  }
  if (name == "long") {
    return PointShape::kLong;
  }
  return std::nullopt;
}

const char* ShapeName(PointShape shape) {
  switch (shape) {
    case PointShape::kSmall:
      return "small";
    case PointShape::kLarge:
      return "large";
    case PointShape::kLong:
      return "long";
  }
  return "";
}

std::string MakeShapedPointsText(PointShape shape, std::size_t count) {
  count = std::clamp<std::size_t>(count, 2, kMaxShapedPoints);
  std::string text;
  // A time takes at most 10 digits, a position a sign and 10, each a separator; the fixed lines
  // take some 60 bytes.
  text.reserve(count * 23 + 64);
  text += "Type=0\r\nStartPoint=0\r\nATIME[IU]=0";
  // Both passes draw the same steps; the first writes the times, the second the positions.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      text += "\r\nTPOS[IU]=0";
    }
    Lcg random;
    std::int64_t time = 0;
    std::int64_t position = 0;
    for (std::size_t k = 1; k < count; ++k) {
      const ShapedStep step = NextStep(shape, random, k, position);
      time += step.units;
      position += step.change;
      text += ' ';
      contour::AppendInteger(text, pass == 0 ? time : position);
    }
  }
  text += "\r\nExecute=0\r\n";
  return text;
}
