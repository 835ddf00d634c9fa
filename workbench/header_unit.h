// The units that the names of a CSV file's header give its columns, for import and compare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/variable.h"

namespace contour::workbench {

// Returns the names of a variable's units, as HeaderUnit takes them.
[[nodiscard]] std::vector<std::string> UnitNames(const CQX_Variable& variable);

// Returns the unit that a header's column name gives among units ("time [ms]", "time (ms)",
// "time_ms", "time ms" or "ms"), empty when it gives none of them.
[[nodiscard]] std::string HeaderUnit(std::string_view name, const std::vector<std::string>& units);

// Returns what a header's column name holds in brackets or parentheses at its end ("min" of
// "time [min]"): the unit that the file's writer meant, one of the variable's or not; empty when
// the name ends in neither.
[[nodiscard]] std::string BracketedUnit(std::string_view name);

}  // namespace contour::workbench
