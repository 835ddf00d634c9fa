// The command "setup show": what a drive setup holds, as text or as JSON.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/text_reports.h"
#include "host/setup.h"

namespace contour::app {

namespace {

struct SetupShowOptions {
  std::string setup = "default";
  bool json = false;
};

int RunSetupShow(const SetupShowOptions& o) {
  const CQX_Setup setup = CQX_Setup::Load(o.setup);
  return WriteOutputOrReport("-", o.json ? SetupJson(o.setup, setup) : SetupText(o.setup, setup));
}

}  // namespace

void AddSetupCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<SetupShowOptions>();
  CLI::App* setupCommands =
      AddCommand(program, "setup", "Show the drive setups", "contour setup show speed-voltage",
                 "  0 printed\n"
                 "  2 a usage error or a setup that cannot be read");
  CLI::App* show = AddCommand(
      *setupCommands, "show",
      "Print a setup: motion controller or not, options, scaling, variables, units and limits",
      "contour setup show --json ./drive.json",
      "  0 printed\n"
      "  2 a usage error or a setup that cannot be read");
  AddArgument(*show, "SETUP", o->setup,
              "A built-in setup or a setup file, as --setup takes it (default: default)");
  show->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  setupCommands->require_subcommand(1);
  show->callback([o, &run] { run = [o] { return RunSetupShow(*o); }; });
}

}  // namespace contour::app
