// The command-line options of a CSV file's reading, shared by import and compare.
#pragma once

#include <string>

#include "framework/csv_reader.h"

namespace CLI {
class App;
}  // namespace CLI

namespace contour::app {

// Declares --delimiter and --decimal-comma on command, so that every command reading a CSV file
// offers them in the same words.
void AddCsvFormatOptions(CLI::App& command, std::string& delimiter, bool& decimalComma);

// Reads --columns (two 1-based column numbers "I,J"), --delimiter and --decimal-comma into the
// reading's options. Returns EXIT_DONE, or EXIT_USAGE after the usage error has been reported.
[[nodiscard]] int ParseCsvOptions(const std::string& columns, const std::string& delimiter,
                                  bool decimalComma, CsvOptions& options);

}  // namespace contour::app
