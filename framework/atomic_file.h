#pragma once

#include <string>
#include <string_view>

#include "framework/export.h"

// Writes data to path whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over path. An existing file keeps its
// permissions. Returns an empty string on success, else a message that names the path and
// the cause; on failure path is left as it was.
FRAMEWORK_API std::string WriteFileAtomically(const std::string& path, std::string_view data);

// Reads the whole file at path into data. Returns an empty string on success, else a message
// that names the path and the cause.
FRAMEWORK_API std::string ReadWholeFile(const std::string& path, std::string& data);
