// The reading of a measured trace from CSV text, by import's CSV rules, into compare's samples.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/csv_reader.h"
#include "workbench/compare.h"
#include "workbench/import.h"

class CQX_Setup;

namespace contour::workbench {

// How a trace is read: the CSV options, and the units of its columns (empty: the header's unit
// where it names one, else the variables' default units) for the contouring type's variables.
struct TraceOptions {
  int type = 0;
  CsvOptions csv;
  std::string timeUnit;
  std::string referenceUnit;
};

// A trace read, or the lines that were refused (line 0: the file as a whole).
struct TraceReading {
  Trace trace;
  std::vector<ImportMessage> faults;

  [[nodiscard]] bool ok() const { return faults.empty(); }
};

// Reads a trace from CSV text as import reads a file (a header, the delimiter and the decimal
// comma detected or given), with the times and values in the units given, or named by the
// header, or the variables' defaults; every line that is not a sample, and a time that goes
// back, is refused with its line.
[[nodiscard]] TraceReading ReadTrace(CQX_Setup& setup, std::string_view text,
                                     const TraceOptions& options);

// Makes a trace of samples already in memory (times and values in the units named, empty for the
// defaults), with the refusals ReadTrace gives for its units and times, each about a sample's
// index rather than a line.
[[nodiscard]] TraceReading TraceOfSamples(CQX_Setup& setup, int type, const double* times,
                                          const double* values, std::size_t count,
                                          const std::string& timeUnit,
                                          const std::string& referenceUnit);

}  // namespace contour::workbench
