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
  // Whether the columns were chosen; without a choice, a first column that the header marks as
  // a row index (as pandas writes one) is skipped.
  bool columnsGiven = false;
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
  // Whether each unit was taken from the header (such as "time [s]") rather than given or the
  // default.
  bool timeUnitFromHeader = false;
  bool referenceUnitFromHeader = false;
  // The column, counted from 1, that was skipped as a row index; 0 for none.
  std::size_t indexColumn = 0;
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
// module's own record. The units not given are taken from the header where it names them
// ("time [s]", "position (deg)", "time_s": HeaderUnit, as compare takes them), and a unit in
// brackets that the variable lacks is refused; a first column that the header leaves without a name
// (or names "Unnamed: 0"), as pandas writes a row index, is skipped when the columns were not
// chosen, and refused when they choose it. Each value passes through the clamp-and-round rule
// after a test against its variable's limits (a value beyond them is refused, not cut); times
// that round to the same unit or go backward are refused, as is a first sample that is not the
// start without relative, once, and under skipBad too.
[[nodiscard]] ImportResult ImportCsv(CQX_Setup& setup, std::string_view text,
                                     const ImportOptions& options);

}  // namespace contour::workbench
