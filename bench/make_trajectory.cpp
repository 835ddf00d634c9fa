// Writes the parameter text of a sampled trajectory, one sample a time unit, for timing the
// simplification against translation: make_trajectory cycloid|noisy N FILE. The cycloid is a
// Position move in whole counts; the noisy one a Speed profile in 16.16 with measured-looking
// noise. The same shape and count always give the same text.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "framework/atomic_file.h"
#include "framework/fixed_text.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr std::size_t kMostSamples = 10000000;

int Usage() {
  std::fprintf(stderr, "usage: make_trajectory cycloid|noisy N FILE  (N from 2 to %zu)\n",
               kMostSamples);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    return Usage();
  }
  const std::string_view shape(argv[1]);
  const bool cycloid = shape == "cycloid";
  if (!cycloid && shape != "noisy") {
    return Usage();
  }
  const std::string_view digits(argv[2]);
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (error != std::errc() || end != digits.data() + digits.size() || count < 2 ||
      count > kMostSamples) {
    return Usage();
  }
  std::string times = "ATIME[IU]=";
  std::string references = cycloid ? "TPOS[IU]=" : "TSPD[IU]=";
  std::mt19937_64 random(3);
  std::normal_distribution<double> noise(0.0, 0.2);
  for (std::size_t k = 0; k < count; ++k) {
    const double s = static_cast<double>(k) / static_cast<double>(count - 1);
    if (k > 0) {
      times += ' ';
      references += ' ';
    }
    contour::AppendInteger(times, static_cast<std::int64_t>(k));
    if (k == 0) {
      references += '0';
    } else if (cycloid) {
      // A move of 400000 counts, in whole counts.
      contour::AppendInteger(references,
                             std::llround(400000.0 * (kTwoPi * s - std::sin(kTwoPi * s)) / kTwoPi));
    } else {
      // Ten periods of a sine of 3000 units, with noise, to the drive's 16.16 precision.
      const double value = 3000.0 * std::sin(kTwoPi * 10.0 * s) + noise(random);
      contour::AppendShortest(references,
                              static_cast<double>(std::llround(value * 65536.0)) / 65536.0);
    }
  }
  const std::string text =
      std::string(cycloid ? "Type=0\r\nStartPoint=1\r\n" : "Type=1\r\nStartPoint=1\r\n") + times +
      "\r\n" + references + "\r\nExecute=0\r\n";
  const std::string failure = contour::WriteFileAtomically(argv[3], text);
  if (!failure.empty()) {
    std::fprintf(stderr, "make_trajectory: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
