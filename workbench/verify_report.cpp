// The report of a verification in the motion's units.
#include "workbench/verify_report.h"

#include "workbench/type_names.h"

namespace contour::workbench {

namespace {

// Returns the first point's time in units, from which the replay counts.
std::int64_t Start(const MotionPoints& m) {
  return m.unitTimes.empty() ? 0 : m.unitTimes.front();
}

PeakReport ReportPeak(const MotionPoints& m, const Peak& peak, int power, std::string unit) {
  PeakReport report;
  report.fixed = peak.value;
  report.iu = static_cast<double>(peak.value) / 65536.0;
  report.value = m.RateInUnit(peak.value, power);
  report.unit = std::move(unit);
  report.atUnit = peak.time;
  report.time = m.TimeInUnit(peak.time + Start(m));
  return report;
}

}  // namespace

VerifyReport ReportVerification(const MotionPoints& m, const Replay& replay,
                                const Verification& v) {
  VerifyReport report;
  const std::int64_t start = Start(m);
  report.ok = v.ok();
  report.type = ContouringTypeName(m.type);
  report.position = m.type == 0;
  report.tolerance = m.ReferenceInUnit(v.tolerance);
  report.toleranceFixed = v.tolerance;
  report.points = v.points;
  report.reached = v.reached;
  report.missed.reserve(v.missed.size());
  for (const Miss& miss : v.missed) {
    report.missed.push_back({miss.point, m.TimeInUnit(miss.time + start),
                             m.ReferenceInUnit(miss.want), m.ReferenceInUnit(miss.got),
                             m.ReferenceInUnit(miss.got - miss.want), miss.time, miss.want,
                             miss.got, miss.got - miss.want});
  }
  report.faults = v.faults;
  report.segments = replay.segments;
  report.duration = replay.duration;
  report.durationInUnit = m.TimeInUnit(replay.duration);
  report.timeUnit = m.timeUnit;
  report.referenceUnit = m.referenceUnit;
  const std::string perTime = m.referenceUnit + "/" + m.timeUnit;
  report.peakSpeed = ReportPeak(m, v.peakIncrement, 1, perTime);
  report.peakAcceleration = ReportPeak(m, v.peakChange, 2, perTime + "^2");
  return report;
}

void JudgeReplayLimits(VerifyReport& report, const MotionPoints& points, const Replay& replay,
                       double secondsPerUnit, const MotionLimits& limits) {
  if (limits.any()) {
    report.limitFaults = JudgeMotionLimits(points, secondsPerUnit, limits, &replay);
  }
}

std::vector<BreakpointRow> BreakpointRows(const MotionPoints& m, const Replay& replay) {
  const std::int64_t start = Start(m);
  std::vector<BreakpointRow> rows;
  rows.reserve(replay.breakpoints.size());
  for (const Breakpoint& point : replay.breakpoints) {
    rows.push_back({m.TimeInUnit(point.time + start), m.ReferenceInUnit(point.reference),
                    m.RateInUnit(point.increment, 1)});
  }
  return rows;
}

}  // namespace contour::workbench
