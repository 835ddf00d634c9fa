// A verification in the motion's units, as every front end reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "workbench/motion_points.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace contour::workbench {

// A peak of the commanded profile: its exact 16.16 value, the same in internal units and in the
// motion's units per time unit (or per time unit squared), where it is in units from the start
// and in the motion's time unit.
struct PeakReport {
  std::int64_t fixed = 0;
  double iu = 0;
  double value = 0;
  std::string unit;
  std::int64_t atUnit = 0;
  double time = 0;
};

// A point that the code misses, in the motion's units and as the replay compares it: the
// deviation is the replayed value less the wanted one.
struct MissReport {
  std::size_t point = 0;
  double time = 0;
  double want = 0;
  double got = 0;
  double deviation = 0;
  std::int64_t atUnit = 0;
  std::int64_t wantFixed = 0;
  std::int64_t gotFixed = 0;
  std::int64_t deviationFixed = 0;
};

// What a verification found, in the motion's units: what the text, the JSON and the Python
// objects of every front end are made from.
struct VerifyReport {
  bool ok = false;
  // The motion's contouring type as the reports name it ("Position", "Speed", ...).
  std::string type;
  // Whether the reference is a position, so that its increment is a speed (else a slope).
  bool position = false;
  // The distance within which a point counts as reached, in the motion's reference unit and in
  // 16.16 steps (0 for an exact verification); the last point is always compared exactly.
  double tolerance = 0;
  std::int64_t toleranceFixed = 0;
  std::size_t points = 0;
  std::size_t reached = 0;
  std::vector<MissReport> missed;
  std::vector<std::string> faults;
  std::int64_t segments = 0;
  std::int64_t duration = 0;
  // The duration in the motion's time unit.
  double durationInUnit = 0;
  std::string timeUnit;
  std::string referenceUnit;
  PeakReport peakSpeed;
  PeakReport peakAcceleration;
};

// One breakpoint of a replay in the motion's units: the time, the reference and the increment
// per time unit of the motion.
struct BreakpointRow {
  double time = 0;
  double reference = 0;
  double increment = 0;
};

// Returns the report of a verification of a replay against the points it was made for.
[[nodiscard]] VerifyReport ReportVerification(const MotionPoints& points, const Replay& replay,
                                              const Verification& verification);

// Returns the replay's breakpoints in the motion's units, in order.
[[nodiscard]] std::vector<BreakpointRow> BreakpointRows(const MotionPoints& points,
                                                        const Replay& replay);

}  // namespace contour::workbench
