// Translation with a chosen segment rule, in the host program itself.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/commands.h"

namespace contour {

// Adds --rule RULE (default or two-rate) to a command.
void AddRuleOption(CLI::App& command, std::string& rule);

// Translates the motion in inputPath ("-" for standard input) with the segment rule named rule,
// through the module's own reading, point check and code lines, linked into the program; writes
// the code to outputPath or to standard output.
int RunTranslateByRule(const CommonOptions& options, const std::string& rule,
                       const std::string& inputPath, const std::string& outputPath);

}  // namespace contour
