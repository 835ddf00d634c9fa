// A motion read into the module's own record for the host program's tools, and their output.
#pragma once

#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"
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

// Returns the record's points as the segment rule converts them: whole time units and 16.16.
workbench::FixedTrajectory ConvertedPoints(const CInternalData& data);

// Returns the steps of 16.16 that one precision of the record's reference makes: 1 for the
// fixed-point rule, 65536 (one whole unit) for the whole-number rule.
std::int64_t ReferencePrecision(const CInternalData& data);

// Returns how many internal units one of the array's selected unit makes.
double SelectedUnitToIU(const CQX_ArrayParameter& array);

// Writes text to path whole or not at all, or to standard output when path is empty or "-".
// Returns 0, or 1 after the failure has been reported.
int WriteOutput(const std::string& path, const std::string& text);

// Returns whether the output path names the input file (the same device and inode).
bool IsSameFile(const std::string& input, const std::string& output);

// Names a point for a message: its index, and its time and reference as the file gives them.
std::string PointText(const CInternalData& data, std::size_t index);

// Returns the point check's message for the record, after the point it names; empty when the
// points pass.
std::string CheckMessage(const CInternalData& data);

// Returns the record's parameter text.
std::string ParameterText(CInternalData& data);

// Formats a value in the shortest form that reads back to it.
std::string Shortest(double value);

}  // namespace contour
