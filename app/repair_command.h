// The repair command: long steps split on their straight line, points in one time unit merged.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/commands.h"

namespace contour {

// What `contour repair` is given on its command line.
struct RepairArguments {
  std::string m_strOutput;
  std::string m_strMotion;
};

// Adds the repair command and its options to app; the values land in arguments and options.
CLI::App* AddRepairCommand(CLI::App& app, CommonOptions& options, RepairArguments& arguments);

// Writes the motion with its long steps split and its points in one time unit merged; when
// something cannot be repaired, reports it with the point and writes nothing (exit 1).
int RunRepair(const CommonOptions& options, const RepairArguments& arguments);

}  // namespace contour
