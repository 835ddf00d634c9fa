// The memory that the process may still take under the limits it was started with.
#pragma once

#include <cstddef>
#include <optional>

#include "framework/export.h"

namespace contour {

// Returns how many more bytes the process may map under its limit on its address space
// (ulimit -v) and on its data (ulimit -d), whichever leaves less, or nothing when neither limit
// is set. A library that does not survive a lack of memory (Qt, fontconfig) is loaded only with
// the room it needs.
[[nodiscard]] FRAMEWORK_API std::optional<std::size_t> MemoryLeftUnderLimits();

}  // namespace contour
