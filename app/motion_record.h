// A motion read into the module's own record for the host program's tools, and their output.
#pragma once

#include <functional>
#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"
#include "workbench/record_points.h"
#include "workbench/simplify.h"

namespace contour {

// A setup, a motion and the record read for them from a motion file.
struct MotionRecord {
  explicit MotionRecord(const std::string& setupName);
  MotionRecord(const MotionRecord&) = delete;
  MotionRecord& operator=(const MotionRecord&) = delete;

  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data{setup, motion};
};

// Reads the parameter text at path ("-" for standard input) into the record. Returns 0, or the
// exit code after the failure has been reported: 2 when the input cannot be read, 1 when the
// record refuses its text.
int ReadMotionRecord(const std::string& path, MotionRecord& record);

// The record's points as the tools convert and name them.
using workbench::ConvertedPoints;
using workbench::PointText;
using workbench::ReferencePrecision;
using workbench::SelectedUnitToIU;
using workbench::Shortest;

// Writes text to path whole or not at all, or to standard output when path is empty or "-".
// Returns 0, or 1 after the failure has been reported.
int WriteOutput(const std::string& path, const std::string& text);

// Returns whether the output path names the input file (the same device and inode); for the
// input "-", the file that standard input was redirected from.
bool IsSameFile(const std::string& input, const std::string& output);

// Refuses, with the exit code given, writing what (the code, the motion) over the input it is
// made from, which would lose the input; returns EXIT_DONE when output is another file.
int RefuseOutputOntoInput(int code, const std::string& input, const std::string& output,
                          const char* what);

// Changes a record in place and adds what it did to report, one line each; returns 0, or the
// exit code after the failure has been reported under name.
using RecordChange =
    std::function<int(const std::string& name, CInternalData& data, std::string& report)>;

// Runs a tool that rewrites a motion (simplify, repair): refuses an output onto the input, reads
// the motion at input, changes its record, writes the record's text to output whole or not at
// all, and then reports what it did on standard error. Returns the exit code.
int RewriteMotion(const std::string& setupName, const std::string& input, const std::string& output,
                  const RecordChange& change);

// Returns the point check's message for the record, after the point it names; empty when the
// points pass.
std::string CheckMessage(const CInternalData& data);

// Returns the record's parameter text.
std::string ParameterText(CInternalData& data);

}  // namespace contour
