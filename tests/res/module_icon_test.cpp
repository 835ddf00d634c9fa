// The module icon: its headers, palette and picture.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "res/resources.h"

namespace {

// Reads a little-endian unsigned number of byteCount bytes at offset, as a BMP reader does.
std::uint32_t ReadLittle(std::string_view bytes, std::size_t offset, int byteCount) {
  std::uint32_t value = 0;
  for (int i = byteCount - 1; i >= 0; --i) {
    value =
        (value << 8) | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
  }
  return value;
}

// Reads a little-endian signed 32-bit number, as the BMP width and height are.
std::int32_t ReadSigned(std::string_view bytes, std::size_t offset) {
  return static_cast<std::int32_t>(ReadLittle(bytes, offset, 4));
}

constexpr std::size_t kInfo = 14;  // Where BITMAPINFOHEADER starts.

TEST(ModuleIcon, HeadersDescribeA16By16FourBitImage) {
  const std::string_view icon = contour::ModuleIconBytes();
  ASSERT_GE(icon.size(), 54u);
  EXPECT_EQ(icon.substr(0, 2), "BM");
  EXPECT_EQ(ReadLittle(icon, 2, 4), icon.size()) << "the file size field";
  EXPECT_EQ(ReadLittle(icon, 6, 4), 0u) << "the reserved words";
  EXPECT_EQ(ReadLittle(icon, kInfo + 0, 4), 40u) << "the info header size";
  EXPECT_EQ(ReadSigned(icon, kInfo + 4), 16);
  // Positive: the rows run bottom-up.
  EXPECT_EQ(ReadSigned(icon, kInfo + 8), 16);
  EXPECT_EQ(ReadLittle(icon, kInfo + 12, 2), 1u) << "planes";
  EXPECT_EQ(ReadLittle(icon, kInfo + 14, 2), 4u) << "bits per pixel";
  EXPECT_EQ(ReadLittle(icon, kInfo + 16, 4), 0u) << "uncompressed";
  const std::uint32_t colours = ReadLittle(icon, kInfo + 32, 4);
  EXPECT_TRUE(colours == 0 || colours == 16) << colours;
  // The palette follows the headers, and 16 rows of 8 bytes (16 four-bit pixels, already a
  // whole number of words) end the file.
  const std::uint32_t pixelOffset = ReadLittle(icon, 10, 4);
  EXPECT_EQ(pixelOffset, 14u + 40u + 16u * 4u);
  const std::uint32_t imageSize = ReadLittle(icon, kInfo + 20, 4);
  EXPECT_TRUE(imageSize == 0 || imageSize == 16u * 8u) << imageSize;
  EXPECT_EQ(icon.size(), pixelOffset + 16u * 8u);
}

TEST(ModuleIcon, PaletteIsTheStandardSixteenColours) {
  // Red, green, blue of black, dark red, dark green, dark yellow, dark blue, dark magenta,
  // dark cyan, light grey, dark grey, red, green, yellow, blue, magenta, cyan and white.
  // clang-format off
  const std::uint8_t expected[16][3] = {
      {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
  };
  // clang-format on
  const std::string_view icon = contour::ModuleIconBytes();
  ASSERT_GE(icon.size(), 54u + 64u);
  for (std::size_t i = 0; i < 16; ++i) {
    // Each entry is stored blue, green, red, then a zero byte.
    const std::size_t entry = 54 + 4 * i;
    EXPECT_EQ(static_cast<unsigned char>(icon[entry + 0]), expected[i][2]) << "entry " << i;
    EXPECT_EQ(static_cast<unsigned char>(icon[entry + 1]), expected[i][1]) << "entry " << i;
    EXPECT_EQ(static_cast<unsigned char>(icon[entry + 2]), expected[i][0]) << "entry " << i;
    EXPECT_EQ(static_cast<unsigned char>(icon[entry + 3]), 0) << "entry " << i;
  }
}

// Decodes the picture the way a viewer does and checks that it is upright: the axes meet in
// the lower left on a white background. A picture stored top-down or with the pixel halves of
// each byte swapped fails this.
TEST(ModuleIcon, PictureIsUprightWithAxesInTheLowerLeft) {
  const std::string_view icon = contour::ModuleIconBytes();
  ASSERT_EQ(icon.size(), 118u + 128u);
  constexpr int kBlack = 0;
  constexpr int kWhite = 15;
  // pixel(x, y) with y counted from the top of the picture.
  const auto pixel = [&](int x, int y) {
    const std::size_t fileRow = static_cast<std::size_t>(15 - y);
    const unsigned char byte =
        static_cast<unsigned char>(icon[118 + fileRow * 8 + static_cast<std::size_t>(x / 2)]);
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };
  int axisRow = -1;
  int axisColumn = -1;
  for (int i = 0; i < 16; ++i) {
    int blackInRow = 0;
    int blackInColumn = 0;
    for (int j = 0; j < 16; ++j) {
      blackInRow += pixel(j, i) == kBlack ? 1 : 0;
      blackInColumn += pixel(i, j) == kBlack ? 1 : 0;
    }
    if (blackInRow >= 12) {
      axisRow = i;
    }
    if (blackInColumn >= 12 && axisColumn < 0) {
      axisColumn = i;
    }
  }
  EXPECT_GE(axisRow, 8) << "the time axis belongs in the lower half";
  EXPECT_GE(axisColumn, 0);
  EXPECT_LT(axisColumn, 8) << "the value axis belongs in the left half";
  EXPECT_EQ(pixel(15, 0), kWhite) << "the top right corner is background";
  EXPECT_EQ(pixel(0, 15), kWhite) << "the bottom left corner is background";
}

}  // namespace
