// The radix-2 fast Fourier transform.
#include "workbench/fft.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace contour::workbench {

FourierTransform::FourierTransform(std::size_t size) : m_nSize(size) {
  if (size < 2 || (size & (size - 1)) != 0 || size > (std::size_t{1} << 31)) {
    throw std::invalid_argument("a transform of " + std::to_string(size) +
                                " values is not of a power of two from 2 to 2^31");
  }
  // The factors of each stage lie side by side, stage of half-length h at [h - 1, 2h - 1), so
  // that the butterflies of a stage read them in order: e^(-2 pi i k / 2h) for k below h.
  m_Twiddles.resize(size);
  for (std::size_t half = 1; half < size; half *= 2) {
    for (std::size_t k = 0; k < half; ++k) {
      // Each factor is computed on its own rather than by powers, so that none carries the error
      // of the ones before it.
      const double angle = -std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
      m_Twiddles[half - 1 + k] = {std::cos(angle), std::sin(angle)};
    }
  }
  int bits = 0;
  while ((std::size_t{1} << bits) < size) {
    ++bits;
  }
  m_Reversed.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t reversed = 0;
    for (int b = 0; b < bits; ++b) {
      reversed |= static_cast<std::uint32_t>((i >> b) & 1U) << (bits - 1 - b);
    }
    m_Reversed[i] = reversed;
  }
}

void FourierTransform::Forward(std::complex<double>* data) const {
  const std::size_t n = m_nSize;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < m_Reversed[i]) {
      std::swap(data[i], data[m_Reversed[i]]);
    }
  }
  // The products are written out in real and imaginary parts: std::complex's operator* checks for
  // infinities and NaN on every product, which these finite values never need.
  for (std::size_t half = 1; half < n; half *= 2) {
    const std::complex<double>* factors = m_Twiddles.data() + half - 1;
    for (std::size_t start = 0; start < n; start += 2 * half) {
      std::complex<double>* low = data + start;
      std::complex<double>* high = low + half;
      for (std::size_t k = 0; k < half; ++k) {
        const double wr = factors[k].real();
        const double wi = factors[k].imag();
        const double hr = high[k].real();
        const double hi = high[k].imag();
        const double tr = hr * wr - hi * wi;
        const double ti = hr * wi + hi * wr;
        const double lr = low[k].real();
        const double li = low[k].imag();
        low[k] = {lr + tr, li + ti};
        high[k] = {lr - tr, li - ti};
      }
    }
  }
}

void FourierTransform::Inverse(std::complex<double>* data) const {
  // The inverse is the forward transform of the conjugate, conjugated and scaled.
  for (std::size_t i = 0; i < m_nSize; ++i) {
    data[i] = std::conj(data[i]);
  }
  Forward(data);
  const double scale = 1.0 / static_cast<double>(m_nSize);
  for (std::size_t i = 0; i < m_nSize; ++i) {
    data[i] = {data[i].real() * scale, -data[i].imag() * scale};
  }
}

}  // namespace contour::workbench
