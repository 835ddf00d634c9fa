// A motion read from a file or "-" into the module's record, and the rewrite of a motion by a
// tool (simplify, repair).
#pragma once

#include <functional>
#include <string>

#include "model/internal_data.h"
#include "workbench/motion_record.h"

namespace contour::app {

// Reads the parameter text at path ("-" for standard input) into the record. Returns EXIT_DONE,
// or the exit status after the failure has been reported: EXIT_USAGE when the input cannot be
// read, EXIT_JOB_FAILED when the record refuses its text.
[[nodiscard]] int ReadMotionRecord(const std::string& path, workbench::MotionRecord& record);

// Changes a record in place and adds what it did to report, one line each; returns EXIT_DONE,
// or the exit status after the failure has been reported under name.
using RecordChange =
    std::function<int(const std::string& name, CInternalData& data, std::string& report)>;

// Runs a tool that rewrites a motion: refuses an output onto the input, reads the motion at
// input, changes its record, writes the record's text to output whole or not at all, and then
// reports what it did on standard error unless quiet. Returns the exit status.
[[nodiscard]] int RewriteMotion(const std::string& setupName, const std::string& input,
                                const std::string& output, bool quiet, const RecordChange& change);

// Returns the record's parameter text.
[[nodiscard]] std::string ParameterText(CInternalData& data);

}  // namespace contour::app
