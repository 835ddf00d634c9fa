// Names and messages as the programs show them: escaped control bytes, and UTF-8 for JSON and
// Python.
#include "framework/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text and what each of the three functions makes of it.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string escaped;  // Escaped(text)
  bool valid;           // IsValidUtf8(text)
  std::string utf8;     // ValidUtf8(text)
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, ShowsControlBytesAndStrayBytesAsEscapes) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(contour::Escaped(c.text), c.escaped);
  EXPECT_EQ(contour::IsValidUtf8(c.text), c.valid);
  EXPECT_EQ(contour::ValidUtf8(c.text), c.utf8);
  EXPECT_TRUE(contour::IsValidUtf8(contour::ValidUtf8(c.text)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeTest,
    ::testing::Values(
        EscapeCase{"plain", "move.motion", "move.motion", true, "move.motion"},
        EscapeCase{"line_ends_and_tab", "a\nb\rc\td", "a\\nb\\rc\\td", true, "a\nb\rc\td"},
        EscapeCase{"escape_sequence", "x\x1b[2Jy\x7f", "x\\x1b[2Jy\\x7f", true, "x\x1b[2Jy\x7f"},
        EscapeCase{"nul", std::string("a\0b", 3), "a\\x00b", true, std::string("a\0b", 3)},
        EscapeCase{"long_name_kept_whole", std::string(300, 'n'), std::string(300, 'n'), true,
                   std::string(300, 'n')},
        EscapeCase{"utf8_kept",
                   "Stra\xc3\x9f"
                   "e \xe2\x80\x94 \xf0\x9f\x98\x80",
                   "Stra\xc3\x9f"
                   "e \xe2\x80\x94 \xf0\x9f\x98\x80",
                   true,
                   "Stra\xc3\x9f"
                   "e \xe2\x80\x94 \xf0\x9f\x98\x80"},
        EscapeCase{"stray_byte", "m\xff.motion", "m\xff.motion", false, "m\\xff.motion"},
        EscapeCase{"cut_character", "ab\xe2\x80", "ab\xe2\x80", false, "ab\\xe2\\x80"},
        EscapeCase{"continuation_alone", "\x80x", "\x80x", false, "\\x80x"},
        EscapeCase{"overlong_slash", "\xc0\xaf", "\xc0\xaf", false, "\\xc0\\xaf"},
        EscapeCase{"surrogate", "\xed\xa0\x80", "\xed\xa0\x80", false, "\\xed\\xa0\\x80"},
        EscapeCase{"beyond_unicode", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80", false,
                   "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"largest_character", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", true,
                   "\xf4\x8f\xbf\xbf"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
