// The import of a CSV trajectory into parameter text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/csv_reader.h"

class CQX_Setup;

namespace contour::workbench {

// What the import is asked to make: the contouring type, the units the file's columns are in
// (empty for the variables' default units), the reading of the file and the motion's options.
struct ImportOptions {
  int type = 0;
  std::string timeUnit;
  std::string referenceUnit;
  CsvOptions csv;
  // Leave bad lines out with a warning instead of refusing the file.
  bool skipBad = false;
  // Start the motion from the first sample: subtract its time, and its reference where the
  // type's points are relative.
  bool relative = false;
  int startPoint = 0;
  int execute = 0;
};

// A refusal or a warning about one line of the file (line 0: about the file as a whole).
struct ImportMessage {
  std::size_t line = 0;
  std::string text;
};

// The outcome of an import: the parameter text when nothing was refused, and what to report.
struct ImportResult {
  // Refusals; when there is one, parameters is empty.
  std::vector<ImportMessage> faults;
  // Lines left out under skipBad, and notes such as what relative subtracted.
  std::vector<ImportMessage> warnings;
  std::string parameters;
  CsvDialect dialect;
  std::string timeUnit;
  std::string referenceUnit;
  std::size_t points = 0;
  std::size_t linesRead = 0;
  std::size_t headerLines = 0;
  std::size_t skipped = 0;
  // The largest change that rounding made to a time and to a reference, in the file's units.
  double largestTimeChange = 0;
  double largestReferenceChange = 0;

  [[nodiscard]] bool ok() const { return faults.empty(); }
};

// Turns CSV text into the parameter text of a contouring motion for the setup, written by the
// module's own record. Each value passes through the clamp-and-round rule after a test against
// its variable's limits (a value beyond them is refused, not cut); times that round to the same
// unit or go backward are refused, as is a first point that is not the start without relative.
[[nodiscard]] ImportResult ImportCsv(CQX_Setup& setup, std::string_view text,
                                     const ImportOptions& options);

}  // namespace contour::workbench
