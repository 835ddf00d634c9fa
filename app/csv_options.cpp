// The command-line options of a CSV file's reading.
#include "app/csv_options.h"

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/report.h"

namespace contour::app {

namespace {

// Reads "I,J", two 1-based column numbers, into 0-based columns.
bool ParseColumns(const std::string& text, std::size_t& first, std::size_t& second) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    return false;
  }
  auto column = [](const std::string& part, std::size_t& value) {
    if (part.empty() || part.size() > 2 ||
        part.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    const int number = std::stoi(part);
    if (number < 1 || static_cast<std::size_t>(number) > kMostCsvColumns) {
      return false;
    }
    value = static_cast<std::size_t>(number - 1);
    return true;
  };
  return column(text.substr(0, comma), first) && column(text.substr(comma + 1), second) &&
         first != second;
}

}  // namespace

void AddCsvFormatOptions(CLI::App& command, std::string& delimiter, bool& decimalComma) {
  command
      .add_option("--delimiter", delimiter,
                  "The field delimiter: , ; tab space or auto (default: auto, from the first "
                  "line of numbers)")
      ->type_name("DELIMITER");
  command.add_flag("--decimal-comma", decimalComma,
                   "Read a comma as the decimal mark (default: so where the delimiter is not a "
                   "comma)");
}

int ParseCsvOptions(const std::string& columns, const std::string& delimiter, bool decimalComma,
                    CsvOptions& options) {
  if (!ParseColumns(columns, options.timeColumn, options.referenceColumn)) {
    return ReportError(EXIT_USAGE, OptionWithText("--columns", columns),
                       "not two different column numbers from 1 to 64, such as 1,2");
  }
  if (!DelimiterFromName(delimiter, options.delimiter)) {
    return ReportError(EXIT_USAGE, OptionWithText("--delimiter", delimiter),
                       "not one of , ; tab space auto");
  }
  if (decimalComma) {
    if (options.delimiter == Delimiter::kComma) {
      return ReportError(EXIT_USAGE, "", "--decimal-comma cannot go with the delimiter ','");
    }
    options.decimalComma = 1;
  }
  return EXIT_DONE;
}

}  // namespace contour::app
