#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The largest point list that MakePointsText builds: longer lists could run past the largest
// time that ATIME holds.
constexpr std::size_t kMaxGeneratedPoints = 1000000;

// Builds the parameter text of a Position contouring with count points (2 to
// kMaxGeneratedPoints) in internal units, lines ending in CR LF. The list passes the point
// check. Segment lengths and slopes vary; about half of the segments are powers of two long and
// divide exactly, the other half have an odd length and a change that the length does not
// divide, so they need a closing step. The same count always gives the same text.
std::string MakePointsText(std::size_t count);

// Returns the parameter text of count points, built once per count and kept for the run.
const std::string& PointsText(std::size_t count);

// Returns the value text of the entry that begins with key, up to the end of its line.
std::string_view EntryValues(std::string_view text, std::string_view key);
