// The short, escaped excerpt of a bad value that messages show.
#include "framework/excerpt.h"

#include <cstdio>

namespace contour {

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  std::size_t length = text.size();
  bool cut = false;
  if (length > maxBytes) {
    length = maxBytes;
    // A cut inside a multi-byte character would leave half of it; the cut moves before it.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
      --length;
    }
    cut = true;
  }
  std::string out;
  out.reserve(length + 8);
  for (const char c : text.substr(0, length)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  if (cut) {
    out += "...";
  }
  return out;
}

}  // namespace contour
