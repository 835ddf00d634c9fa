// The host program's command line: its commands, their options and arguments, and dispatch.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <new>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/loaded_module.h"
#include "app/plot_command.h"
#include "app/repair_command.h"
#include "app/report.h"
#include "app/rule_translate.h"
#include "app/simplify_command.h"
#include "app/standard_output.h"
#include "app/workbench_commands.h"
#include "host/setup.h"

// Builds the whole command tree, parses the arguments once, then runs the one command that was
// chosen. Options and arguments are bound to local variables of main, so parsing fills them and
// the dispatch below hands them to the Run functions. Nothing may read them before the parse, and
// they must live until it is over. The value returned is the exit status: the parser's own code, a
// command's result, or the code for a caught exception.
int main(int argc, char** argv) {
  contour::ReserveStandardDescriptors();
  CLI::App app{"contour: contouring motions for servo and stepper drives", "contour"};
  contour::SetUpCommandLine(app);

  // One set of common options serves several commands, as inputPath, outputPath and json also do.
  // Sharing is harmless because the dispatch returns after the first command it finds, so a value
  // is read for that command alone.
  contour::CommonOptions options;
  std::string iconPath;
  std::string inputPath;
  std::string outputPath;
  bool json = false;

  CLI::App* info = contour::AddCommand(
      app, "info", "Print the module's identity and whether the setup offers contouring",
      "contour info --setup speed-voltage",
      "  0 printed\n"
      "  1 the module or its icon cannot be read or written\n"
      "  2 a usage error or a setup that cannot be read");
  contour::AddCommonOptions(*info, options);
  info->add_option("--icon", iconPath, "Also write the module icon to this BMP file")
      ->type_name("OUT");
  info->add_flag("--json", json, "Print one JSON object instead of lines of text");

  CLI::App* translate =
      contour::AddCommand(app, "translate", "Translate a motion into drive code",
                          "contour translate -o triangle.code examples/position-triangle.motion",
                          "  0 translated\n"
                          "  1 the motion was refused, or the code could not be written\n"
                          "  2 a usage error, or an input or setup that cannot be read");
  contour::AddCommonOptions(*translate, options);
  translate
      ->add_option("-o,--output", outputPath,
                   "Write the code to this file, whole or not at all; - for standard output")
      ->type_name("OUT");
  contour::AddArgument(*translate, "FILE", inputPath,
                       "The motion's parameter text; - for standard input")
      ->required();

  CLI::App* defaults =
      contour::AddCommand(app, "defaults", "Print the parameter text of a new contouring motion",
                          "contour defaults --setup torque-only -o new.motion",
                          "  0 printed or written\n"
                          "  1 the text could not be written\n"
                          "  2 a usage error or a setup that cannot be read");
  contour::AddCommonOptions(*defaults, options);
  defaults
      ->add_option("-o,--output", outputPath,
                   "Write the parameter text to this file; - for standard output")
      ->type_name("OUT");

  CLI::App* edit = contour::AddCommand(
      app, "edit", "Edit a motion in the editor", "contour edit examples/speed-profile.motion",
      "  0 OK: the file was written\n"
      "  1 Cancel, or the file could not be written\n"
      "  2 a usage error, no display, or an input, script or setup that cannot be read");
  contour::AddCommonOptions(*edit, options);
  bool headless = false;
  std::string scriptPath;
  edit->add_flag("--headless", headless,
                 "Run the editor without a window, playing --script (else it opens a window)");
  edit->add_option("--script", scriptPath,
                   "The user actions to play, one a line, in the window or with --headless")
      ->type_name("SCRIPT");
  // What is required is the argument, not the file: leaving it out is a parse error, while a name
  // with no file behind it starts a new motion.
  contour::AddArgument(*edit, "FILE", inputPath,
                       "The motion's parameter text; a missing file starts anew")
      ->required();

  // Stays empty unless one of the next three commands supplies something to run; the dispatch
  // tests it in place of a parsed() check.
  contour::app::CommandRun workbenchRun;
  contour::app::AddImportCommand(app, workbenchRun);
  contour::app::AddCheckCommand(app, workbenchRun);
  contour::app::AddVerifyCommand(app, workbenchRun);

  // The initial value is also the marker the dispatch compares with, so changing it here means
  // changing it there.
  std::string rule = "default";
  contour::AddRuleOption(*translate, rule);

  contour::PlotArguments plotArguments;
  CLI::App* plot = contour::AddPlotCommand(app, options, plotArguments);
  contour::SimplifyArguments simplifyArguments;
  CLI::App* simplify = contour::AddSimplifyCommand(app, options, simplifyArguments);
  contour::RepairArguments repairArguments;
  CLI::App* repair = contour::AddRepairCommand(app, options, repairArguments);

  CLI::App* setupCommands =
      contour::AddCommand(app, "setup", "Show the drive setups", "contour setup show speed-voltage",
                          "  0 printed\n"
                          "  2 a usage error or a setup that cannot be read");
  CLI::App* setupShow = contour::AddCommand(
      *setupCommands, "show",
      "Print a setup: motion controller or not, options, scaling, variables, units and limits",
      "contour setup show --json ./drive.json",
      "  0 printed\n"
      "  2 a usage error or a setup that cannot be read");
  // The argument is not marked as required, so a plain "contour setup show" keeps this value and
  // shows the default setup.
  std::string shownSetup = "default";
  contour::AddArgument(*setupShow, "SETUP", shownSetup,
                       "A built-in setup or a setup file, as --setup takes it (default: default)");
  setupShow->add_flag("--json", json, "Print one JSON object instead of lines of text");
  // A bare "contour setup" is thereby refused while parsing. Without this, it would match no test
  // in the dispatch and fall through to the defaults command.
  setupCommands->require_subcommand(1);

  // A code from the parser ends the program here, before any command runs.
  if (const auto code = contour::ParseCommandLine(app, argc, argv)) {
    return *code;
  }

  // The host program, not the module, catches what goes wrong inside a call and reports it.
  try {
    if (workbenchRun) {
      return workbenchRun();
    }
    if (info->parsed()) {
      return contour::RunInfo(options, iconPath, json);
    }
    // For example, "contour translate -o a.code b.motion" sets outputPath to a.code and inputPath
    // to b.motion and leaves rule at "default", so RunTranslate is called; any other rule goes to
    // RunTranslateByRule.
    if (translate->parsed()) {
      return rule == "default" ? contour::RunTranslate(options, inputPath, outputPath)
                               : contour::RunTranslateByRule(options, rule, inputPath, outputPath);
    }
    if (simplify->parsed()) {
      return contour::RunSimplify(options, simplifyArguments);
    }
    if (repair->parsed()) {
      return contour::RunRepair(options, repairArguments);
    }
    if (plot->parsed()) {
      return contour::RunPlot(options, plotArguments);
    }
    if (setupShow->parsed()) {
      return contour::RunSetupShow(shownSetup, json);
    }
    if (edit->parsed()) {
      return contour::RunEdit(options, headless, scriptPath, inputPath);
    }
    // Reached when no test above matched, which is how the defaults command runs. A new command
    // needs its own test above this line, or it would print default parameters instead.
    return contour::RunDefaults(options, outputPath);
  } catch (const CSetupError& error) {
    // Tried first, so a setup that fails inside any command ends with the usage code, as the help
    // texts promise, and not as a failed job.
    return contour::ReportError(contour::EXIT_USAGE, "", error.what());
  } catch (const std::bad_alloc&) {
    // The name of the exception tells the user nothing; what ran out does.
    return contour::ReportError(contour::EXIT_JOB_FAILED, "", "out of memory");
  } catch (const std::exception& error) {
    // Must stay last: std::bad_alloc derives from std::exception, so this handler placed earlier
    // would take it and print its what() text.
    return contour::ReportError(contour::EXIT_JOB_FAILED, "", error.what());
  }
}
