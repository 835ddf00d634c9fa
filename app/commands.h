// The commands of the host program, each added to the command line by its own entry.
#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace contour::app {

// What runs the command that the command line chose and returns its exit status. Each entry
// below declares its command's options and sets this, when its command is the one parsed, to its
// run function.
using CommandRun = std::function<int()>;

// An entry that adds one command to the program.
using AddCommandFn = void (*)(CLI::App& program, CommandRun& run);

// Adds `contour info`: the module's identity and whether the setup offers contouring.
void AddInfoCommand(CLI::App& program, CommandRun& run);
// Adds `contour translate`: a motion to drive code.
void AddTranslateCommand(CLI::App& program, CommandRun& run);
// Adds `contour defaults`: the parameter text of a new motion.
void AddDefaultsCommand(CLI::App& program, CommandRun& run);
// Adds `contour edit`: the editor, in a window or playing a script.
void AddEditCommand(CLI::App& program, CommandRun& run);
// Adds `contour import`: a CSV file to the parameter text of a contouring motion.
void AddImportCommand(CLI::App& program, CommandRun& run);
// Adds `contour check`: every fault and warning of a motion's points.
void AddCheckCommand(CLI::App& program, CommandRun& run);
// Adds `contour verify`: the replay of drive code against the motion's points.
void AddVerifyCommand(CLI::App& program, CommandRun& run);
// Adds `contour plot`: a picture of a motion and the replay of its code.
void AddPlotCommand(CLI::App& program, CommandRun& run);
// Adds `contour decode`: drive code back to the motion of the fewest points that makes it.
void AddDecodeCommand(CLI::App& program, CommandRun& run);
// Adds `contour compare`: a measured trace judged against the exact replay of the command.
void AddCompareCommand(CLI::App& program, CommandRun& run);
// Adds `contour simplify`: the fewest points within a tolerance.
void AddSimplifyCommand(CLI::App& program, CommandRun& run);
// Adds `contour compress`: drive code with the fewest SEG lines within a tolerance.
void AddCompressCommand(CLI::App& program, CommandRun& run);
// Adds `contour repair`: long steps split, points in one time unit merged.
void AddRepairCommand(CLI::App& program, CommandRun& run);
// Adds `contour setup show`: what a drive setup holds.
void AddSetupCommand(CLI::App& program, CommandRun& run);
// Adds `contour help [COMMAND]`: the help of the program or of one command.
void AddHelpCommand(CLI::App& program, CommandRun& run);

}  // namespace contour::app
