// Few points on the grid within the gates of a trajectory that hold speed, acceleration and jerk
// limits: the depth-first search on the grid beside the best evenly spaced choice.
#include "workbench/limited_points.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "codegen/segment_lines.h"
#include "model/segment_check.h"
#include "workbench/motion_limits.h"

namespace contour::workbench {

namespace {

// How far the executed reference may pass between two gates beyond the range of their values:
// the module's rule adds the change per unit rounded away from zero, which over a segment of up
// to 65535 units gains less than 65535 steps before the closing step.
constexpr std::int64_t kRoundingReach = 65535;

// Whether a value is over a limit by more than half the slack that the judgement of the points
// allows, so that what passes here passes there.
bool Over(const std::optional<double>& limit, double value) {
  return limit && std::fabs(value) > *limit * (1 + kLimitSlack / 2);
}

// The largest whole number at or below x, for a limit of the reference (finite, at most the
// largest 16.16 value the drive takes times a few, so well inside int64).
std::int64_t FloorLimit(double x) {
  return static_cast<std::int64_t>(std::floor(std::clamp(x, -4.0e18, 4.0e18)));
}

// The gate at time t: its index, or the index of the first gate after t when none is at t.
std::size_t GateAt(const std::vector<Gate>& gates, std::int64_t t) {
  const auto at =
      std::lower_bound(gates.begin(), gates.end(), t,
                       [](const Gate& gate, std::int64_t time) { return gate.time < time; });
  return static_cast<std::size_t>(at - gates.begin());
}

// Whether points at the gates of the indices chosen, with the references given, hold the limits
// by the definitions on points and make code that passes every gate between them.
bool ChoiceHolds(const LimitedPointsRequest& request, const std::vector<std::size_t>& chosen,
                 const std::vector<std::int64_t>& references) {
  const std::vector<Gate>& gates = request.gates;
  const GridLimits& limits = request.limits;
  std::vector<double> times;
  std::vector<double> values;
  times.reserve(chosen.size());
  values.reserve(chosen.size());
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const std::size_t i = chosen[k];
    if (k > 0 && CheckSegment(gates[chosen[k - 1]].time, gates[i].time, references[k - 1],
                              references[k]) != SegmentFault::kNone) {
      return false;
    }
    if (Over(limits.reference, static_cast<double>(references[k]))) {
      return false;
    }
    times.push_back(static_cast<double>(gates[i].time));
    values.push_back(static_cast<double>(references[k]));
  }
  const PointDerivatives d = Derivatives(times, values);
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    if ((k > 0 && (Over(limits.slope, d.speed[k]) || Over(limits.jerk, d.jerk[k]))) ||
        Over(limits.acceleration, d.acceleration[k])) {
      return false;
    }
  }
  if (Over(limits.jerk, d.startJerk) || Over(limits.jerk, d.endJerk)) {
    return false;
  }
  // The code of each segment at every gate it passes, each segment from the first gate on, so
  // that a choice that misses is mostly found at its first segment.
  for (std::size_t k = 1; k < chosen.size(); ++k) {
    const std::size_t a = chosen[k - 1];
    const std::size_t b = chosen[k];
    const std::int64_t from = references[k - 1];
    const codegen::SegmentLines lines = codegen::SplitByRule(
        codegen::SegmentRule::kDefault, gates[b].time - gates[a].time, references[k] - from);
    for (std::size_t j = a + 1; j < b; ++j) {
      const std::int64_t at = from + codegen::ChangeAfter(lines, gates[j].time - gates[a].time);
      if (at < gates[j].low || at > gates[j].high) {
        return false;
      }
    }
  }
  return true;
}

// Searches the grid for points within the gates that hold the limits, from the first gate's value
// (the origin of the search's references) to the last's at its time.
GridPath SearchGrid(const LimitedPointsRequest& request, const GridLimits& limits) {
  const std::vector<Gate>& gates = request.gates;
  const std::int64_t origin = gates.front().low;
  // The reference limit bounds the value at every gate (a segment between two points within it
  // stays within it, so a gate beyond it cannot be passed); the search holds the others itself.
  std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  if (limits.reference) {
    highest = FloorLimit(*limits.reference * (1 + kLimitSlack / 2));
    lowest = -highest;
  }
  GridPathRequest search;
  search.end = gates.back().time;
  search.target = gates.back().low - origin;
  search.step = request.precision;
  search.endEarly = false;
  search.work = request.work;
  search.limits = limits;
  search.limits.reference.reset();
  search.band = [&gates, &request, origin, lowest, highest](std::int64_t t) {
    const std::size_t i = GateAt(gates, t);
    if (i < gates.size() && gates[i].time == t) {
      return GridBand{std::max(gates[i].low, lowest) - origin,
                      std::min(gates[i].high, highest) - origin,
                      static_cast<double>(request.references[i] - origin), true};
    }
    // Between two gates: within the range of their values, and aimed at the straight line
    // between the motion's references there.
    const Gate& before = gates[i - 1];
    const Gate& after = gates[i];
    const double share =
        static_cast<double>(t - before.time) / static_cast<double>(after.time - before.time);
    const double aim =
        static_cast<double>(request.references[i - 1]) +
        share * static_cast<double>(request.references[i] - request.references[i - 1]);
    return GridBand{std::min(before.low, after.low) - kRoundingReach - origin,
                    std::max(before.high, after.high) + kRoundingReach - origin,
                    aim - static_cast<double>(origin), false};
  };
  GridPath path = FindGridPath(search);
  for (std::int64_t& reference : path.references) {
    reference += origin;
  }
  return path;
}

// Returns the first gate that no points whose segments keep to the slope limit reach, or the
// number of gates when every gate can be reached. The straight lines between the points rise by
// at most the limit a unit, and the code's replay at a gate lies less than kRoundingReach from
// them, so the values those lines can take at each gate are an interval that the limit widens
// from one gate to the next and the gate, widened by the rounding, narrows: an empty interval
// proves that the limit cannot be held there.
std::size_t SlopeUnreachable(const LimitedPointsRequest& request, double slope) {
  const std::vector<Gate>& gates = request.gates;
  double low = static_cast<double>(gates.front().low);
  double high = static_cast<double>(gates.front().high);
  for (std::size_t i = 1; i < gates.size(); ++i) {
    const double reach =
        slope * (1 + kLimitSlack) * static_cast<double>(gates[i].time - gates[i - 1].time);
    const double rounding = i + 1 == gates.size() ? 0.0 : static_cast<double>(kRoundingReach);
    low = std::max(low - reach, static_cast<double>(gates[i].low) - rounding);
    high = std::min(high + reach, static_cast<double>(gates[i].high) + rounding);
    if (low > high) {
      return i;
    }
  }
  return gates.size();
}

// Makes the result the evenly spaced choice of every k-th point, each with its own reference.
void TakeEvenly(const LimitedPointsRequest& request, std::size_t every, LimitedPoints& result) {
  const std::size_t last = request.gates.size() - 1;
  result.evenly = true;
  result.candidate = false;
  result.gates.clear();
  result.times.clear();
  result.references.clear();
  for (std::size_t i = 0; i < last; i += every) {
    result.gates.push_back(i);
  }
  result.gates.push_back(last);
  for (const std::size_t i : result.gates) {
    result.times.push_back(request.gates[i].time);
    result.references.push_back(request.references[i]);
  }
}

}  // namespace

std::size_t EvenlySpacedSegments(const LimitedPointsRequest& request, std::size_t fewerThan,
                                 std::size_t& every) {
  every = 0;
  const std::size_t last = request.gates.size() - 1;
  std::vector<std::size_t> chosen;
  std::vector<std::int64_t> references;
  // Fewer segments for a larger k: the first k from the largest that holds is the best.
  for (std::size_t k = last; k >= 1; --k) {
    const std::size_t segments = (last + k - 1) / k;
    if (segments >= fewerThan) {
      break;
    }
    chosen.clear();
    for (std::size_t i = 0; i < last; i += k) {
      chosen.push_back(i);
    }
    chosen.push_back(last);
    references.clear();
    for (const std::size_t i : chosen) {
      references.push_back(request.references[i]);
    }
    if (ChoiceHolds(request, chosen, references)) {
      every = k;
      return segments;
    }
  }
  return 0;
}

LimitedPoints FindLimitedPoints(const LimitedPointsRequest& request) {
  LimitedPoints result;
  const std::vector<Gate>& gates = request.gates;
  result.error = GatesProblem(gates, LineLimits{});
  if (result.ok() && request.references.size() != gates.size()) {
    result.error = "the references are not one for each gate";
  }
  if (result.ok() && (request.precision < 1 || gates.front().low % request.precision != 0 ||
                      gates.back().low % request.precision != 0)) {
    result.error = "the first and the last point are not on the grid of the precision";
  }
  if (!result.ok()) {
    return result;
  }
  // A reference or slope limit that no points can hold is refused where that is proven, before
  // any search: a gate wholly beyond the reference limit, or one that no lines within the slope
  // limit reach.
  if (request.limits.reference) {
    const double most = *request.limits.reference * (1 + kLimitSlack / 2);
    for (std::size_t i = 0; i < gates.size(); ++i) {
      if (static_cast<double>(gates[i].low) > most || static_cast<double>(gates[i].high) < -most) {
        result.failedOrder = 0;
        result.failedGate = i;
        result.proven = true;
        result.error = "no points hold the limits";
        return result;
      }
    }
  }
  if (request.limits.slope) {
    const std::size_t unreachable = SlopeUnreachable(request, *request.limits.slope);
    if (unreachable < gates.size()) {
      result.failedOrder = 1;
      result.failedGate = unreachable;
      result.proven = true;
      result.error = "no points hold the limits";
      return result;
    }
  }
  // The caller's candidate when it holds the limits, judged as an evenly spaced choice is; the
  // evenly spaced choice instead when it has fewer segments.
  const std::size_t candidate = request.candidateGates.size();
  if (candidate >= 2 && request.candidateReferences.size() == candidate &&
      request.candidateGates.front() == 0 && request.candidateGates.back() == gates.size() - 1 &&
      ChoiceHolds(request, request.candidateGates, request.candidateReferences)) {
    result.candidate = true;
    result.gates = request.candidateGates;
    result.references = request.candidateReferences;
    for (const std::size_t i : result.gates) {
      result.times.push_back(gates[i].time);
    }
    result.evenlySegments =
        EvenlySpacedSegments(request, std::numeric_limits<std::size_t>::max(), result.evenlyEvery);
    if (result.evenlyEvery > 0 && result.evenlySegments < candidate - 1) {
      TakeEvenly(request, result.evenlyEvery, result);
    }
    return result;
  }
  const GridPath path = SearchGrid(request, request.limits);
  const std::size_t found =
      path.found() ? path.times.size() - 1 : std::numeric_limits<std::size_t>::max();
  result.evenlySegments = EvenlySpacedSegments(request, found, result.evenlyEvery);
  if (result.evenlyEvery > 0) {
    TakeEvenly(request, result.evenlyEvery, result);
    return result;
  }
  if (path.found()) {
    result.times = path.times;
    result.references = path.references;
    for (const std::int64_t t : path.times) {
      result.gates.push_back(GateAt(gates, t));
    }
    // The search's segments are fewer than any evenly spaced choice's that holds; say which is
    // the best of those, for the report.
    result.evenlySegments =
        EvenlySpacedSegments(request, std::numeric_limits<std::size_t>::max(), result.evenlyEvery);
    return result;
  }
  // Nothing holds every limit: the first limit that, added to those before it, leaves no points
  // found, and where the search stopped with it.
  std::optional<double> GridLimits::*const orders[] = {
      &GridLimits::reference, &GridLimits::slope, &GridLimits::acceleration, &GridLimits::jerk};
  const auto every = [&request](const GridLimits& some) {
    return some.reference == request.limits.reference && some.slope == request.limits.slope &&
           some.acceleration == request.limits.acceleration && some.jerk == request.limits.jerk;
  };
  GridLimits some;
  GridPath failed = path;
  for (int order = 0; order < 4; ++order) {
    if (!(request.limits.*orders[order])) {
      continue;
    }
    some.*orders[order] = request.limits.*orders[order];
    result.failedOrder = order;
    // With every limit the search has run already.
    if (every(some)) {
      failed = path;
      break;
    }
    failed = SearchGrid(request, some);
    if (!failed.found()) {
      break;
    }
  }
  result.failedGate = std::min(gates.size() - 1, GateAt(gates, failed.farthest + 1));
  result.error = "no points found hold the limits";
  return result;
}

}  // namespace contour::workbench
