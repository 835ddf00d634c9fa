// The import's reading of lines: a line read where it lies in the chunk of the file read, and one
// collected across reads, give the same points, bit for bit, and the same messages. Every file of
// the table is imported with reads of several sizes, so that its lines are also cut at every
// place; and files of plain lines are held to the size limit to the byte.

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_dlg.h"
#include "framework/file.h"
#include "framework/headless_backend.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"
#include "tests/editor/import_session.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::FakeFileSystem;
using contour::testing::Lines;

const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

const std::string kPosition = Lines({"Type=0", "ATIME[IU]=0 10 20", "TPOS[IU]=5 6 7", "Execute=0"});
const std::string kPositionInTurns =
    Lines({"Type=0", "ATIME[ms]=0 10 20", "TPOS[rot]=0 1 2", "Execute=0"});
const std::string kTorque = Lines({"Type=2", "ATIME[IU]=0 10 20", "IQ[IU]=5 6 7", "Execute=0"});

// Appends the shortest text that reads back as value, with the sign of a zero kept, so that two
// texts are equal only for the same bits.
void AppendExact(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// Imports /data/points.txt into the editor on record, after the script's set-up, and returns the
// messages it showed, one a line, then the points as "t,r t,r ...".
std::string Import(const std::string& record, const std::string& setUp, FakeFileSystem& files) {
  contour::testing::ImportSession session(record, files);
  std::istringstream lines(session.Import(setUp, ""));
  std::string outcome;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("message", 0) == 0) {
      outcome += line + "\n";
    }
  }
  outcome += "points";
  const CQX_ArrayParameter& times = session.Dialog().m_Data.m_Time;
  const CQX_ArrayParameter& references = session.Dialog().m_Data.m_Reference;
  for (int i = 0; i < times.GetValuesCount() && i < references.GetValuesCount(); ++i) {
    outcome += ' ';
    AppendExact(outcome, times.GetValue(i));
    outcome += ',';
    AppendExact(outcome, references.GetValue(i));
  }
  return outcome;
}

struct ReadingCase {
  const char* name;
  std::string content;
  // What the import shows and keeps.
  std::string expected;
  std::string record = kTorque;
  // Script actions before the import, such as a change of unit.
  std::string setUp{};
};

class ImportReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ImportReadingTest, EverySizeOfReadGivesTheSamePoints) {
  // One read for the whole file, where every line lies whole in the chunk; one byte a read, where
  // every line is collected across reads; and sizes between that cut lines at other places.
  for (const std::size_t largestRead :
       {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
        std::size_t{8}, std::size_t{13}, std::size_t{64}}) {
    FakeFileSystem files;
    files.content = GetParam().content;
    files.largestRead = largestRead;
    EXPECT_EQ(Import(GetParam().record, GetParam().setUp, files), GetParam().expected)
        << "reads of at most " << largestRead << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportReadingTest,
    ::testing::Values(
        ReadingCase{"line_feeds", "0 5\n10 -20\n25 +30\n40 7\n", "points 0,5 10,-20 25,30 40,7"},
        ReadingCase{"carriage_returns_and_line_feeds", "0 5\r\n10 -20\r\n25 +30\r\n40 7\r\n",
                    "points 0,5 10,-20 25,30 40,7"},
        ReadingCase{"last_line_without_line_feed", "0 5\n10 6\n20 7", "points 0,5 10,6 20,7"},
        ReadingCase{"last_line_ends_in_a_carriage_return", "0 5\n10 6\n20 7\r",
                    "points 0,5 10,6 20,7"},
        ReadingCase{"byte_order_mark",
                    "\xEF\xBB\xBF"
                    "0 5\n10 6\n\xEF\xBB\xBF"
                    "20 7\n30 8\n",
                    "points 0,5 10,6 30,8"},
        // Numbers of up to 15 digits are taken as whole numbers, longer ones as any other
        // number; leading zeros make long numbers within the limits.
        ReadingCase{
            "digits_across_words",
            "0 1\n1234567 2\n12345678 -3\n123456789 00000000000004\n"
            "1234567890 -000000000000005\n1234567891 0000000000000006\n"
            "1234567892 -00000000000000007\n000000001234567893 8\n1234567894 999999999999999\n"
            "1234567895 -1000000000000000\n"
            "2147483647 2147483648\n2147483648 9\n",
            "points 0,1 1234567,2 12345678,-3 123456789,4 1234567890,-5 1234567891,6 "
            "1234567892,-7 1234567893,8 1234567894,32767 1234567895,-32768 2147483647,32767"},
        ReadingCase{"signs_and_zeros", "0 0\n007 -0\n8 +0\n9 -0008\n10 +00\n",
                    "points 0,0 7,-0 8,0 9,-8 10,0"},
        ReadingCase{"blanks_between_the_numbers", "0 0\n5\t6\n7 \t 8\n9\v10\n11\f12\n13\r14\n",
                    "points 0,0 5,6 7,8 9,10 11,12 13,14"},
        ReadingCase{"blanks_and_signs_before_the_time", "0 0\n 5 6\n\t7 8\n+9 10\n-11 12\n-0 13\n",
                    "points 0,0 5,6 7,8 9,10"},
        ReadingCase{"decimal_commas_points_and_exponents",
                    "0 0\n5,4 6\n7 8,25\n9 1.5\n10 2e1\n11 3E-1\n12. 4\n13 .5\n",
                    "points 0,0 5,6 7,8 9,2 10,20 11,0 12,4 13,1"},
        ReadingCase{"text_after_the_numbers", "0 0\n5 6 7\n8 9#x\n10 11;\n12 13,9\n14 15\t\n",
                    "points 0,0 5,6 8,9 10,11 12,14 14,15"},
        ReadingCase{"lines_without_a_point", "0 0\n# note\n\n   \nx 1\n5\n6 -\n7 - 8\n9 10\n",
                    "points 0,0 9,10"},
        ReadingCase{"times_that_do_not_rise", "0 0\n5 1\n5 2\n3 3\n6 4\n", "points 0,0 5,1 6,4"},
        ReadingCase{"null_bytes", std::string("0 0\n5 6\0 7\n8\0 9\n10 11\n", 23),
                    "points 0,0 5,6 10,11"},
        ReadingCase{"a_line_longer_than_a_chunk", "0 0\n" + std::string(70000, ' ') + "5 6\n7 8\n",
                    "points 0,0 5,6 7,8"},
        ReadingCase{"a_carriage_return_inside_a_line", "0 0\n5 6\r7 8\n9 10\n",
                    "points 0,0 5,6 9,10"},
        ReadingCase{"comma_separated", "0,5\n10,6\n20,7\n", "points 0,5 10,6 20,7"},
        ReadingCase{"semicolons_and_decimal_commas", "0;5\n10;6,5\n20;7\n", "points 0,5 10,7 20,7"},
        ReadingCase{"a_header_first", "time reference\n0 5\n10 6\n", "points 0,5 10,6"},
        ReadingCase{"tab_separated", "0\t5\n10\t6\n20 7\n", "points 0,5 10,6 20,7"},
        ReadingCase{"references_beyond_the_limits", "0 0\n5 40000\n6 -40000\n7 99999999999999\n",
                    "points 0,0 5,32767 6,-32768 7,32767", kTorque},
        ReadingCase{"times_in_milliseconds", "0 0\n1 2\n3 4\n", "points 0,0 1,2 3,4", kPosition,
                    "select " + std::to_string(IDC_TIME_UNITS) + " ms\n"},
        // References of a few decimals, the usual shape of a measured file, in a unit that keeps
        // them: plain decimals up to 15 digits are read in place, longer ones the general way,
        // and both give the nearest double. The rounding to whole internal units (2000 a turn)
        // then keeps what is already a whole unit, and the limit cuts the last.
        ReadingCase{"plain_decimals",
                    "0 0\n1 2264.305\n2 -1.45\n3 +0.0005\n4 12.\n5 1.123456789012345\n"
                    "6 1.1234567890123456\n7.25 000.001\n8 -0.000\n9 123456789012.345\n",
                    "points 0,0 1,2264.305 2,-1.45 3,5e-04 4,12 5,1.1235 6,1.1235 7,0.001 8,-0 "
                    "9,1073741.8235",
                    kPositionInTurns}),
    [](const auto& c) { return std::string(c.param.name); });

// A file of a given size whose lines all have the plain shape: two whole numbers of 15 digits
// (the longest that are read as plain), 32 bytes with the line feed.
struct LimitCase {
  const char* name;
  std::size_t bytes;
  std::string expected;
};

class ImportLimitOfPlainLinesTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ImportLimitOfPlainLinesTest, EveryByteCountsAgainstTheLimit) {
  FakeFileSystem files;
  files.content = "000000000000000 000000000000001\n";
  files.endless = true;
  files.totalBytes = GetParam().bytes;
  EXPECT_EQ(Import(kTorque, "", files), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImportLimitOfPlainLinesTest,
    ::testing::Values(LimitCase{"at_the_limit", std::size_t{256} << 20, "points 0,1"},
                      LimitCase{"one_byte_over", (std::size_t{256} << 20) + 1,
                                "message \"The file \\\"/data/points.txt\\\" is larger than the "
                                "limit of 268435456 bytes (256 MiB).\"\npoints 0,1"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
