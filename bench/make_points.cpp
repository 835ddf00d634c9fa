// Writes the parameter text of an N-point Position contouring to a file, for the memory probe
// and for timing the host program: make_points [--shape small|large|long] N FILE. Without a
// shape it writes the editor benchmark's list (N up to 10^6); with one, a shaped list (N up to
// 10^7).
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bench/points_text.h"
#include "framework/atomic_file.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: make_points [--shape small|large|long] N FILE  (N from 2 to %zu, or to %zu "
               "with a shape)\n",
               kMaxGeneratedPoints, kMaxShapedPoints);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<PointShape> shape;
  int first = 1;
  if (argc == 5 && std::string_view(argv[1]) == "--shape") {
    shape = ShapeNamed(argv[2]);
    if (!shape) {
      std::fprintf(stderr, "make_points: \"%s\" is not a shape (small, large, long)\n", argv[2]);
      return 2;
    }
    first = 3;
  } else if (argc != 3) {
    return Usage();
  }
  const std::size_t most = shape ? kMaxShapedPoints : kMaxGeneratedPoints;
  const std::string_view digits(argv[first]);
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (error != std::errc() || end != digits.data() + digits.size() || count < 2 || count > most) {
    std::fprintf(stderr, "make_points: N must be a whole number from 2 to %zu\n", most);
    return 2;
  }
  const std::string text = shape ? MakeShapedPointsText(*shape, count) : MakePointsText(count);
  const std::string failure = contour::WriteFileAtomically(argv[first + 1], text);
  if (!failure.empty()) {
    std::fprintf(stderr, "make_points: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
