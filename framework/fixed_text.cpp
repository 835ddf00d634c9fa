#include "framework/fixed_text.h"

#include <charconv>

void AppendFixed5(std::string& out, std::int64_t value) {
  const bool negative = value < 0;
  // The magnitude of INT64_MIN does not fit a signed integer; unsigned arithmetic holds it.
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t whole = magnitude >> 16;
  const std::uint64_t scaled = (magnitude & 0xFFFFu) * 100000u;
  std::uint64_t decimals = scaled >> 16;
  if ((scaled & 0xFFFFu) >= 0x8000u) {
    ++decimals;
  }
  if (decimals == 100000u) {
    decimals = 0;
    ++whole;
  }
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* p = end;
  for (int i = 0; i < 5; ++i) {
    *--p = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) {
    *--p = '-';
  }
  out.append(p, end);
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendShortest(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}
