// Tests of the line-end check that parameter text passes before it is read.
#include <gtest/gtest.h>

#include "host/parameter_text.h"

namespace {

// Checks which line the line-end check blames, and that it returns an empty message for text it
// accepts. LF, CR LF and a single CR as the very last character pass.
struct LineEndCase {
  const char* name;
  std::string text;
  std::string message;
};

class LineEndTest : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, NamesTheFirstLineThatEndsInCrAlone) {
  EXPECT_EQ(contour::LineEndProblem(GetParam().text), GetParam().message);
}

const std::string kRefused =
    " ends in CR alone; line ends of CR alone are not supported, use LF or CR LF";

INSTANTIATE_TEST_SUITE_P(
    Texts, LineEndTest,
    ::testing::Values(
        LineEndCase{"cr_lf", "Type=0\r\nExecute=0\r\n", ""},
        LineEndCase{"lf", "Type=0\nExecute=0\n", ""},
        LineEndCase{"cr_alone", "Type=0\rATIME[IU]=0 5\rExecute=0\r", "line 1" + kRefused},
        LineEndCase{"cr_alone_after_cr_lf", "Type=0\r\nATIME[IU]=0\rExecute=0",
                    "line 2" + kRefused},
        LineEndCase{"one_cr_at_the_very_end", "Type=0\r", ""},
        LineEndCase{"cr_before_cr_lf", "Type=0\n\n\r\r\nExecute=0\r\n", "line 3" + kRefused},
        LineEndCase{"cr_alone_after_lf_lines", "a\nb\r\nc\nd\re", "line 4" + kRefused},
        LineEndCase{"empty", "", ""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
