// Reading a module's resources from its file without loading it.
#pragma once

#include <string>
#include <string_view>

namespace contour {

// Reading a module's resources from its file, without loading the module: each resource is
// the contents of the ELF section ".qxres." followed by its name.

// Reads resource name from the module file at modulePath into bytes. Returns true on success;
// otherwise returns false and sets error to a message naming the module file and the cause,
// such as a missing file, a file that is not a 64-bit little-endian ELF file, a truncated or
// malformed file, or a module without that resource.
[[nodiscard]] bool ReadModuleResource(const std::string& modulePath, const std::string& name,
                                      std::string& bytes, std::string& error);

// Finds the FileVersion entry of a version block (one "Key=Value" per line) and stores its
// value in fileVersion. Returns true on success; otherwise returns false and sets error to the
// cause: no entry, an empty value, or more than one entry.
[[nodiscard]] bool ParseVersionBlock(std::string_view text, std::string& fileVersion,
                                     std::string& error);

}  // namespace contour
