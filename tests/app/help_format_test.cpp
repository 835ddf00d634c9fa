// Tests of the wrapping of help texts: where a broken line goes on, for each kind of line.
#include "app/help_format.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WrapCase {
  const char* name;
  const char* text;
  const char* wrapped;
  // Names the case in a test's report, where its bytes would say nothing.
  friend void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }
};

class WrapHelpTest : public ::testing::TestWithParam<WrapCase> {};

// The cases are wrapped to 30 columns with descriptions at column 12, so that they stay short.
TEST_P(WrapHelpTest, BreaksEveryLineWiderThanTheWidthUnderItsText) {
  EXPECT_EQ(contour::app::WrapHelp(GetParam().text, 30, 12), GetParam().wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapHelpTest,
    ::testing::Values(
        WrapCase{"narrow_lines_stay", "Usage: x\n  -a        A\n", "Usage: x\n  -a        A\n"},
        WrapCase{"line_of_exactly_the_width", "123456789 123456789 1234567890\n",
                 "123456789 123456789 1234567890\n"},
        WrapCase{"paragraph_at_its_indent", "one two three four five six seven\n",
                 "one two three four five six\nseven\n"},
        WrapCase{"option_under_its_description", "  -a,--all  Print every line there is\n",
                 "  -a,--all  Print every line\n            there is\n"},
        WrapCase{"name_that_fills_the_room", "  --setup S The drive setup to use here\n",
                 "  --setup S The drive setup to\n            use here\n"},
        WrapCase{"long_name_on_a_line_of_its_own",
                 "  --a-very-long-option NAME\n            The setup of the drive here\n",
                 "  --a-very-long-option NAME\n            The setup of the\n"
                 "            drive here\n"},
        WrapCase{"exit_status_under_its_meaning", "  1 the job failed, nothing written\n",
                 "  1 the job failed, nothing\n    written\n"},
        WrapCase{"usage_under_its_command", "Usage: contour import [OPTIONS] CSV\n",
                 "Usage: contour import\n       [OPTIONS] CSV\n"},
        WrapCase{"example_with_a_line_continuation",
                 "Example: contour import --type position move.csv\n",
                 "Example: contour import \\\n    --type position move.csv\n"},
        WrapCase{"word_wider_than_the_room_stays_whole",
                 "see https://example.com/a/very/long/path here\n",
                 "see\nhttps://example.com/a/very/long/path\nhere\n"},
        WrapCase{"last_line_without_a_line_end", "one two three four five six seven",
                 "one two three four five six\nseven"},
        WrapCase{"empty_lines_kept", "a\n\nb\n", "a\n\nb\n"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
