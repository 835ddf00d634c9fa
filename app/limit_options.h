// The limit options of the commands that judge a motion: --max-speed, --max-accel, --max-jerk.
#pragma once

#include <string>
#include <vector>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"

namespace CLI {
class App;
}

class CQX_Setup;

namespace contour::app {

// The limits as the command line gives them; empty when not given.
struct LimitArguments {
  std::string speed;
  std::string acceleration;
  std::string jerk;
};

// Adds --max-speed V, --max-accel A and --max-jerk J to a command: limits that it judges, or,
// with hold, limits that the points it writes hold.
void AddLimitOptions(CLI::App& command, LimitArguments& arguments, bool hold = false);

// Reads the limits given for the motion's points; returns EXIT_DONE, or EXIT_USAGE after the
// limit that cannot be read has been reported.
[[nodiscard]] int ReadLimits(const LimitArguments& arguments, const CQX_Setup& setup,
                             const workbench::MotionPoints& points,
                             workbench::MotionLimits& limits);

// Reports every limit fault on standard error, a line each about name; returns EXIT_DONE when
// there is none, else EXIT_JOB_FAILED.
[[nodiscard]] int ReportLimitFaults(const std::string& name, const workbench::MotionPoints& points,
                                    const std::vector<workbench::LimitFault>& faults);

}  // namespace contour::app
