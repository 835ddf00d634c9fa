// The verification of replayed drive code against the points of its motion.
#include "workbench/verify.h"

#include <cstdlib>

namespace contour::workbench {

namespace {

ReplayMode ModeOfType(int type) {
  switch (type) {
    case 0:
      return ReplayMode::kPosition;
    case 1:
      return ReplayMode::kSpeed;
    case 2:
      return ReplayMode::kTorque;
    case 3:
      return ReplayMode::kVoltage;
    default:
      return ReplayMode::kNone;
  }
}

std::int64_t Magnitude(std::int64_t value) {
  return value < 0 ? -value : value;
}

}  // namespace

const char* ModeName(ReplayMode mode) {
  switch (mode) {
    case ReplayMode::kPosition:
      return "PC";
    case ReplayMode::kSpeed:
      return "SC";
    case ReplayMode::kTorque:
      return "TC";
    case ReplayMode::kVoltage:
      return "VC";
    default:
      return "none";
  }
}

Verification VerifyReplay(const MotionPoints& points, const Replay& replay) {
  Verification result;
  const std::size_t count = points.unitTimes.size();
  result.points = count;
  const ReplayMode wanted = ModeOfType(points.type);
  if (replay.mode != wanted) {
    result.faults.push_back(std::string("the code's mode is ") + ModeName(replay.mode) +
                            ", the motion's is " + ModeName(wanted));
  }
  const bool relative = points.type == 0 || points.type == 1;
  const bool startLineWanted = relative && points.startPoint == 0;
  if (replay.startsFromActual != startLineWanted) {
    result.faults.push_back(
        startLineWanted ? "the code has no TUM1 line, the motion starts from the actual "
                          "reference"
                        : "the code has a TUM1 line, the motion starts from its first point");
  }
  if (replay.executesOnEvent != (points.execute == 1)) {
    result.faults.push_back(
        points.execute == 1 ? "the code executes at once (UPD), the motion on its event"
                            : "the code waits for an event (UPD!), the motion executes at once");
  }
  if (count > 0) {
    const std::int64_t length = points.unitTimes.back() - points.unitTimes.front();
    if (replay.duration != length) {
      result.faults.push_back("the code lasts " + std::to_string(replay.duration) +
                              " units, the motion " + std::to_string(length) + " units");
    }
  }
  // The points are in time order in any list that passed the point check, so one walk along the
  // breakpoints finds each point's segment; a point earlier than the one before starts over.
  const std::vector<Breakpoint>& breaks = replay.breakpoints;
  std::size_t at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t time = points.unitTimes[k] - points.unitTimes.front();
    std::int64_t got = 0;
    if (breaks.empty()) {
      got = replay.initialReference;
    } else {
      if (at > 0 && breaks[at].time > time) {
        at = 0;
      }
      while (at + 1 < breaks.size() && breaks[at + 1].time <= time) {
        ++at;
      }
      const Breakpoint& from = breaks[at];
      got =
          time <= from.time ? from.reference : from.reference + (time - from.time) * from.increment;
    }
    if (got == points.fixedReferences[k]) {
      ++result.reached;
    } else {
      result.missed.push_back({k, time, points.fixedReferences[k], got});
    }
  }
  // The last breakpoint marks the end and commands nothing.
  for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
    const std::int64_t increment = Magnitude(breaks[i].increment);
    if (increment > Magnitude(result.peakIncrement.value)) {
      result.peakIncrement = {breaks[i].increment, breaks[i].time};
    }
    if (i > 0) {
      const std::int64_t change = breaks[i].increment - breaks[i - 1].increment;
      if (Magnitude(change) > Magnitude(result.peakChange.value)) {
        result.peakChange = {change, breaks[i].time};
      }
    }
  }
  return result;
}

}  // namespace contour::workbench
