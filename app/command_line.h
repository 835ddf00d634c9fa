// The conventions that every command of the host program shares: help, version, usage errors.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "codegen/segment_lines.h"

namespace contour::app {

// Makes app the host program's top level: argument names instead of types in help, commands
// listed as commands, help wrapped to the width of a terminal, and -V,--version.
void SetUpCommandLine(CLI::App& app);

// Adds a command with its one-line description; its help ends with an example of its use and
// what its exit codes mean, one per line.
CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description,
                     const std::string& example, const std::string& exitCodes);

// Adds --setup SETUP to a command: a built-in setup or a file, "default" when it is not given.
void AddSetupOption(CLI::App& command, std::string& setup);

// Returns the file that --setup names, or an empty string for a built-in setup: an input that
// no output may take the place of.
[[nodiscard]] std::string SetupFile(const std::string& setup);

// Adds --module MODULE to a command that loads the module: its file, empty for the one installed
// with the program.
void AddModuleOption(CLI::App& command, std::string& module);

// Adds --rule RULE (default or two-rate) to a command.
void AddRuleOption(CLI::App& command, std::string& rule);

// Adds -q,--quiet to a command that reports what it did on standard error: with it, only errors
// are reported.
void AddQuietFlag(CLI::App& command, bool& quiet);

// Adds a positional argument shown in help by its name alone, e.g. FILE.
CLI::Option* AddArgument(CLI::App& command, const std::string& name, std::string& value,
                         const std::string& description);

// Adds "-o,--output OUT" and the required argument MOTION to a command that rewrites a motion
// (simplify, repair), after its own options.
void AddRewriteArguments(CLI::App& command, std::string& output, std::string& motion);

// Returns the command of app of that name, or null when there is none.
[[nodiscard]] const CLI::App* FindCommand(const CLI::App& app, const std::string& name);

// Returns the message for a word that is not a command of parent, which path names ("contour",
// "contour setup").
[[nodiscard]] std::string UnknownCommand(const CLI::App& parent, const std::string& path,
                                         const std::string& word);

// Returns an option with its value as a usage error names them ("--type speeed"): the value
// escaped, an empty one as "".
[[nodiscard]] std::string OptionWithText(const std::string& option, const std::string& text);

// Reads the text of a numeric option as the CSV reader reads a number (ReadCsvNumber): a plain
// decimal such as 0.5, -3 or 2e-3, so that an empty text or 0x10 is refused rather than taken for
// 0 or 16. Returns EXIT_DONE, or EXIT_USAGE after the refusal has been reported about the option
// and its text ("contour: --tolerance 0x10: ...").
[[nodiscard]] int ParseNumberOption(const std::string& option, const std::string& text,
                                    double& value);

// Reads a numeric option as ParseNumberOption does and takes only a whole number from lowest to
// highest, both within 2^53 of zero, where doubles hold every whole number; wanted says what is
// taken ("0 or 1", "a whole number of 2 or more"). Returns EXIT_DONE, or EXIT_USAGE after the
// refusal has been reported.
[[nodiscard]] int ParseWholeOption(const std::string& option, const std::string& text,
                                   long long lowest, long long highest, const char* wanted,
                                   long long& value);

// Reads the value of --rule into rule; returns EXIT_DONE, or EXIT_USAGE after the usage error
// has been reported.
[[nodiscard]] int ParseRule(const std::string& text, codegen::SegmentRule& rule);

// Returns what a failure that escapes the run of the parsed command is reported about: the first
// argument given to the innermost command parsed (its input, such as the motion file), or an
// empty string for a command without one.
[[nodiscard]] std::string RunSubject(const CLI::App& app);

// Parses the command line, whose commands have all been added. Returns nothing when a command is
// to run; otherwise the exit code after the help, the version or a usage error has been written:
// help and version on standard output with 0, a usage error on standard error with 2.
[[nodiscard]] std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace contour::app
