// The host program's entry: builds the command line from every command's entry, parses it and
// runs the command chosen.
#include <CLI/CLI.hpp>
#include <csignal>
#include <exception>
#include <new>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "host/setup.h"

namespace {

// Every command, in the order that help lists them.
constexpr contour::app::AddCommandFn kCommands[] = {
    contour::app::AddInfoCommand,     contour::app::AddTranslateCommand,
    contour::app::AddDefaultsCommand, contour::app::AddEditCommand,
    contour::app::AddImportCommand,   contour::app::AddCheckCommand,
    contour::app::AddVerifyCommand,   contour::app::AddPlotCommand,
    contour::app::AddDecodeCommand,   contour::app::AddCompareCommand,
    contour::app::AddSimplifyCommand, contour::app::AddCompressCommand,
    contour::app::AddRepairCommand,   contour::app::AddSetupCommand,
    contour::app::AddHelpCommand,
};

}  // namespace

int main(int argc, char** argv) {
  contour::ReserveStandardDescriptors();
  // A write past the file-size limit (ulimit -f) would end the program by SIGXFSZ without a
  // word. Ignored, the write fails with EFBIG instead, which the writer reports ("File too
  // large") as any failed write, leaving the old file as it was.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{"contour: contouring motions for servo and stepper drives", "contour"};
  contour::app::SetUpCommandLine(app);
  contour::app::CommandRun run;
  for (const contour::app::AddCommandFn add : kCommands) {
    add(app, run);
  }
  if (const auto code = contour::app::ParseCommandLine(app, argc, argv)) {
    return *code;
  }
  // The host program, not the module, catches what goes wrong inside a call and reports it.
  try {
    return run();
  } catch (const CSetupError& error) {
    return contour::ReportError(contour::EXIT_USAGE, "", error.what());
  } catch (const std::bad_alloc&) {
    // The name of the exception tells the user nothing; what ran out does, and on what.
    return contour::ReportError(contour::EXIT_JOB_FAILED, contour::app::RunSubject(app),
                                "out of memory");
  } catch (const std::exception& error) {
    return contour::ReportError(contour::EXIT_JOB_FAILED, "", error.what());
  }
}
