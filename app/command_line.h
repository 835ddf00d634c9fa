// The conventions that every command of the host program shares: help, version, usage errors.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "app/commands.h"

namespace contour {

// Makes app the host program's top level: argument names instead of types in help, commands
// listed as commands, --version, and the command "help [COMMAND]".
void SetUpCommandLine(CLI::App& app);

// Adds a command with its one-line description; its help ends with an example of its use and
// what its exit codes mean, one per line.
CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description,
                     const std::string& example, const std::string& exitCodes);

// Adds --setup SETUP and --module MODULE to a command.
void AddCommonOptions(CLI::App& command, CommonOptions& options);

// Adds a positional argument shown in help by its name alone, e.g. FILE.
CLI::Option* AddArgument(CLI::App& command, const std::string& name, std::string& value,
                         const std::string& description);

// Adds "-o,--output OUT" and the required argument MOTION to a command that rewrites a motion
// (simplify, repair), after its own options.
void AddRewriteArguments(CLI::App& command, std::string& output, std::string& motion);

// Parses the command line. Returns nothing when a command is to run; otherwise the exit code
// after the help, the version or a usage error has been written: help and version on standard
// output with 0, a usage error on standard error with 2.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace contour
