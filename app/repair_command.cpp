// The repair command: long steps split on their straight line, points in one time unit merged.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/motion_input.h"
#include "app/record_changes.h"

namespace contour::app {

namespace {

struct RepairOptions {
  std::string setup = "default";
  std::string output;
  std::string motion;
  bool quiet = false;
};

}  // namespace

void AddRepairCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<RepairOptions>();
  CLI::App* command = AddCommand(
      program, "repair", "Split long steps on their line and merge points that share a time unit",
      "contour repair -o mended.motion long-steps.motion",
      "  0 repaired (or nothing to repair) and written\n"
      "  1 something cannot be repaired (nothing is written), or the result could not be "
      "written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddQuietFlag(*command, o->quiet);
  AddRewriteArguments(*command, o->output, o->motion);
  command->callback([o, &run] {
    run = [o] { return RewriteMotion(o->setup, o->motion, o->output, o->quiet, RepairChange); };
  });
}

}  // namespace contour::app
