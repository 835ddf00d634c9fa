// The point lists and parameter texts that the benchmarks translate and edit.
#pragma once

#include <cstddef>
#include <optional>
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

// The kinds of point list that the translation benchmarks cover, each a Position contouring in
// internal units that passes the point check at every size up to kMaxShapedPoints.
enum class PointShape {
  // The lengths and slopes of MakePointsText, at an eighth of its lengths and changes so that
  // ten million points stay within the time range: increments of a few whole digits, half of
  // the segments with a closing step.
  kSmall,
  // Segments of 2 to 17 units whose slope comes close to the limit of the segment rule, so
  // that increments have up to five whole digits and every segment needs a closing step.
  kLarge,
  // Short segments of 1 to 64 units with, every 256th, a long one of 1024 to 65535 units and a
  // change that the length does not divide.
  kLong,
};

// The largest point list that MakeShapedPointsText builds.
constexpr std::size_t kMaxShapedPoints = 10000000;

// Returns the shape called name ("small", "large" or "long"), or nothing for another name.
std::optional<PointShape> ShapeNamed(std::string_view name);
// Returns the name of a shape, as ShapeNamed reads it.
const char* ShapeName(PointShape shape);

// Builds the parameter text of count points (2 to kMaxShapedPoints) of the given shape, in the
// layout of MakePointsText: "Type=0", "StartPoint=0", the ATIME and TPOS entries in IU and
// "Execute=0", lines ending in CR LF. The same shape and count always give the same text.
std::string MakeShapedPointsText(PointShape shape, std::size_t count);
