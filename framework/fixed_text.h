#pragma once

#include <cstdint>
#include <string>

#include "framework/export.h"

// Appends a signed 16.16 fixed-point value (v / 65536) with exactly five decimals, like
// printf's "%.5f", except that a value exactly halfway between two five-decimal numbers is
// rounded away from zero. The arithmetic is exact and integer-only.
FRAMEWORK_API void AppendFixed5(std::string& out, std::int64_t value);

// Appends a signed decimal integer.
FRAMEWORK_API void AppendInteger(std::string& out, std::int64_t value);

// Appends a double in the shortest form that reads back to the same value.
FRAMEWORK_API void AppendShortest(std::string& out, double value);
