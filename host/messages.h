// The host's message strings by id.
#pragma once

#include "framework/cstring.h"
#include "host/export.h"

// The host's message for a parameter entry at fault; one "%s" stands for the entry's key.
constexpr unsigned IDS_BAD_PARAMETER = 20048;

namespace contour {

// Returns the host's message text with that number; empty for a number it does not know.
[[nodiscard]] HOST_API CString LoadHostString(unsigned id);

// Returns the host's message with its one "%s" replaced by argument. The argument is inserted
// as text, never read as a format.
[[nodiscard]] HOST_API CString FormatHostMessage(unsigned id, const char* argument);

}  // namespace contour
