// Tests of the CSV reader: each dialect read from a small file, the header, the bad lines with
// their numbers, and the detection that the editor's import shares.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/csv_reader.h"
#include "tests/support/random_run.h"

namespace contour {
namespace {

// A file, the options it is read with, and what must come out.
struct Dialect {
  const char* name;
  std::string text;
  CsvOptions options;
  Delimiter delimiter;
  bool decimalComma;
  std::size_t headerLines;
  std::vector<std::pair<double, double>> points;
  std::vector<std::size_t> badLines;
};

CsvOptions Auto() {
  return {};
}

CsvOptions Columns(std::size_t time, std::size_t reference) {
  CsvOptions options;
  options.timeColumn = time;
  options.referenceColumn = reference;
  return options;
}

CsvOptions Given(Delimiter delimiter, int decimalComma) {
  CsvOptions options;
  options.delimiter = delimiter;
  options.decimalComma = decimalComma;
  return options;
}

class CsvDialects : public ::testing::TestWithParam<Dialect> {};

TEST_P(CsvDialects, ReadsThePointsAndNamesTheBadLines) {
  const Dialect& c = GetParam();
  const CsvTable table = ReadCsv(c.text, c.options);
  EXPECT_EQ(table.error, "");
  EXPECT_EQ(table.dialect.delimiter, c.delimiter);
  EXPECT_EQ(table.dialect.decimalComma, c.decimalComma);
  EXPECT_EQ(table.headerLines, c.headerLines);
  std::vector<std::pair<double, double>> points;
  for (const CsvRow& row : table.rows) {
    points.emplace_back(row.time, row.reference);
  }
  EXPECT_EQ(points, c.points);
  std::vector<std::size_t> bad;
  for (const CsvBadLine& line : table.bad) {
    bad.push_back(line.line);
  }
  EXPECT_EQ(bad, c.badLines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvDialects,
    ::testing::Values(
        Dialect{"CommaWithHeader",
                "time_s,position_deg\n0,0\n0.001,1.5\n0.002,360\n",
                Auto(),
                Delimiter::kComma,
                false,
                1,
                {{0, 0}, {0.001, 1.5}, {0.002, 360}},
                {}},
        Dialect{"SemicolonWithDecimalComma",
                // The first line of numbers has no comma; the later ones are still read.
                "Zeit;Position\r\n0;0\r\n0,5;-1,25\r\n",
                Auto(),
                Delimiter::kSemicolon,
                true,
                1,
                {{0, 0}, {0.5, -1.25}},
                {}},
        Dialect{"Tab", "0\t1\n2\t3.5\n", Auto(), Delimiter::kTab, true, 0, {{0, 1}, {2, 3.5}}, {}},
        Dialect{"Spaces",
                "  0   1\n 2 \t 3e2  \n",
                Auto(),
                Delimiter::kSpace,
                true,
                0,
                {{0, 1}, {2, 300}},
                {}},
        Dialect{"SpacesWithDecimalComma",
                "0 0,5\n1 1,5\n",
                Auto(),
                Delimiter::kSpace,
                true,
                0,
                {{0, 0.5}, {1, 1.5}},
                {}},
        Dialect{"Quoted",
                "\"t\",\"x\"\n\"0\",\"1.5\"\n \"2\" , 3 \n",
                Auto(),
                Delimiter::kComma,
                false,
                1,
                {{0, 1.5}, {2, 3}},
                {}},
        Dialect{"QuotedDecimalCommaUnderSemicolon",
                "\"0\";\"1,5\"\n",
                Auto(),
                Delimiter::kSemicolon,
                true,
                0,
                {{0, 1.5}},
                {}},
        Dialect{"ByteOrderMarkAndCrLf",
                "\xEF\xBB\xBFtime,ref\r\n0,1\r\n1,2\r\n",
                Auto(),
                Delimiter::kComma,
                false,
                1,
                {{0, 1}, {1, 2}},
                {}},
        Dialect{"SeveralHeaderLinesAndEmptyLines",
                "# exported\n\nsample,time,pos\n1,0,0\n\n2,1,5\n",
                Columns(1, 2),
                Delimiter::kComma,
                false,
                2,
                {{0, 0}, {1, 5}},
                {}},
        Dialect{"ColumnsSwapped",
                "7,1\n8,2\n",
                Columns(1, 0),
                Delimiter::kComma,
                false,
                0,
                {{1, 7}, {2, 8}},
                {}},
        Dialect{"BadLinesAfterTheHeaderKeepTheirNumbers",
                "t,x\n0,0\n1,abc\n2\n3,3\n4,inf\n5,\"5\"x\n",
                Auto(),
                Delimiter::kComma,
                false,
                1,
                {{0, 0}, {3, 3}},
                {3, 4, 6, 7}},
        Dialect{"GivenDelimiterAndDecimalComma",
                "0;0,5\n1;1\n",
                Given(Delimiter::kSemicolon, 1),
                Delimiter::kSemicolon,
                true,
                0,
                {{0, 0.5}, {1, 1}},
                {}},
        // A decimal comma turned off makes a comma a fault even where it is not the delimiter.
        Dialect{"GivenPointUnderSemicolon",
                "t;x\n0;1.5\n1;1,5\n",
                Given(Delimiter::kSemicolon, 0),
                Delimiter::kSemicolon,
                false,
                1,
                {{0, 1.5}},
                {3}}),
    [](const ::testing::TestParamInfo<Dialect>& c) { return std::string(c.param.name); });

TEST(CsvReader, AFileWithoutNumbersIsAnError) {
  const CsvTable table = ReadCsv("time,position\nnone,here\n", {});
  EXPECT_EQ(table.error, "no line holds 2 numbers");
  EXPECT_EQ(table.linesRead, 2U);
}

TEST(CsvReader, BadLineCausesNameTheFieldAndColumn) {
  const CsvDialect comma{Delimiter::kComma, false};
  double t = 0;
  double r = 0;
  std::string cause;
  EXPECT_EQ(ReadCsvLine("1,x", comma, 0, 1, t, r, &cause), CsvLine::kBad);
  EXPECT_EQ(cause, "the reference \"x\" in column 2 is not a number");
  EXPECT_EQ(ReadCsvLine("1;2", comma, 0, 1, t, r, &cause), CsvLine::kBad);
  EXPECT_EQ(cause, "expected at least 2 fields separated by ',', found 1");
  EXPECT_EQ(ReadCsvLine("1,5", {Delimiter::kSpace, true}, 0, 1, t, r, &cause), CsvLine::kBad);
  EXPECT_EQ(cause, "expected at least 2 fields separated by spaces, found 1");
  EXPECT_EQ(ReadCsvLine("  ", comma, 0, 1, t, r, &cause), CsvLine::kEmpty);
  // A field is quoted as an excerpt: control bytes escaped, a long one cut.
  EXPECT_EQ(ReadCsvLine("\x1d\x7f,2", comma, 0, 1, t, r, &cause), CsvLine::kBad);
  EXPECT_EQ(cause, "the time \"\\x1d\\x7f\" in column 1 is not a number");
  EXPECT_EQ(ReadCsvLine("1," + std::string(100, 'y'), comma, 0, 1, t, r, &cause), CsvLine::kBad);
  EXPECT_EQ(cause, "the reference \"" + std::string(40, 'y') + "...\" in column 2 is not a number");
}

// A comma between two numbers is a delimiter, never a decimal mark: "0,5" is two fields.
TEST(CsvReader, DetectionNeverTakesTheDelimiterForADecimalMark) {
  CsvDialect dialect;
  ASSERT_TRUE(DetectDialect("0,5", 2, dialect));
  EXPECT_EQ(dialect.delimiter, Delimiter::kComma);
  EXPECT_FALSE(dialect.decimalComma);
  ASSERT_TRUE(DetectDialect("1,5;2,5", 2, dialect));
  EXPECT_EQ(dialect.delimiter, Delimiter::kSemicolon);
  EXPECT_TRUE(dialect.decimalComma);
  EXPECT_FALSE(DetectDialect("time,position", 2, dialect));
  EXPECT_FALSE(DetectDialect("1.5", 2, dialect));
}

}  // namespace
}  // namespace contour

namespace contour {
namespace {

// Returns a field of a seeded mix of the shapes a measured file holds and those it should not:
// plain decimals, signs, exponents, quotes, blanks, long and bad numbers.
std::string Field(std::mt19937& random) {
  static const char* const kFields[] = {"0",
                                        "12",
                                        "-3",
                                        "2264.305",
                                        "-0.001",
                                        "7.",
                                        "+5",
                                        "1e3",
                                        "2.5E-2",
                                        " 4 ",
                                        "\"6\"",
                                        ".5",
                                        "x",
                                        "",
                                        "1.5.2",
                                        "123456789012345",
                                        "1234567890123456",
                                        "-0.000",
                                        "99999.999",
                                        "1,5",
                                        "inf",
                                        "0x10"};
  return kFields[random() % (sizeof kFields / sizeof kFields[0])];
}

// The plain reading of the first two columns gives what the general reading of one line gives
// (ReadCsvLine, which the plain one passes by), for every line of files of mixed shapes: the
// same points, bit for bit, and the same lines refused.
TEST(CsvReader, PlainLinesReadAsTheGeneralReadingReadsThem) {
  const testing::RandomRun run = testing::ReadRandomRunFromEnvironment({200, 29});
  std::mt19937 random(static_cast<std::mt19937::result_type>(run.seed));
  for (const char separator : {',', ';', '\t'}) {
    for (long file = 0; file < run.count; ++file) {
      std::string text = std::string("1") + separator + "2\n";
      for (int line = 0; line < 40; ++line) {
        text += Field(random) + separator + Field(random);
        text += random() % 4 == 0 ? std::string(1, separator) + "extra" : "";
        text += random() % 5 == 0 ? "\r\n" : "\n";
      }
      CsvOptions options;
      options.delimiter = separator == ','   ? Delimiter::kComma
                          : separator == ';' ? Delimiter::kSemicolon
                                             : Delimiter::kTab;
      const CsvTable table = ReadCsv(text, options);
      std::vector<CsvRow> rows;
      std::vector<std::size_t> bad;
      std::size_t number = 0;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        std::string_view content(text.data() + at, end - at);
        at = end + 1;
        ++number;
        if (!content.empty() && content.back() == '\r') {
          content.remove_suffix(1);
        }
        CsvRow row;
        row.line = number;
        switch (ReadCsvLine(content, table.dialect, 0, 1, row.time, row.reference, nullptr)) {
          case CsvLine::kPoint:
            rows.push_back(row);
            break;
          case CsvLine::kBad:
            bad.push_back(number);
            break;
          case CsvLine::kEmpty:
            break;
        }
      }
      ASSERT_EQ(table.rows.size(), rows.size()) << text;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(table.rows[i].line, rows[i].line);
        ASSERT_EQ(std::memcmp(&table.rows[i].time, &rows[i].time, sizeof(double)), 0)
            << "line " << rows[i].line << " of\n"
            << text;
        ASSERT_EQ(std::memcmp(&table.rows[i].reference, &rows[i].reference, sizeof(double)), 0)
            << "line " << rows[i].line << " of\n"
            << text;
      }
      ASSERT_EQ(table.bad.size(), bad.size()) << text;
      for (std::size_t i = 0; i < bad.size(); ++i) {
        ASSERT_EQ(table.bad[i].line, bad[i]);
      }
    }
  }
}

}  // namespace
}  // namespace contour
