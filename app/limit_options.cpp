// The limit options of check and verify, read and their faults reported.
#include "app/limit_options.h"

#include <CLI/CLI.hpp>
#include <optional>

#include "app/exit_status.h"
#include "app/report.h"
#include "app/text_reports.h"

namespace contour::app {

namespace {

// Reads one limit into limit when it is given; EXIT_USAGE after a refusal has been reported.
int ReadOne(const std::string& text, const char* option, workbench::LimitKind kind,
            const CQX_Setup& setup, const workbench::MotionPoints& points,
            std::optional<double>& limit) {
  if (text.empty()) {
    return EXIT_DONE;
  }
  double value = 0;
  const std::string error =
      workbench::ParseLimit(text, workbench::LimitOrder(kind, points.type), setup, points, value);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, option, error);
  }
  limit = value;
  return EXIT_DONE;
}

}  // namespace

void AddLimitOptions(CLI::App& command, LimitArguments& arguments, bool hold) {
  const std::string verb = hold ? "Hold" : "Judge";
  const std::string limit =
      hold ? " within this limit (with --free and --tolerance)" : " against this limit";
  command
      .add_option("--max-speed", arguments.speed,
                  verb + " the speed of every segment (of a speed motion: its reference)" + limit +
                      ", in the reference's unit per s or with a unit (3000rpm, 10rot/s)")
      ->type_name("V");
  command
      .add_option("--max-accel", arguments.acceleration,
                  verb + " the acceleration at every point (of a speed motion: its slope)" + limit +
                      ", in the reference's unit per s^2 or with a unit (2000rot/s2)")
      ->type_name("A");
  command
      .add_option("--max-jerk", arguments.jerk,
                  verb + " the jerk of every segment (of a speed motion: its change of slope)" +
                      limit + ", in the reference's unit per s^3 or with a unit (100000rot/s3)")
      ->type_name("J");
}

int ReadLimits(const LimitArguments& arguments, const CQX_Setup& setup,
               const workbench::MotionPoints& points, workbench::MotionLimits& limits) {
  using workbench::LimitKind;
  if (const int code =
          ReadOne(arguments.speed, "--max-speed", LimitKind::kSpeed, setup, points, limits.speed);
      code != EXIT_DONE) {
    return code;
  }
  if (const int code = ReadOne(arguments.acceleration, "--max-accel", LimitKind::kAcceleration,
                               setup, points, limits.acceleration);
      code != EXIT_DONE) {
    return code;
  }
  return ReadOne(arguments.jerk, "--max-jerk", LimitKind::kJerk, setup, points, limits.jerk);
}

int ReportLimitFaults(const std::string& name, const workbench::MotionPoints& points,
                      const std::vector<workbench::LimitFault>& faults) {
  for (const workbench::LimitFault& fault : faults) {
    ReportError(EXIT_JOB_FAILED, name, LimitFaultText(points, fault));
  }
  return faults.empty() ? EXIT_DONE : EXIT_JOB_FAILED;
}

}  // namespace contour::app
