// The info command: the module's identity, whether the setup offers contouring, and its icon.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/json_reports.h"
#include "app/loaded_module.h"
#include "app/module_resources.h"
#include "app/report.h"
#include "app/text_reports.h"
#include "host/setup.h"

namespace contour::app {

namespace {

struct InfoOptions {
  std::string setup = "default";
  std::string module;
  std::string iconPath;
  bool json = false;
};

int RunInfo(const InfoOptions& o) {
  if (const int code = RefuseOutput(o.iconPath, {SetupFile(o.setup), o.module}, "the icon");
      code != EXIT_DONE) {
    return code;
  }
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  LoadedModule module(ModuleFile(o.module));
  ModuleIdentity identity;
  identity.className = module.GetClassName();
  identity.name = module.GetName();
  identity.order = module.GetOrderID();
  identity.enabled = module.IsEnabled(&setup);
  std::string error;
  std::string block;
  if (!ReadModuleResource(module.Path(), "VERSION", block, error) ||
      !ParseVersionBlock(block, identity.version, error)) {
    return ReportError(EXIT_JOB_FAILED, "", error);
  }
  if (!o.iconPath.empty()) {
    std::string icon;
    if (!ReadModuleResource(module.Path(), "MODULEICON", icon, error)) {
      return ReportError(EXIT_JOB_FAILED, "", error);
    }
    if (const int code = WriteOutputOrReport(o.iconPath, icon); code != EXIT_DONE) {
      return code;
    }
  }
  return WriteOutputOrReport("-", o.json ? InfoJson(identity) : InfoText(identity));
}

}  // namespace

void AddInfoCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<InfoOptions>();
  CLI::App* command = AddCommand(
      program, "info", "Print the module's identity and whether the setup offers contouring",
      "contour info --setup speed-voltage",
      "  0 printed\n"
      "  1 the module or its icon cannot be read or written\n"
      "  2 a usage error or a setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  command->add_option("--icon", o->iconPath, "Also write the module icon to this BMP file")
      ->type_name("OUT");
  command->add_flag("--json", o->json, "Print one JSON object instead of lines of text");
  command->callback([o, &run] { run = [o] { return RunInfo(*o); }; });
}

}  // namespace contour::app
