// Reading trajectories from CSV files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace contour {

// What separates the fields of a line: one comma, semicolon or tab, or a run of spaces and tabs.
enum class Delimiter { kAuto, kComma, kSemicolon, kTab, kSpace };

// How a file writes its numbers: the delimiter and whether a comma is the decimal mark.
struct CsvDialect {
  Delimiter delimiter = Delimiter::kComma;
  bool decimalComma = false;
};

// The most columns a line may have before the two that are read: column numbers go to 64.
inline constexpr std::size_t kMostCsvColumns = 64;

// What a caller asks of the reading; kAuto and a decimalComma of -1 are detected from the first
// line of numbers. Columns count from 0.
struct CsvOptions {
  Delimiter delimiter = Delimiter::kAuto;
  int decimalComma = -1;
  std::size_t timeColumn = 0;
  std::size_t referenceColumn = 1;
};

// What one line holds.
enum class CsvLine { kPoint, kEmpty, kBad };

// One point of a file, with its 1-based line number.
struct CsvRow {
  std::size_t line = 0;
  double time = 0;
  double reference = 0;
};

// A line after the header that is not a point, and why.
struct CsvBadLine {
  std::size_t line = 0;
  std::string cause;
};

// The points of a file, its dialect and what was left out.
struct CsvTable {
  CsvDialect dialect;
  // Leading lines that are not numbers, taken as the header.
  std::size_t headerLines = 0;
  // The last of the header lines as the file gives it, without its line end (and without a
  // byte-order mark); empty without a header. It names the columns, and maybe their units.
  std::string header;
  // Every line of the file, empty ones included.
  std::size_t linesRead = 0;
  std::vector<CsvRow> rows;
  std::vector<CsvBadLine> bad;
  // Set when the file holds no line of numbers at all.
  std::string error;
};

// Returns the name of a delimiter as the options write it (",", ";", "tab", "space", "auto").
[[nodiscard]] const char* DelimiterName(Delimiter delimiter);

// Reads a delimiter's name as DelimiterName writes it; false when it names none.
[[nodiscard]] bool DelimiterFromName(std::string_view name, Delimiter& delimiter);

// Finds the dialect in which a line is a line of numbers with at least columns fields: a tab,
// then a semicolon, then a comma, then spaces. A comma is a decimal mark wherever it is not the
// delimiter. Returns false when no dialect reads the line.
[[nodiscard]] bool DetectDialect(std::string_view line, std::size_t columns, CsvDialect& dialect);

// Reads one field as the reader reads every number: a finite decimal with an optional sign,
// point and exponent ("-12.5", "+3", "2e-3"), at most 64 characters, nothing before or after it;
// with decimalComma a comma stands for the point. The command line reads its numeric options
// with it too, so that they take exactly the numbers a file may hold.
[[nodiscard]] bool ReadCsvNumber(std::string_view field, bool decimalComma, double& value);

// Reads the two columns of one line (without its line end) under a dialect. A field may be in
// double quotes and have spaces around it; numbers are finite decimals. On kBad, cause (when
// given) says why.
[[nodiscard]] CsvLine ReadCsvLine(std::string_view line, const CsvDialect& dialect,
                                  std::size_t timeColumn, std::size_t referenceColumn, double& time,
                                  double& reference, std::string* cause);

// Splits a line into its fields under a delimiter as the numbers of a line are split: each field
// trimmed and without its quotes, a delimiter inside quotes part of its field. For the header.
[[nodiscard]] std::vector<std::string> SplitCsvFields(std::string_view line, Delimiter delimiter);

// Returns field column (from 0) of a line without its line end under a dialect, trimmed and
// without its quotes, as the reading splits a line; empty when the line has fewer fields. A
// header's names are read this way.
[[nodiscard]] std::string CsvField(std::string_view line, const CsvDialect& dialect,
                                   std::size_t column);

// Reads a whole file: a UTF-8 byte-order mark is ignored, lines end in LF or CR LF, leading
// lines that are not numbers are the header, and the dialect is that of the options or the one
// detected from the first line of numbers.
[[nodiscard]] CsvTable ReadCsv(std::string_view text, const CsvOptions& options);

}  // namespace contour
