// The names of the contouring types: as options take them and as reports print them.
#pragma once

#include <string>
#include <string_view>

#include "workbench/replay.h"

namespace contour::workbench {

// Returns the name of a contouring type as the reports give it ("Position", "Speed", "Torque",
// "Voltage"), "unknown" for another value.
[[nodiscard]] const char* ContouringTypeName(int type);

// Returns the name of a contouring type as options and arguments take it ("position", "speed",
// "torque", "voltage"), "unknown" for another value.
[[nodiscard]] const char* ContouringTypeKey(int type);

// Reads a type's key as ContouringTypeKey writes it into type; false when it names none.
[[nodiscard]] bool ContouringTypeFromKey(std::string_view key, int& type);

// Returns the contouring type that a MODE line's mode drives, -1 (CONTOURING_NONE) for none.
[[nodiscard]] int ContouringTypeOfMode(ReplayMode mode);

// Returns why code that drives the mode cannot be replayed against a motion of the type, as
// "the code drives Speed contouring, the motion is Position" ("no contouring" for code without
// a MODE line); empty when the mode is the motion's.
[[nodiscard]] std::string ModeMismatch(ReplayMode mode, int type);

}  // namespace contour::workbench
