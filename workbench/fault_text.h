// The check's faults in words, in the motion's units, as the check command prints them.
#pragma once

#include <string>

#include "workbench/check.h"

namespace contour::workbench {

// Returns a double to ten significant digits, for reports read by people: a value converted to
// a physical unit carries noise in its last digits (33.300000000000004 deg) that says nothing.
[[nodiscard]] std::string Readable(double value);

// Returns the description of a fault in the motion's units, without the file's name: the step
// or the slope with its point's time and reference and the limit it breaks.
[[nodiscard]] std::string DescribeFault(const CheckReport& report, const CheckFault& fault);

}  // namespace contour::workbench
