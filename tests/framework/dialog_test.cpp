// The quoting of text in dialog reports.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/dialog.h"

namespace {

TEST(QuotedTest, EscapesWhatWouldBreakALine) {
  std::string out;
  contour::AppendQuoted(out, std::string_view("a\"b\\c\r\n\x01", 8));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\r\\n\\x01\"");
}

}  // namespace
