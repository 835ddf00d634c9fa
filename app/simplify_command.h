// The simplify command: the fewest points of a motion within a tolerance.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/commands.h"
#include "model/internal_data.h"

namespace contour {

// What `contour simplify` is given on its command line.
struct SimplifyArguments {
  double m_dTolerance = -1.0;
  long long m_nMaxPoints = 0;
  std::string m_strRule = "default";
  std::string m_strOutput;
  std::string m_strMotion;
};

// Adds the simplify command and its options to app; the values land in arguments and options.
CLI::App* AddSimplifyCommand(CLI::App& app, CommonOptions& options, SimplifyArguments& arguments);

// Keeps the fewest of the record's points whose code, replayed exactly, stays within the tolerance
// of every point (or within the smallest tolerance that keeps at most --max-points), and appends
// the report's lines to report. Returns 0, or the exit code after the failure has been reported
// about name.
int SimplifyRecord(const std::string& name, CInternalData& data, const SimplifyArguments& arguments,
                   std::string& report);

// Writes a motion whose points are the fewest of the motion's points whose code, replayed
// exactly, stays within the tolerance of every point (or the fewest within the smallest
// tolerance that keeps at most --max-points), and reports what it kept on standard error.
int RunSimplify(const CommonOptions& options, const SimplifyArguments& arguments);

}  // namespace contour
