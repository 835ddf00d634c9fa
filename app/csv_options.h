// The command-line options of a CSV file's reading, shared by import and compare.
#pragma once

#include <string>

#include "framework/csv_reader.h"

namespace contour::app {

// Reads --columns (two 1-based column numbers "I,J"), --delimiter and --decimal-comma into the
// reading's options. Returns EXIT_DONE, or EXIT_USAGE after the usage error has been reported.
[[nodiscard]] int ParseCsvOptions(const std::string& columns, const std::string& delimiter,
                                  bool decimalComma, CsvOptions& options);

}  // namespace contour::app
