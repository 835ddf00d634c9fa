// The repair of a record's point list in place: long steps split, points in one time unit merged.
#pragma once

#include <cstddef>
#include <string>

#include "model/internal_data.h"

namespace contour::workbench {

// What a record's repair did, or why it could not be done.
struct RecordRepair {
  // What cannot be repaired, one line a fault naming its point, without a line end at the end;
  // empty when the record was repaired.
  std::string faults;
  // The index of the first point at fault.
  std::size_t point = 0;
  // The repairs made, one line each, and the count of points written of those read.
  std::string report;

  [[nodiscard]] bool ok() const { return faults.empty(); }
};

// Splits the record's long steps and merges its points in one time unit, so that it passes the
// point check: the original values are kept where a point is kept, and an inserted point takes
// values of the file's units that convert exactly to it. When something cannot be repaired the
// record is left as it was.
[[nodiscard]] RecordRepair RepairRecord(CInternalData& data);

}  // namespace contour::workbench
