// The workbench commands of the host program: import, check, verify, simplify and repair.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace contour::app {

// What runs the workbench command that was given; empty when another command was given.
using CommandRun = std::function<int()>;

// Adds `contour import`: a CSV file to the parameter text of a contouring motion.
void AddImportCommand(CLI::App& program, CommandRun& run);
// Adds `contour check`: every fault and warning of a motion's points.
void AddCheckCommand(CLI::App& program, CommandRun& run);
// Adds `contour verify`: the replay of drive code against the motion's points.
void AddVerifyCommand(CLI::App& program, CommandRun& run);

}  // namespace contour::app
