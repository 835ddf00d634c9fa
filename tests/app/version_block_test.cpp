// The version block and the parsing of its file version.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "app/module_resources.h"
#include "contour_version.h"
#include "res/resources.h"

namespace {

// Splits the block into its entries, failing the test on any line that is not Key=Value.
std::map<std::string, std::string> Entries(std::string_view text) {
  std::map<std::string, std::string> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // These checks do not stop the function, so the code below must cope with a line that has no
    // LF or no equals sign.
    EXPECT_NE(end, std::string_view::npos) << "the last line lacks its LF";
    const std::string_view line = text.substr(0, end);
    // Without an LF, end is npos and end + 1 wraps to 0, which would hand back the same text and
    // loop forever; hence the empty view.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Only the first equals sign splits the line, so a value may contain more of them.
    const std::size_t equals = line.find('=');
    EXPECT_NE(equals, std::string_view::npos) << "line \"" << line << "\"";
    EXPECT_EQ(line.find('\r'), std::string_view::npos) << "line \"" << line << "\"";
    if (equals == std::string_view::npos) {
      // Otherwise substr with npos would store the whole line as a key.
      continue;
    }
    const std::string key(line.substr(0, equals));
    // emplace keeps the first value when a key repeats and returns false, which fails the test.
    EXPECT_TRUE(entries.emplace(key, std::string(line.substr(equals + 1))).second)
        << key << " appears twice";
  }
  return entries;
}

TEST(VersionBlock, HasEveryEntryWithItsValue) {
  const std::string_view text = contour::VersionBlockText();
  // The view carries its own length, so a terminator copied from the literal would show up here as
  // a last character.
  EXPECT_EQ(text.find('\0'), std::string_view::npos) << "the block is text without a NUL";
  const std::map<std::string, std::string> entries = Entries(text);
  // The exact count catches entries that the checks below do not know of, so adding an entry to
  // the block means changing this number.
  EXPECT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.at("FileVersion"), CONTOUR_VERSION);
  EXPECT_EQ(entries.at("ProductVersion"), CONTOUR_VERSION);
  EXPECT_EQ(entries.at("Language"), "0409");
  EXPECT_EQ(entries.at("CodePage"), "04B0");
  EXPECT_EQ(entries.at("FileDescription"), "Contouring motion module");
  EXPECT_EQ(entries.at("InternalName"), "contouring");
  EXPECT_EQ(entries.at("OriginalFilename"), "libcontouring.so");
  for (const char* key : {"CompanyName", "ProductName", "LegalCopyright"}) {
    // Stops with the key's name; at would throw on a missing key without saying which.
    ASSERT_EQ(entries.count(key), 1u) << key;
    EXPECT_FALSE(entries.at(key).empty()) << key;
  }
}

// Parses the block straight from memory, so a failure here points to the text or the parser and
// not to the reading of files.
TEST(VersionBlock, ParsesItsOwnFileVersion) {
  std::string version;
  std::string error;
  ASSERT_TRUE(contour::ParseVersionBlock(contour::VersionBlockText(), version, error)) << error;
  EXPECT_EQ(version, CONTOUR_VERSION);
  EXPECT_EQ(error, "");
}

// One input to ParseVersionBlock and what it must give: a version, or else an error.
struct ParseCase {
  const char* name;
  std::string_view text;
  bool ok;
  std::string_view result;  // The version when ok, else the error text.
};

// Shows a case by its name in test listings instead of as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

class ParseVersionBlockTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionBlockTest, GivesVersionOrError) {
  const ParseCase& c = GetParam();
  std::string version = "unchanged";
  std::string error;
  const bool ok = contour::ParseVersionBlock(c.text, version, error);
  EXPECT_EQ(ok, c.ok);
  // The version and error are exclusive: success leaves the error empty, and failure leaves the
  // version as it was.
  if (c.ok) {
    EXPECT_EQ(version, c.result);
    EXPECT_EQ(error, "");
  } else {
    EXPECT_EQ(error, c.result);
    EXPECT_EQ(version, "unchanged") << "a failed parse leaves the output alone";
  }
}

// The key counts only at the start of a line and directly before an equals sign, so FileVersionX
// and Comment=FileVersion=1.0 do not match. A CR before the LF is not part of the value: "3.1\r\n"
// gives 3.1. A second entry is an error even though the first is usable, and an empty value has
// its own message, apart from a missing entry.
const ParseCase kParseCases[] = {
    {"FirstLine", "FileVersion=2.3.4.5\nProductVersion=9\n", true, "2.3.4.5"},
    {"LaterLine", "CompanyName=X\nFileVersion=1.2\nProductName=Y\n", true, "1.2"},
    {"LastLineWithoutLf", "CompanyName=X\nFileVersion=7.0", true, "7.0"},
    {"CrLfEndings", "CompanyName=X\r\nFileVersion=3.1\r\n", true, "3.1"},
    {"ProductVersionIsNotFileVersion", "ProductVersion=1.0\nFileVersion=2.0\n", true, "2.0"},
    {"Empty", "", false, "the version block has no FileVersion entry"},
    {"OnlyOtherKeys", "ProductVersion=1.0\n", false, "the version block has no FileVersion entry"},
    {"LongerKey", "FileVersionX=1.0\n", false, "the version block has no FileVersion entry"},
    {"KeyInsideValue", "Comment=FileVersion=1.0\n", false,
     "the version block has no FileVersion entry"},
    {"KeyWithoutEquals", "FileVersion\n", false, "the version block has no FileVersion entry"},
    {"EmptyValue", "FileVersion=\n", false, "the FileVersion entry of the version block is empty"},
    {"TwoEntries", "FileVersion=1\nFileVersion=2\n", false,
     "the version block has more than one FileVersion entry"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseVersionBlockTest, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& testInfo) {
                           // gtest accepts only letters, digits and underscores here, and no name
                           // twice.
                           return std::string(testInfo.param.name);
                         });

}  // namespace
