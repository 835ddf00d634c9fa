// Scanning a number as "%lf" reads one.
#pragma once

#include "framework/export.h"

namespace contour {

// Scans a number the way "%lf" reads one: white space first is skipped; then an optional sign,
// digits with an optional decimal point (at least one digit), and an optional exponent. Returns
// the position after the number, or null when no number starts there. A number beyond the
// doubles gives an infinity of its sign, one below them 0.
[[nodiscard]] FRAMEWORK_API const char* ScanNumber(const char* text, double& value);

}  // namespace contour
