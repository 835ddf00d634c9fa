// The floor of translation: generated point lists to drive code with no arrays, no calls across
// libraries and no string appends, for comparison with the whole translation.
#include "bench/same_bytes_floor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "framework/fixed_text.h"

namespace contour::bench {
namespace {

constexpr std::string_view kHead = "Type=0\r\nStartPoint=0\r\nATIME[IU]=";
constexpr std::string_view kReferenceKey = "\r\nTPOS[IU]=";
constexpr std::string_view kTail = "\r\nExecute=0\r\n";
constexpr std::string_view kCodeHead =
    "  MODE PC;//Set Position Contouring\r\n"
    "  TUM1;//Start from actual value of position reference\r\n";
constexpr std::string_view kUpdateLine = "  UPD; //Execute immediate\r\n";
constexpr std::string_view kEndLine = "  SEG 0, 0.0; //End of contouring\r\n";

// Reads a whole number of at most 10 digits and an optional '-' at p, which must be followed by
// a space or by end; false for anything else. Generated lists hold only such numbers.
bool ReadWhole(const char*& p, const char* end, std::int64_t& value) {
  const bool negative = p != end && *p == '-';
  const char* const first = negative ? p + 1 : p;
  const char* const stop = end - first > 10 ? first + 11 : end;
  const char* q = first;
  std::int64_t magnitude = 0;
  while (q != stop && static_cast<unsigned char>(*q - '0') < 10) {
    magnitude = magnitude * 10 + (*q - '0');
    ++q;
  }
  if (q == first || q - first > 10 || (q != end && *q != ' ')) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  p = q;
  return true;
}

char* Copy(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

char* WriteLine(char* p, std::int64_t units, std::int64_t increment) {
  p = Copy(p, "  SEG ");
  p = contour::WriteDecimal(p, static_cast<std::uint32_t>(units));
  p = Copy(p, "U, ");
  p = contour::WriteFixed5(p, increment);
  return Copy(p, ";\r\n");
}

// Makes room for one segment; false when emptying the buffer failed.
bool Room(FloorOutput& output) {
  if (static_cast<std::size_t>(output.end - output.at) >= kFloorLineRoom) {
    return true;
  }
  return output.flush != nullptr && output.flush(output, output.context);
}

}  // namespace

std::size_t FloorCodeBound(std::size_t textSize) {
  // Every point after the first takes at least two bytes on each line, so there are at most
  // textSize / 4 segments; each takes at most two lines of 29 bytes.
  return kCodeHead.size() + kUpdateLine.size() + kEndLine.size() + (textSize / 4 + 1) * 58 +
         kFloorLineRoom;
}

std::string WriteFloorCode(const char* text, std::size_t size, FloorOutput& output) {
  const std::string_view all(text, size);
  if (all.substr(0, kHead.size()) != kHead || all.size() < kHead.size() + kTail.size() ||
      all.substr(all.size() - kTail.size()) != kTail) {
    return "not a generated point list";
  }
  const char* t = text + kHead.size();
  const char* const timeEnd = static_cast<const char*>(std::memchr(t, '\r', size - kHead.size()));
  if (timeEnd == nullptr) {
    return "not a generated point list";
  }
  const std::size_t referenceAt = static_cast<std::size_t>(timeEnd - text);
  if (all.substr(referenceAt, kReferenceKey.size()) != kReferenceKey) {
    return "not a generated point list";
  }
  const char* r = timeEnd + kReferenceKey.size();
  const char* const referenceEnd = text + size - kTail.size();
  if (std::memchr(r, '\r', static_cast<std::size_t>(referenceEnd - r)) != nullptr) {
    return "not a generated point list";
  }

  if (!Room(output)) {
    return "cannot write";
  }
  output.at = Copy(output.at, kCodeHead);
  std::int64_t previousTime = 0;
  std::int64_t previousReference = 0;
  bool first = true;
  for (std::int64_t k = 0;; ++k) {
    std::int64_t time = 0;
    std::int64_t position = 0;
    if (!ReadWhole(t, timeEnd, time) || !ReadWhole(r, referenceEnd, position)) {
      return "a value is not a whole number of up to ten digits";
    }
    // The limits of ATIME and TPOS.
    if (time < 0 || time > 2147483647 || position < -2147483648LL || position > 2147483647) {
      return "a value is outside its limits";
    }
    const std::int64_t reference = position * 65536;
    if (k == 0) {
      if (time != 0 || position != 0) {
        return "the first point is not (0, 0)";
      }
    } else {
      const std::int64_t units = time - previousTime;
      if (units <= 0 || units > 65535) {
        return "Time-axis point is too far away from previous point.";
      }
      const std::int64_t change = reference - previousReference;
      if (std::abs(static_cast<double>(change) / static_cast<double>(units)) > 2147483647.0) {
        return "Slope of segment is too sharp.";
      }
      if (!Room(output)) {
        return "cannot write";
      }
      // The segment rule: the increment rounded away from zero and a closing step of one unit.
      const std::int64_t quotient = change / units;
      const std::int64_t remainder = change % units;
      char* p = output.at;
      if (remainder == 0) {
        p = WriteLine(p, units, quotient);
        if (first) {
          p = Copy(p, kUpdateLine);
        }
      } else {
        const std::int64_t increment = remainder > 0 ? quotient + 1 : quotient - 1;
        const std::int64_t overshoot = remainder > 0 ? units - remainder : -units - remainder;
        p = WriteLine(p, units - 1, increment);
        if (first) {
          p = Copy(p, kUpdateLine);
        }
        p = WriteLine(p, 1, increment - overshoot);
      }
      output.at = p;
      first = false;
    }
    previousTime = time;
    previousReference = reference;
    const bool timesLeft = t != timeEnd;
    const bool referencesLeft = r != referenceEnd;
    if (timesLeft != referencesLeft) {
      return "Invalid number of points. You should have at least 2 points.";
    }
    if (!timesLeft) {
      if (k == 0) {
        return "Invalid number of points. You should have at least 2 points.";
      }
      break;
    }
    ++t;
    ++r;
  }
  if (!Room(output)) {
    return "cannot write";
  }
  output.at = Copy(output.at, kEndLine);
  return {};
}

}  // namespace contour::bench
