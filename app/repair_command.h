// The repair command: long steps split on their straight line, points in one time unit merged.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/commands.h"
#include "model/internal_data.h"

namespace contour {

// What `contour repair` is given on its command line.
struct RepairArguments {
  std::string m_strOutput;
  std::string m_strMotion;
};

// Adds the repair command and its options to app; the values land in arguments and options.
CLI::App* AddRepairCommand(CLI::App& app, CommonOptions& options, RepairArguments& arguments);

// Splits the record's long steps and merges its points in one time unit, and appends the
// report's lines to report. Returns 0, or 1 after what cannot be repaired has been reported
// about name (the record is then left as it was).
int RepairRecord(const std::string& name, CInternalData& data, std::string& report);

// Writes the motion with its long steps split and its points in one time unit merged; when
// something cannot be repaired, reports it with the point and writes nothing (exit 1).
int RunRepair(const CommonOptions& options, const RepairArguments& arguments);

}  // namespace contour
