#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/commands.h"
#include "app/loaded_module.h"
#include "host/setup.h"

namespace {

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
  command.add_option("--setup", options.m_strSetup,
                     "Drive setup: a setup file or a built-in setup (default, motion-controller, "
                     "speed-voltage, torque-only)");
  command.add_option("--module", options.m_strModule,
                     "The contouring module to load (default: the one beside this program)");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"contour: contouring motions for servo and stepper drives", "contour"};
  app.require_subcommand(1);

  CommonOptions options;
  std::string iconPath;
  std::string inputPath;
  std::string outputPath;

  CLI::App* info = app.add_subcommand("info", "Print the module's identity and availability");
  AddCommonOptions(*info, options);
  info->add_option("--icon", iconPath, "Write the module icon to this BMP file");

  CLI::App* translate = app.add_subcommand("translate", "Translate a motion into drive code");
  AddCommonOptions(*translate, options);
  translate->add_option("-o,--output", outputPath, "Write the code to this file");
  translate->add_option("FILE", inputPath, "The motion's parameter text; - for standard input")
      ->required();

  CLI::App* defaults =
      app.add_subcommand("defaults", "Print the parameter text of a new contouring motion");
  AddCommonOptions(*defaults, options);
  defaults->add_option("-o,--output", outputPath, "Write the parameter text to this file");

  CLI::App* edit = app.add_subcommand("edit", "Edit a motion in the editor");
  AddCommonOptions(*edit, options);
  bool headless = false;
  std::string scriptPath;
  edit->add_flag("--headless", headless,
                 "Run the editor without a window, playing --script (else it opens a window)");
  edit->add_option("--script", scriptPath,
                   "With --headless: the user actions to play, one a line");
  edit->add_option("FILE", inputPath, "The motion's parameter text; a missing file starts anew")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? EXIT_DONE : EXIT_USAGE;
  }

  // The host program, not the module, catches what goes wrong inside a call and reports it.
  try {
    if (info->parsed()) {
      return RunInfo(options, iconPath);
    }
    if (translate->parsed()) {
      return RunTranslate(options, inputPath, outputPath);
    }
    if (edit->parsed()) {
      return RunEdit(options, headless, scriptPath, inputPath);
    }
    return RunDefaults(options, outputPath);
  } catch (const CSetupError& error) {
    std::cerr << "contour: " << error.what() << '\n';
    return EXIT_USAGE;
  } catch (const std::exception& error) {
    std::cerr << "contour: " << error.what() << '\n';
    return EXIT_JOB_FAILED;
  }
}
