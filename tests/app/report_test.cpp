// Tests of the error lines of the host program: the program name, the input and each line.
#include "app/report.h"

#include <gtest/gtest.h>

namespace {

struct ReportCase {
  const char* name;
  // An empty input drops the input part of the prefix along with its colon.
  const char* input;
  const char* message;
  // The complete expected output, with the prefix and the LF of each line.
  const char* lines;
};

class ReportTest : public ::testing::TestWithParam<ReportCase> {};

// Compares the whole result at once, so a missing prefix, a stray CR or an extra blank line fails
// the case.
TEST_P(ReportTest, PrefixesEveryLineAndEndsItInLf) {
  EXPECT_EQ(contour::FormatReport(GetParam().input, GetParam().message), GetParam().lines);
}

// CR, LF and the two together all end a line, and blank lines vanish. A message with nothing but
// line ends still yields one line, so a failure is never reported as empty output.
INSTANTIATE_TEST_SUITE_P(
    Messages, ReportTest,
    ::testing::Values(
        ReportCase{"one_line", "m.motion", "Invalid parameter Type.",
                   "contour: m.motion: Invalid parameter Type.\n"},
        ReportCase{
            "module_lines_in_cr_lf", "-",
            "Invalid parameter Type.\r\nEntry \"Execute\" is missing.\r\n",
            "contour: -: Invalid parameter Type.\ncontour: -: Entry \"Execute\" is missing.\n"},
        ReportCase{"last_line_without_end", "a", "first\r\nsecond",
                   "contour: a: first\ncontour: a: second\n"},
        ReportCase{"lf_and_cr_alone", "a", "first\nsecond\rthird\n",
                   "contour: a: first\ncontour: a: second\ncontour: a: third\n"},
        ReportCase{"empty_lines_left_out", "a", "\r\n\r\nonly\r\n\r\n", "contour: a: only\n"},
        ReportCase{"no_input", "", "unknown command \"x\"", "contour: unknown command \"x\"\n"},
        ReportCase{"no_text", "a", "\r\n", "contour: a: failed without a message\n"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
