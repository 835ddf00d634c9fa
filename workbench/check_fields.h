// The fields of the check's faults and warnings as its reports give them, named and in order.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "workbench/check.h"

namespace contour::workbench {

// A field's value: none (a fault without a point), a whole number, a number or a text.
using CheckFieldValue = std::variant<std::monostate, std::int64_t, double, std::string>;

// One named field of a fault or a warning, for the JSON of contour check and the dictionaries
// of the Python module, which give the same fields in the same order.
struct CheckField {
  const char* name;
  CheckFieldValue value;
};

// Returns the fields of a fault: point (none for a reading fault), kind and message; with a
// point also the rule it breaks; and for a step or a slope its time, reference, units, slope
// in 16.16 per unit (for a slope) and limit.
[[nodiscard]] std::vector<CheckField> FaultFields(const CheckReport& report,
                                                  const CheckFault& fault);

// Returns the fields of a warning: point, kind ("time" or "reference"), given and used.
[[nodiscard]] std::vector<CheckField> WarningFields(const CheckWarning& warning);

}  // namespace contour::workbench
