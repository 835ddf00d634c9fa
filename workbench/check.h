// The check of a motion: every fault of its point list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"

class CQX_Setup;

namespace contour::workbench {

// What a fault of the full check is about.
enum class CheckFaultKind { kRead, kCount, kTimeStep, kSlope };

// One fault: for a segment, the index of the point at its end with its time and reference in
// the file's units, the segment's length in units and its slope in 16.16 per unit.
struct CheckFault {
  CheckFaultKind kind = CheckFaultKind::kRead;
  // False for a reading fault, which is about the text rather than a point.
  bool hasPoint = false;
  std::size_t point = 0;
  std::string message;
  double time = 0;
  double reference = 0;
  std::int64_t units = 0;
  double slope = 0;
};

// A value that the conversion to drive units changes: the value given and the value used, both
// in the file's units.
struct CheckWarning {
  std::size_t point = 0;
  // True for a time, false for a reference.
  bool isTime = true;
  double given = 0;
  double used = 0;
};

// Every fault and warning of a motion, in the order of the points.
struct CheckReport {
  std::size_t points = 0;
  MotionPoints motion;
  std::vector<CheckFault> faults;
  std::vector<CheckWarning> warnings;
  // The points and segments over a limit, when limits were judged: some were given and the
  // points pass the point check, so that they are judged as the code would reach them.
  std::optional<std::vector<LimitFault>> limitFaults;
};

// Returns the name of a fault kind as the reports print it ("read", "count", "time-step",
// "slope").
[[nodiscard]] const char* FaultKindName(CheckFaultKind kind);

// Reads the motion with the module's reading and tests every segment with the point check's
// rules, going on after a fault: the first fault found is the one the point check reports.
[[nodiscard]] CheckReport CheckMotion(CQX_Setup& setup, std::string_view parameterText);

// Checks a motion that is already loaded, with its values kept, as CheckMotion does.
[[nodiscard]] CheckReport CheckLoaded(LoadedMotion loaded);

// Judges the limits on the checked points when any is given and the points have no fault,
// filling the report's limitFaults; one time unit lasts secondsPerUnit.
void JudgeCheckLimits(CheckReport& report, double secondsPerUnit, const MotionLimits& limits);

}  // namespace contour::workbench
