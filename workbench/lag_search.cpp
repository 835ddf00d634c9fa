// The squared error at every lag of a window, estimated through cross-correlations.
#include "workbench/lag_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "workbench/fft.h"

namespace contour::workbench {

namespace {

using Complex = std::complex<double>;

// The smallest transform: a block then holds its units and the window of lags beside them.
constexpr std::size_t kSmallestTransform = std::size_t{1} << 14;

// A factor on the rounding of a correlation through the transform of n values, which stays
// within a few units of epsilon times log2(n) times the two norms; taken large, since a bound
// too small could lose the best lag while one too large only costs exact sums of more lags.
constexpr double kTransformErrorFactor = 16.0;

// Adds coefficient times the correlation of weights with sequence (both of the transform's size,
// real) to the spectrum sum, and returns the bound of its rounding. room is the transform's work
// space.
double AddCorrelation(const FourierTransform& transform, const std::vector<double>& weights,
                      const std::vector<double>& sequence, double coefficient,
                      std::vector<Complex>& room, std::vector<Complex>& sum) {
  const std::size_t n = transform.Size();
  double weightNorm = 0;
  double sequenceNorm = 0;
  for (std::size_t q = 0; q < n; ++q) {
    room[q] = {weights[q], sequence[q]};
    weightNorm += weights[q] * weights[q];
    sequenceNorm += sequence[q] * sequence[q];
  }
  // Two real sequences share one complex transform: the weights as the real part, the sequence as
  // the imaginary part, taken apart by the symmetry of real sequences' transforms.
  transform.Forward(room.data());
  for (std::size_t q = 0; q < n; ++q) {
    const Complex z = room[q];
    const Complex mirror = std::conj(room[(n - q) & (n - 1)]);
    const double wr = (z.real() + mirror.real()) / 2;
    const double wi = (z.imag() + mirror.imag()) / 2;
    // (z - mirror) / 2i
    const double sr = (z.imag() - mirror.imag()) / 2;
    const double si = -(z.real() - mirror.real()) / 2;
    // coefficient * conj(W) * S
    sum[q] = {sum[q].real() + coefficient * (wr * sr + wi * si),
              sum[q].imag() + coefficient * (wr * si - wi * sr)};
  }
  return kTransformErrorFactor * std::numeric_limits<double>::epsilon() *
         std::log2(static_cast<double>(n)) * std::fabs(coefficient) * std::sqrt(weightNorm) *
         std::sqrt(sequenceNorm);
}

}  // namespace

LagEstimates EstimateLags(const CommandProfile& command, const TraceGrid& trace,
                          std::int64_t mostLag) {
  LagEstimates estimates;
  estimates.mostLag = mostLag;
  const auto span = static_cast<std::size_t>(2 * mostLag);
  const std::size_t lags = span + 1;
  estimates.sums.assign(lags, 0.0);
  std::size_t n = kSmallestTransform;
  while (n < 4 * span) {
    n *= 2;
  }
  // A block holds the samples of width units; the command around it spans the transform's size.
  const std::size_t width = n - span;
  const FourierTransform transform(n);
  std::vector<double> values(n);
  std::vector<double> steps(n);
  std::vector<double> square(n);
  std::vector<double> product(n);
  std::vector<double> stepSquare(n);
  std::vector<double> count(n);
  std::vector<double> weighted(n);
  std::vector<double> fraction(n);
  std::vector<double> weightedFraction(n);
  std::vector<double> fractionSquare(n);
  std::vector<Complex> room(n);
  std::vector<Complex> sum(n);
  int log2n = 0;
  while ((std::size_t{1} << log2n) < n) {
    ++log2n;
  }
  // A block of fewer samples than this is summed directly: each sample costs one pass over the
  // lags, against some ten transforms of the block.
  const std::size_t directWork = 6 * n * static_cast<std::size_t>(log2n);

  const std::size_t samples = trace.units.size();
  const double largest = command.LargestValue() + command.LargestStep();
  double magnitude = 0;
  std::size_t i = 0;
  while (i < samples) {
    const std::int64_t start = trace.units[i];
    std::size_t end = i;
    bool fractional = false;
    while (end < samples && trace.units[end] - start < static_cast<std::int64_t>(width)) {
      fractional = fractional || trace.fractions[end] != 0.0;
      const double bound = std::fabs(trace.values[end]) + largest;
      magnitude += bound * bound;
      ++end;
    }
    if ((end - i) * lags < directWork) {
      // The command around a few samples far apart is filled sample by sample, around many close
      // together once for the block.
      const auto reach = static_cast<std::size_t>(trace.units[end - 1] - start) + lags;
      const bool each = reach > (end - i) * lags;
      if (!each) {
        command.Fill(start - mostLag, reach, values.data(), steps.data());
      }
      for (std::size_t s = i; s < end; ++s) {
        auto j = static_cast<std::size_t>(trace.units[s] - start);
        if (each) {
          command.Fill(trace.units[s] - mostLag, lags, values.data(), steps.data());
          j = 0;
        }
        const double y = trace.values[s];
        const double f = trace.fractions[s];
        // Index m of the command is lag mostLag - m.
        double* out = estimates.sums.data() + span;
        for (std::size_t m = 0; m <= span; ++m) {
          const double e = y - (values[j + m] + f * steps[j + m]);
          *(out - m) += e * e;
        }
      }
      i = end;
      continue;
    }
    command.Fill(start - mostLag, n, values.data(), steps.data());
    std::fill(count.begin(), count.end(), 0.0);
    std::fill(weighted.begin(), weighted.end(), 0.0);
    if (fractional) {
      std::fill(fraction.begin(), fraction.end(), 0.0);
      std::fill(weightedFraction.begin(), weightedFraction.end(), 0.0);
      std::fill(fractionSquare.begin(), fractionSquare.end(), 0.0);
    }
    double squares = 0;
    for (std::size_t s = i; s < end; ++s) {
      const auto j = static_cast<std::size_t>(trace.units[s] - start);
      const double y = trace.values[s];
      const double f = trace.fractions[s];
      count[j] += 1;
      weighted[j] += y;
      squares += y * y;
      if (fractional) {
        fraction[j] += f;
        weightedFraction[j] += y * f;
        fractionSquare[j] += f * f;
      }
    }
    for (std::size_t q = 0; q < n; ++q) {
      square[q] = values[q] * values[q];
    }
    std::fill(sum.begin(), sum.end(), Complex());
    // sum_i (y - c - f d)^2 = y^2 - 2 y c + c^2, and for samples inside a unit
    // - 2 y f d + 2 f c d + f^2 d^2.
    double bound = AddCorrelation(transform, weighted, values, -2.0, room, sum);
    bound += AddCorrelation(transform, count, square, 1.0, room, sum);
    if (fractional) {
      for (std::size_t q = 0; q < n; ++q) {
        product[q] = 2 * values[q] * steps[q];
        stepSquare[q] = steps[q] * steps[q];
      }
      bound += AddCorrelation(transform, weightedFraction, steps, -2.0, room, sum);
      bound += AddCorrelation(transform, fraction, product, 1.0, room, sum);
      bound += AddCorrelation(transform, fractionSquare, stepSquare, 1.0, room, sum);
    }
    transform.Inverse(sum.data());
    for (std::size_t m = 0; m <= span; ++m) {
      estimates.sums[span - m] += squares + sum[m].real();
    }
    estimates.bound += bound;
    i = end;
  }
  // The errors are computed sample by sample, each square within a few epsilon of the magnitudes
  // it is made of, and summed in long double, whose rounding over the samples stays within
  // samples * its epsilon of the sum.
  estimates.bound += 8 * std::numeric_limits<double>::epsilon() * magnitude +
                     2 * static_cast<double>(samples) *
                         static_cast<double>(std::numeric_limits<long double>::epsilon()) *
                         magnitude;
  return estimates;
}

}  // namespace contour::workbench
