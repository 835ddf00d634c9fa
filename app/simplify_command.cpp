// The simplify command: the fewest points of a motion within a tolerance.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/motion_input.h"
#include "app/record_changes.h"

namespace contour::app {

namespace {

struct SimplifyOptions {
  std::string setup = "default";
  SimplifyArguments arguments;
  std::string output;
  std::string motion;
  bool quiet = false;
};

int RunSimplify(const SimplifyOptions& o) {
  return RewriteMotion(o.setup, o.motion, o.output, o.quiet,
                       [&o](const std::string& name, CInternalData& data, std::string& report) {
                         return SimplifyChange(name, data, o.arguments, report);
                       });
}

}  // namespace

void AddSimplifyCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<SimplifyOptions>();
  CLI::App* command =
      AddCommand(program, "simplify",
                 "Keep the fewest points whose code stays within a tolerance of every point",
                 "contour simplify --tolerance 1 -o fewer.motion measured.motion",
                 "  0 simplified and written\n"
                 "  1 the motion was refused, or the result could not be written\n"
                 "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  CLI::Option* tolerance =
      command
          ->add_option("--tolerance", o->arguments.tolerance,
                       "The largest distance allowed between the replayed reference and any "
                       "point's reference at its time, in the reference's unit of the file")
          ->type_name("EPS");
  command
      ->add_option("--max-points", o->arguments.maxPoints,
                   "Find the smallest tolerance, to the reference's precision, that keeps at "
                   "most this many points")
      ->type_name("N")
      ->excludes(tolerance);
  command
      ->add_option("--rule", o->arguments.rule,
                   "The segment rule whose code is replayed: default or two-rate")
      ->type_name("RULE");
  command->add_flag("--free", o->arguments.free,
                    "Place the points anywhere on the grid (the motion's times, references on "
                    "the variable's precision) instead of keeping some of them");
  AddQuietFlag(*command, o->quiet);
  AddRewriteArguments(*command, o->output, o->motion);
  command->callback([o, &run] { run = [o] { return RunSimplify(*o); }; });
}

}  // namespace contour::app
