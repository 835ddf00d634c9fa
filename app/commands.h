#pragma once

#include <string>

// Exit codes of the host program.
enum ExitCode {
  EXIT_DONE = 0,
  EXIT_JOB_FAILED = 1,
  EXIT_USAGE = 2,
};

// What every command takes: the module's file name and the setup, a file or a built-in name.
struct CommonOptions {
  std::string m_strModule;
  std::string m_strSetup = "default";
};

// Prints the module's identity and whether it is offered for the setup; writes the module
// icon to iconPath when that is not empty.
int RunInfo(const CommonOptions& options, const std::string& iconPath);

// Translates the motion in inputPath ("-" for standard input) into drive code, written to
// outputPath or to standard output when that is empty.
int RunTranslate(const CommonOptions& options, const std::string& inputPath,
                 const std::string& outputPath);

// Writes the default parameter text of a new motion to outputPath or to standard output.
int RunDefaults(const CommonOptions& options, const std::string& outputPath);
