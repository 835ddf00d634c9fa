/*
 * Formats printf-style text directly into the string's storage by measuring first and writing
 * second.
 */
#include "framework/cstring.h"

#include <cstdarg>
#include <cstdio>

namespace {

void AppendVFormat(std::string& out, const char* format, va_list args) {
  // Measuring uses up its va_list, so it runs on a copy and leaves args fresh for the writing
  // pass.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) {
    return;
  }
  const std::size_t old = out.size();
  // The extra byte holds vsnprintf's terminator: appending "42" to "ab" grows 2 to 5, then trims
  // to 4.
  out.resize(old + static_cast<std::size_t>(needed) + 1);
  std::vsnprintf(out.data() + old, static_cast<std::size_t>(needed) + 1, format, args);
  out.resize(old + static_cast<std::size_t>(needed));
}

}  // namespace

void CString::Format(const char* format, ...) {
  m_str.clear();
  va_list args;
  va_start(args, format);
  AppendVFormat(m_str, format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendVFormat(m_str, format, args);
  va_end(args);
}
