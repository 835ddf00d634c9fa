// Writes the parameter text of an N-point Position contouring to a file, for the memory probe
// and for timing the host program: make_points N FILE.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/points_text.h"
#include "framework/atomic_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_points N FILE  (N from 2 to %zu)\n", kMaxGeneratedPoints);
    return 2;
  }
  const std::string_view digits(argv[1]);
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (error != std::errc() || end != digits.data() + digits.size() || count < 2 ||
      count > kMaxGeneratedPoints) {
    std::fprintf(stderr, "make_points: N must be a whole number from 2 to %zu\n",
                 kMaxGeneratedPoints);
    return 2;
  }
  const std::string failure = WriteFileAtomically(argv[2], MakePointsText(count));
  if (!failure.empty()) {
    std::fprintf(stderr, "make_points: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
