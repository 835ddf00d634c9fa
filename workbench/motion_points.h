// A motion's points as the segment rule converts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"

class CQX_Setup;
class CInternalData;

namespace contour::workbench {

// A motion's points as given and as the segment rule converts them, with its units.
struct MotionPoints {
  // The contouring type (0 Position, 1 Speed, 2 Torque, 3 Voltage).
  int type = 0;
  int startPoint = 0;
  int execute = 0;
  // The names of the selected units, and how many internal units one of each makes.
  std::string timeUnit;
  std::string referenceUnit;
  double timeToIU = 1.0;
  double referenceToIU = 1.0;
  // Whether the reference uses the fixed-point rule (16.16) rather than the whole-number rule.
  bool fixed = false;
  // The values as the parameter text gives them, in the selected units.
  std::vector<double> times;
  std::vector<double> references;
  // The same values in internal units, as the point check and the segment rule take them.
  std::vector<double> timesIU;
  std::vector<double> referencesIU;
  // The same points converted: whole time units and signed 16.16 references.
  std::vector<std::int64_t> unitTimes;
  std::vector<std::int64_t> fixedReferences;

  // Converts whole time units (from time 0 of the drive) to the motion's time unit.
  double TimeInUnit(std::int64_t units) const;
  // Converts a signed 16.16 reference in internal units to the motion's reference unit.
  double ReferenceInUnit(std::int64_t fixedReference) const;
};

// A motion read from its parameter text for a setup, checked, and translated when it passes.
struct LoadedMotion {
  // The reading's error text; empty when the parameter text was read.
  std::string readError;
  // The point check's message and the index of the point at fault; empty when the points pass.
  std::string checkError;
  int checkIndex = 0;
  MotionPoints points;
  // The code that translate makes for the motion; empty unless the reading and the check pass.
  std::string code;

  bool ok() const { return readError.empty() && checkError.empty(); }
};

// Reads parameter text with the module's own reading, runs its point check, converts the points
// with its conversions and, when both pass and translate is set, generates its code in the same
// pass as translate does. The points are filled whenever the reading succeeds; without
// keepValues only their converted form is kept (unitTimes, fixedReferences), which is all that
// a replay needs. Without translate and check the point check is skipped and checkError stays
// empty, for a caller that replays code of its own.
LoadedMotion LoadMotion(CQX_Setup& setup, std::string parameterText, bool translate = true,
                        bool keepValues = true,
                        codegen::SegmentRule rule = codegen::SegmentRule::kDefault,
                        bool check = true);

// Does what LoadMotion does after the reading, for a record that is already filled (from arrays
// rather than text, say). With keepValues the record's values are moved into the points, which
// leaves its lists empty.
LoadedMotion LoadRecord(CInternalData& data, bool translate = true, bool keepValues = true,
                        codegen::SegmentRule rule = codegen::SegmentRule::kDefault,
                        bool check = true);

}  // namespace contour::workbench
