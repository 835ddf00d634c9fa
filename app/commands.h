// The host program's commands, the options they share and its exit codes.
#pragma once

#include <string>

namespace contour {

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

// Prints the module's identity and whether it is offered for the setup, as lines of text or as
// one JSON object; writes the module icon to iconPath when that is not empty.
int RunInfo(const CommonOptions& options, const std::string& iconPath, bool json);

// Translates the motion in inputPath ("-" for standard input) into drive code, written to
// outputPath or to standard output when that is empty.
int RunTranslate(const CommonOptions& options, const std::string& inputPath,
                 const std::string& outputPath);

// Writes the default parameter text of a new motion to outputPath or to standard output.
int RunDefaults(const CommonOptions& options, const std::string& outputPath);

// Runs the editor on the motion in filePath (a missing file starts from the defaults). Headless,
// the headless backend plays the user actions of the script at scriptPath; otherwise the editor
// opens in a window, through the Qt backend loaded from beside the program, and without a display
// the exit code is 2. The dialog's result decides: on OK the file is rewritten whole and the exit
// code is 0, otherwise it is left alone and the exit code is 1.
int RunEdit(const CommonOptions& options, bool headless, const std::string& scriptPath,
            const std::string& filePath);

// Prints what the setup named by setupArgument holds (a built-in name or a file, as --setup
// takes it): whether it is a motion controller, its options, its scaling, and its variables
// with their types, limits and units; as lines of text or as one JSON object.
int RunSetupShow(const std::string& setupArgument, bool json);

}  // namespace contour
