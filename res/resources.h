// The module's file resources: the icon and the version block.
#pragma once

#include <string_view>

namespace contour {

// The module's file resources. The host reads them straight from the module file, each from
// its own section named ".qxres." followed by the resource name, without loading the module;
// these accessors give the module itself, and tests, the same bytes.

// The name of the module icon resource: a 16 by 16, 16-colour BMP file image.
inline constexpr std::string_view kModuleIconResource = "MODULEICON";

// The name of the version block resource: UTF-8 text, one "Key=Value" line each, LF endings.
inline constexpr std::string_view kVersionResource = "VERSION";

// The bytes of the module icon, a complete BMP file.
std::string_view ModuleIconBytes();

// The text of the version block, without a terminating NUL.
std::string_view VersionBlockText();

}  // namespace contour
