// Whole-or-nothing writes of files, and the rule for what a write may replace.
#pragma once

#include <string>
#include <string_view>

#include "framework/export.h"

namespace contour {

// Writes data to path whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over path. A symbolic link is followed and
// its target replaced, so the link stays a link; an existing file keeps its permissions, and its
// owner and group where the process may set them. A path that exists and is not a regular file
// is refused. Returns an empty string on success, else a message that names the path and the
// cause; on failure path is left as it was.
[[nodiscard]] FRAMEWORK_API std::string WriteFileAtomically(const std::string& path,
                                                            std::string_view data);

// Returns the message with which WriteFileAtomically would refuse path because of what is there
// (a device, a FIFO, a folder, a loop of links), or an empty string when it may be written.
[[nodiscard]] FRAMEWORK_API std::string CheckReplaceable(const std::string& path);

}  // namespace contour
