// The manual page of the host program, written from its own commands.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace contour::app {

// Returns the manual page of program in roff (man(7)): NAME, SYNOPSIS, DESCRIPTION, OPTIONS, a
// section for each command (a command of commands included) with its options, example and exit
// statuses as its help gives them, EXIT STATUS, ENVIRONMENT, FILES, EXAMPLES and SEE ALSO.
// version names the program and its version ("contour 1.0.0.1").
[[nodiscard]] std::string ManPage(const CLI::App& program, const std::string& version);

}  // namespace contour::app
