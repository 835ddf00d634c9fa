// A motion's points as the segment rule converts them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/replay.h"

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
  // The range of the drive's reference variable, which a replay of the motion's code may not
  // leave between the points either.
  ReferenceRange range;

  // Converts whole time units (from time 0 of the drive) to the motion's time unit, as every
  // report gives it: where the unit's factor is not exact in binary, without the rounding noise
  // that it leaves (WithoutRoundingNoise).
  [[nodiscard]] double TimeInUnit(std::int64_t units) const;
  // Converts a signed 16.16 reference in internal units to the motion's reference unit, in the
  // same way.
  [[nodiscard]] double ReferenceInUnit(std::int64_t fixedReference) const;
  // Converts a signed 16.16 increment per time unit (power 1), or its change per time unit
  // (power 2), to the motion's reference unit per time unit (or per time unit squared), in the
  // same way.
  [[nodiscard]] double RateInUnit(std::int64_t fixedRate, int power) const;
};

// A motion read from its parameter text for a setup, checked, and translated when it passes.
struct LoadedMotion {
  // The reading's error text; empty when the parameter text was read.
  std::string readError;
  // The same refusals one a message, each with the lines that say which rule it breaks
  // (ReadingFaults, workbench/reading_detail.h).
  std::vector<std::string> readFaults;
  // The point check's message and the index of the point at fault; empty when the points pass.
  std::string checkError;
  int checkIndex = 0;
  MotionPoints points;
  // The code that translate makes for the motion; empty unless the reading and the check pass.
  std::string code;

  [[nodiscard]] bool ok() const { return readError.empty() && checkError.empty(); }
};

// What a load does besides converting the points.
struct LoadOptions {
  // Generate the code that translate makes, in the same pass as translate does, when the
  // reading and the point check pass.
  bool translate = true;
  // Keep the values as given and in internal units (times, references, timesIU, referencesIU);
  // without it only their converted form is kept (unitTimes, fixedReferences), which is all that
  // a replay needs.
  bool keepValues = true;
  // The segment rule of the code.
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  // Run the point check. Without translate and check, checkError stays empty, for a caller that
  // replays code of its own.
  bool check = true;
};

// Reads parameter text with the module's own reading, runs its point check, converts the points
// with its conversions and generates the code as the options ask. The points are filled
// whenever the reading succeeds.
[[nodiscard]] LoadedMotion LoadMotion(CQX_Setup& setup, std::string parameterText,
                                      const LoadOptions& options = {});

// Does what LoadMotion does after the reading, for a record that is already filled (from arrays
// rather than text, say). With keepValues the record's values are moved into the points, which
// leaves its lists empty.
[[nodiscard]] LoadedMotion LoadRecord(CInternalData& data, const LoadOptions& options = {});

}  // namespace contour::workbench
