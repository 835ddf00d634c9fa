// The fast Fourier transform of one power-of-two size, for the correlations of the lag search.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace contour::workbench {

// A radix-2 fast Fourier transform of one size, a power of two, with its twiddle factors and its
// bit-reversed order worked out once for every transform of that size.
class FourierTransform {
 public:
  // Prepares the transforms of size values (a power of two, at least 2).
  explicit FourierTransform(std::size_t size);

  // Replaces data (size values) with its discrete Fourier transform, sum of x[j] e^(-2 pi i jk/n).
  void Forward(std::complex<double>* data) const;
  // Replaces data with its inverse transform, scaled by 1/size so that it undoes Forward.
  void Inverse(std::complex<double>* data) const;
  // Returns the size of the transforms.
  [[nodiscard]] std::size_t Size() const { return m_nSize; }

 private:
  std::size_t m_nSize;
  // The twiddle factors of every stage, those of the stage of half-length h from index h - 1 on.
  std::vector<std::complex<double>> m_Twiddles;
  // The bit-reversed index of every index.
  std::vector<std::uint32_t> m_Reversed;
};

}  // namespace contour::workbench
