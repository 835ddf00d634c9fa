// The module icon, drawn from a picture of characters, and the version block.
#include "res/resources.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "contour_version.h"

namespace contour {

namespace {

// The icon as it looks, top row first. Each character is one pixel; IconColour maps it to a
// palette entry. The picture is a trajectory of straight segments (blue) through its points
// (red), drawn over a pair of axes (black) on white.
// clang-format off
constexpr const char* kIconPicture[] = {
    ".#..............",
    ".#..............",
    ".#............r.",
    ".#...........b..",
    ".#...........b..",
    ".#....r.....b...",
    ".#....bb....b...",
    ".#...b..b..b....",
    ".#...b...b.b....",
    ".#..b.....r.....",
    ".#..b...........",
    ".#.b............",
    ".#.r............",
    ".#..............",
    ".###############",
    "................",
};
// clang-format on

constexpr int kIconSize = 16;        // The icon's width and height in pixels.
constexpr int kBitsPerPixel = 4;     // Two pixels to a byte, indexing a 16-colour palette.
constexpr int kPaletteEntries = 16;  // The standard 16-colour palette.
constexpr int kFileHeaderSize = 14;  // BITMAPFILEHEADER.
constexpr int kInfoHeaderSize = 40;  // BITMAPINFOHEADER.

// Rows of a BMP image are padded to whole 32-bit words.
constexpr int kRowBytes = (kIconSize * kBitsPerPixel + 31) / 32 * 4;
constexpr int kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4;
constexpr int kImageBytes = kRowBytes * kIconSize;
constexpr int kIconFileBytes = kPixelOffset + kImageBytes;

// The standard VGA palette as red, green, blue, in palette order.
constexpr std::uint8_t kPalette[kPaletteEntries][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// Maps a picture character to its palette index. A character without a colour is not a
// constant expression, so a typing slip in the picture stops the build.
constexpr std::uint8_t IconColour(char pixel) {
  switch (pixel) {
    case '.':
      return 15;  // White background.
    case '#':
      return 0;  // Black axes.
    case 'b':
      return 12;  // Blue segments.
    case 'r':
      return 9;  // Red points.
    default:
      throw "the icon picture uses a character without a colour";
  }
}

// The bytes of the icon's BMP file.
using IconImage = std::array<std::uint8_t, kIconFileBytes>;

// Stores value at offset as a little-endian number of byteCount bytes.
constexpr void PutLittleEndian(IconImage& bytes, int offset, std::uint32_t value, int byteCount) {
  for (int i = 0; i < byteCount; ++i) {
    bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Builds the BMP file image of the icon picture.
constexpr IconImage BuildIcon() {
  IconImage bytes{};
  // BITMAPFILEHEADER: the "BM" tag, the file size, two reserved words, the pixel offset.
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLittleEndian(bytes, 2, kIconFileBytes, 4);
  PutLittleEndian(bytes, 10, kPixelOffset, 4);
  // BITMAPINFOHEADER. A positive height makes the rows run bottom-up; uncompressed pixels; the
  // resolution fields stay zero since the icon has no physical size.
  constexpr int info = kFileHeaderSize;
  PutLittleEndian(bytes, info + 0, kInfoHeaderSize, 4);
  PutLittleEndian(bytes, info + 4, kIconSize, 4);
  PutLittleEndian(bytes, info + 8, kIconSize, 4);
  PutLittleEndian(bytes, info + 12, 1, 2);  // Planes.
  PutLittleEndian(bytes, info + 14, kBitsPerPixel, 2);
  PutLittleEndian(bytes, info + 16, 0, 4);  // BI_RGB.
  PutLittleEndian(bytes, info + 20, kImageBytes, 4);
  PutLittleEndian(bytes, info + 32, kPaletteEntries, 4);  // Colours used.
  // The palette, as RGBQUADs: blue, green, red and a reserved zero byte.
  for (int i = 0; i < kPaletteEntries; ++i) {
    const int entry = kFileHeaderSize + kInfoHeaderSize + 4 * i;
    bytes[static_cast<std::size_t>(entry + 0)] = kPalette[i][2];
    bytes[static_cast<std::size_t>(entry + 1)] = kPalette[i][1];
    bytes[static_cast<std::size_t>(entry + 2)] = kPalette[i][0];
  }
  // The pixels: the file holds the bottom row first, and the left pixel of each pair sits in
  // the high half of its byte.
  for (int row = 0; row < kIconSize; ++row) {
    const char* line = kIconPicture[kIconSize - 1 - row];
    for (int column = 0; column < kIconSize; ++column) {
      if (line[column] == '\0') {
        throw "an icon picture row is shorter than the icon";
      }
      const int offset = kPixelOffset + row * kRowBytes + column / 2;
      const int shift = column % 2 == 0 ? 4 : 0;
      bytes[static_cast<std::size_t>(offset)] |=
          static_cast<std::uint8_t>(IconColour(line[column]) << shift);
    }
    if (line[kIconSize] != '\0') {
      throw "an icon picture row is longer than the icon";
    }
  }
  return bytes;
}

// Copies a string literal without its terminating NUL, so the section holds the text alone.
template <std::size_t N>
constexpr std::array<char, N - 1> WithoutTerminator(const char (&text)[N]) {
  std::array<char, N - 1> result{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    result[i] = text[i];
  }
  return result;
}

// The two resources, each alone in its section so the section's bytes are exactly the
// resource. They have internal linkage, so they never reach the module's symbol table. Nothing
// in the module needs to read them, so "used" keeps them in the object file and "retain" keeps
// the linker from discarding their sections should the module ever be linked with
// --gc-sections.
__attribute__((section(".qxres.MODULEICON"), used, retain)) constexpr IconImage kModuleIcon =
    BuildIcon();

__attribute__((section(".qxres.VERSION"), used, retain)) constexpr auto kVersionBlock =
    WithoutTerminator("FileVersion=" CONTOUR_VERSION
                      "\n"
                      "ProductVersion=" CONTOUR_VERSION
                      "\n"
                      "Language=0409\n"
                      "CodePage=04B0\n"
                      "CompanyName=Contour Motion Tools\n"
                      "FileDescription=Contouring motion module\n"
                      "InternalName=contouring\n"
                      "OriginalFilename=libcontouring.so\n"
                      "ProductName=Contour Drive Setup\n"
                      "LegalCopyright=Copyright (C) the contouring developers\n");

}  // namespace

std::string_view ModuleIconBytes() {
  return {reinterpret_cast<const char*>(kModuleIcon.data()), kModuleIcon.size()};
}

std::string_view VersionBlockText() {
  return {kVersionBlock.data(), kVersionBlock.size()};
}

}  // namespace contour
