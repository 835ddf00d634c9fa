// The full check of a motion: every fault of every segment, and every value the conversion
// changes.
#include "workbench/check.h"

#include <cmath>

#include "model/fixed_point.h"
#include "model/segment_check.h"
#include "model/segment_walk.h"

namespace contour::workbench {

namespace {

// The message follows the kind: a time-step fault gets the time message, any other kind the slope
// message. Callers pass 0 for units or slope when the fault is found before that value can be
// used.
CheckFault PointFault(const MotionPoints& motion, CheckFaultKind kind, std::size_t k,
                      std::int64_t units, double slope) {
  CheckFault fault;
  fault.kind = kind;
  fault.hasPoint = true;
  fault.point = k;
  fault.message = kind == CheckFaultKind::kTimeStep ? kPointTimeMessage : kPointSlopeMessage;
  fault.time = motion.times[k];
  fault.reference = motion.references[k];
  fault.units = units;
  fault.slope = slope;
  return fault;
}

// Adds the warnings of point k: a time with a fraction of a unit, a reference that its rule
// changes. Values that do not fit the conversions are faults, not warnings.
void AddWarnings(const MotionPoints& motion, std::size_t k, std::vector<CheckWarning>& warnings) {
  const double timeIU = motion.timesIU[k];
  // TimeFits is tested first, so only a time that fits reaches TimeToUnits. A time of 2.5
  // truncates to 2 and is reported with its converted value.
  if (TimeFits(timeIU) && std::trunc(timeIU) != timeIU) {
    warnings.push_back({k, true, motion.times[k], motion.TimeInUnit(TimeToUnits(timeIU))});
  }
  const double referenceIU = motion.referencesIU[k];
  // A NaN or infinity would differ from every converted value and look like a rounding change, so
  // it is kept out here.
  if (ReferenceFits(referenceIU, motion.fixed) && std::isfinite(referenceIU)) {
    const std::int64_t fixed = ReferenceToFixed(referenceIU, motion.fixed);
    // Both sides are in steps of 1/65536. A reference of 0.1 scales to 6553.6, which no whole
    // number of steps equals, so it gives a warning.
    if (static_cast<double>(fixed) != referenceIU * 65536.0) {
      warnings.push_back({k, false, motion.references[k], motion.ReferenceInUnit(fixed)});
    }
  }
}

}  // namespace

const char* FaultKindName(CheckFaultKind kind) {
  switch (kind) {
    case CheckFaultKind::kCount:
      return "count";
    case CheckFaultKind::kTimeStep:
      return "time-step";
    case CheckFaultKind::kSlope:
      return "slope";
    default:
      return "read";
  }
}

CheckReport CheckMotion(CQX_Setup& setup, std::string_view parameterText) {
  return CheckLoaded(LoadMotion(setup, std::string(parameterText), {.translate = false}));
}

CheckReport CheckLoaded(LoadedMotion loaded) {
  CheckReport report;
  if (!loaded.readError.empty()) {
    // A fault a refusal of the reading, with the lines that say which rule it breaks.
    for (const std::string& message : loaded.readFaults) {
      CheckFault fault;
      fault.message = message;
      report.faults.push_back(fault);
    }
    if (report.faults.empty()) {
      CheckFault fault;
      fault.message = loaded.readError;
      report.faults.push_back(fault);
    }
    return report;
  }
  report.motion = std::move(loaded.points);
  const MotionPoints& motion = report.motion;
  const std::size_t count = motion.unitTimes.size();
  report.points = count;
  if (count < 2 || motion.times.size() != motion.references.size()) {
    CheckFault fault;
    fault.kind = CheckFaultKind::kCount;
    fault.hasPoint = true;
    fault.message = kPointCountMessage;
    report.faults.push_back(fault);
    return report;
  }
  // Each segment is tested from the point before it as given, as the point check does, so a
  // fault does not hide the segments after it.
  for (std::size_t k = 0; k < count; ++k) {
    AddWarnings(motion, k, report.warnings);
    if (!TimeFits(motion.timesIU[k])) {
      report.faults.push_back(PointFault(motion, CheckFaultKind::kTimeStep, k, 0, 0));
      continue;
    }
    const std::int64_t units = k == 0 ? 0 : motion.unitTimes[k] - motion.unitTimes[k - 1];
    const bool previousFits = k == 0 || (TimeFits(motion.timesIU[k - 1]) &&
                                         ReferenceFits(motion.referencesIU[k - 1], motion.fixed));
    if (k > 0 && TimeFits(motion.timesIU[k - 1]) &&
        CheckSegment(motion.unitTimes[k - 1], motion.unitTimes[k], 0, 0) ==
            SegmentFault::kTimeStep) {
      report.faults.push_back(PointFault(motion, CheckFaultKind::kTimeStep, k, units, 0));
      continue;
    }
    if (!ReferenceFits(motion.referencesIU[k], motion.fixed)) {
      report.faults.push_back(PointFault(motion, CheckFaultKind::kSlope, k, units, 0));
      continue;
    }
    if (k == 0 || !previousFits) {
      continue;
    }
    const std::int64_t previous = motion.fixedReferences[k - 1];
    const std::int64_t reference = motion.fixedReferences[k];
    if (CheckSegment(motion.unitTimes[k - 1], motion.unitTimes[k], previous, reference) ==
        SegmentFault::kSlope) {
      const double slope = (static_cast<double>(reference) - static_cast<double>(previous)) /
                           static_cast<double>(units);
      report.faults.push_back(PointFault(motion, CheckFaultKind::kSlope, k, units, slope));
    }
  }
  return report;
}

void JudgeCheckLimits(CheckReport& report, double secondsPerUnit, const MotionLimits& limits) {
  if (limits.any() && report.faults.empty()) {
    report.limitFaults = JudgeMotionLimits(report.motion, secondsPerUnit, limits);
  }
}

}  // namespace contour::workbench
