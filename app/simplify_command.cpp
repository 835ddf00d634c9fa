// The simplify command: the fewest points of a motion within a tolerance.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/limit_options.h"
#include "app/motion_input.h"
#include "app/record_changes.h"

namespace contour::app {

namespace {

struct SimplifyOptions {
  std::string setup = "default";
  std::string tolerance;
  CLI::Option* toleranceOption = nullptr;
  std::string maxPoints;
  CLI::Option* maxPointsOption = nullptr;
  std::string rule = "default";
  bool free = false;
  LimitArguments limits;
  std::string output;
  std::string motion;
  bool quiet = false;
};

int RunSimplify(const SimplifyOptions& o) {
  SimplifyArguments arguments;
  if (o.toleranceOption->count() > 0) {
    arguments.toleranceText = o.tolerance;
  }
  if (o.maxPointsOption->count() > 0) {
    arguments.maxPointsText = o.maxPoints;
  }
  arguments.rule = o.rule;
  arguments.free = o.free;
  arguments.limits = o.limits;
  if (const int code = ReadSimplifyArguments(arguments); code != EXIT_DONE) {
    return code;
  }
  return RewriteMotion(
      o.setup, o.motion, o.output, o.quiet,
      [&arguments](const std::string& name, CInternalData& data, std::string& report) {
        return SimplifyChange(name, data, arguments, report);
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
                 "  1 the motion was refused, no points found hold the limits, or the result could "
                 "not be written\n"
                 "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  o->toleranceOption =
      command
          ->add_option("--tolerance", o->tolerance,
                       "The largest distance allowed between the replayed reference and any "
                       "point's reference at its time, in the reference's unit of the file")
          ->type_name("EPS");
  o->maxPointsOption =
      command
          ->add_option("--max-points", o->maxPoints,
                       "Find the smallest tolerance, to the reference's precision, that keeps at "
                       "most this many points")
          ->type_name("N")
          ->excludes(o->toleranceOption);
  command
      ->add_option("--rule", o->rule,
                   "The segment rule whose code is replayed: default or two-rate")
      ->type_name("RULE");
  command->add_flag("--free", o->free,
                    "Place the points anywhere on the grid (the motion's times, references on "
                    "the variable's precision) instead of keeping some of them");
  AddLimitOptions(*command, o->limits, true);
  AddQuietFlag(*command, o->quiet);
  AddRewriteArguments(*command, o->output, o->motion);
  command->callback([o, &run] { run = [o] { return RunSimplify(*o); }; });
}

}  // namespace contour::app
