#pragma once

#include <cstdint>

// Returns whether a time in internal units truncates to a signed 32-bit whole number of units.
bool TimeFits(double value);
// Truncates a time in internal units toward zero to whole time units. A time that does not fit
// (see TimeFits) gives the nearest signed 32-bit limit, and NaN gives 0.
std::int32_t TimeToUnits(double value);

// Returns whether ReferenceToFixed can hold the reference: with the fixed-point rule the nearest
// 16.16 value must fit a signed 32-bit integer; with the whole-number rule the whole part must
// lie strictly between -2^47 and 2^47.
bool ReferenceFits(double value, bool fixed);
// Converts a reference in internal units to signed 16.16 fixed point. The fixed-point rule
// (fixed set, the drive's type 7) takes the nearest 16.16 value, halves upward; the whole-number
// rule drops the fraction toward zero first. A reference that does not fit (see ReferenceFits)
// gives the nearest value that does, and NaN gives 0.
std::int64_t ReferenceToFixed(double value, bool fixed);
