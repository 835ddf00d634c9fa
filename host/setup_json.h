// The reading of setup files' JSON, shared by the setup and its checks.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/export.h"

namespace contour {

// The deepest nesting of arrays and objects that a setup file may have; setup files need three.
inline constexpr int kMaxSetupNesting = 16;

// Reads the JSON text of a setup file into a value. Refuses, by throwing CSetupError with a
// message that names the file and the place: a syntax error or a number beyond the doubles (by
// line and column), nesting deeper than kMaxSetupNesting (by line and column), and a key that
// an object repeats (by its path of keys).
HOST_API nlohmann::json ReadSetupJson(std::string_view text, const std::string& file);

// Returns a value of a setup file as a message shows it: compact JSON, cut after a few dozen
// bytes, and never built whole however large the value is.
HOST_API std::string ShownJson(const nlohmann::json& value);

}  // namespace contour
