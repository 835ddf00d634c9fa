// The defaults command: the parameter text of a new contouring motion.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/loaded_module.h"
#include "app/motion_input.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/setup.h"

namespace contour::app {

namespace {

struct DefaultsOptions {
  std::string setup = "default";
  std::string module;
  std::string outputPath;
};

int RunDefaults(const DefaultsOptions& o) {
  if (const int code = RefuseOutput(o.outputPath, {SetupFile(o.setup), o.module}, "the text");
      code != EXIT_DONE) {
    return code;
  }
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  LoadedModule module(ModuleFile(o.module));
  CQX_Motion motion;
  CString parameters;
  module.GetDefaultParameters(&setup, &motion, parameters);
  return WriteOutputOrReport(o.outputPath, parameters.Str());
}

}  // namespace

void AddDefaultsCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<DefaultsOptions>();
  CLI::App* command =
      AddCommand(program, "defaults", "Print the parameter text of a new contouring motion",
                 "contour defaults --setup torque-only -o new.motion",
                 "  0 printed or written\n"
                 "  1 the text could not be written\n"
                 "  2 a usage error or a setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  command
      ->add_option("-o,--output", o->outputPath,
                   "Write the parameter text to this file; - for standard output")
      ->type_name("OUT");
  command->callback([o, &run] { run = [o] { return RunDefaults(*o); }; });
}

}  // namespace contour::app
