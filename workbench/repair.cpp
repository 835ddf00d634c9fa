// Repairs of a point list: merged time units, long steps split on their straight line.
#include "workbench/repair.h"

#include <cmath>

namespace contour::workbench {

namespace {

constexpr std::int64_t kLongestStep = 65535;
constexpr std::int64_t kSteepest = 2147483647;

// The products of a change and a time need up to 80 bits.
__extension__ typedef __int128 Wide;

// Returns whether a segment passes the slope rule, by the same comparison as the point check.
bool SlopePasses(std::int64_t units, std::int64_t change) {
  return std::abs(static_cast<double>(change) / static_cast<double>(units)) <=
         static_cast<double>(kSteepest);
}

// Returns the multiple of precision nearest to numerator / denominator (denominator > 0),
// halves upward, and the other multiple next to that quotient in other.
std::int64_t NearestMultiple(Wide numerator, Wide denominator, std::int64_t precision,
                             std::int64_t& other) {
  const Wide unit = denominator * precision;
  Wide low = numerator / unit;
  if (numerator % unit != 0 && numerator < 0) {
    low -= 1;
  }
  const Wide remainder = numerator - low * unit;
  const bool up = 2 * remainder >= unit;
  const Wide nearest = up ? low + 1 : low;
  const Wide second = up ? low : low + 1;
  other = static_cast<std::int64_t>(second * precision);
  return static_cast<std::int64_t>(nearest * precision);
}

// Splits the step from a to b into the fewest pieces of at most 65535 units; appends the points
// between and returns false when no rounding lets every piece pass the slope rule.
bool SplitStep(const RepairedPoint& a, const RepairedPoint& b, std::int64_t precision,
               std::vector<RepairedPoint>& out) {
  const std::int64_t n = b.time - a.time;
  const std::int64_t pieces = (n + kLongestStep - 1) / kLongestStep;
  const std::int64_t change = b.reference - a.reference;
  const std::size_t begin = out.size();
  RepairedPoint previous = a;
  for (std::int64_t j = 1; j < pieces; ++j) {
    RepairedPoint point;
    point.source = b.source;
    point.inserted = true;
    // Evenly spaced whole units: the pieces are floor(n / pieces) or one more, never above 65535.
    point.time = a.time + static_cast<std::int64_t>(static_cast<Wide>(j) * n / pieces);
    // The reference on the straight line at that time, rounded to the variable's precision;
    // where the nearest value would make the piece too sharp, the other neighbour is taken.
    std::int64_t other = 0;
    const Wide offset = static_cast<Wide>(change) * (point.time - a.time);
    point.reference = a.reference + NearestMultiple(offset, n, precision, other);
    if (!SlopePasses(point.time - previous.time, point.reference - previous.reference)) {
      point.reference = a.reference + other;
      if (!SlopePasses(point.time - previous.time, point.reference - previous.reference)) {
        out.resize(begin);
        return false;
      }
    }
    out.push_back(point);
    previous = point;
  }
  if (!SlopePasses(b.time - previous.time, b.reference - previous.reference)) {
    out.resize(begin);
    return false;
  }
  return true;
}

}  // namespace

Repair RepairTrajectory(const FixedTrajectory& trajectory, std::int64_t precision) {
  Repair repair;
  const auto& t = trajectory.times;
  const auto& y = trajectory.references;
  // First the merges: each point either joins the list or takes the place of the last point in
  // its time unit.
  std::vector<RepairedPoint> merged;
  for (std::size_t i = 0; i < t.size() && i < y.size(); ++i) {
    const RepairedPoint point{i, false, t[i], y[i]};
    if (merged.empty() || t[i] > merged.back().time) {
      merged.push_back(point);
      continue;
    }
    if (t[i] < merged.back().time) {
      repair.faults.push_back({i, "time goes backward: " + std::to_string(t[i]) + " units after " +
                                      std::to_string(merged.back().time)});
      continue;
    }
    if (merged.size() == 1) {
      repair.repairs.push_back(
          {i, "same time unit as the first point, where the motion starts; this point dropped"});
      continue;
    }
    repair.repairs.push_back({i, "same time unit (" + std::to_string(t[i]) + ") as point " +
                                     std::to_string(merged.back().source) +
                                     ", which is dropped; the later point kept"});
    merged.back() = point;
  }
  if (merged.size() < 2) {
    repair.faults.push_back({t.empty() ? 0 : t.size() - 1,
                             "fewer than 2 points in distinct time units; nothing to contour"});
    return repair;
  }
  // Then the steps: a slope too sharp cannot be mended by more points, a long step can.
  repair.points.push_back(merged.front());
  for (std::size_t k = 1; k < merged.size(); ++k) {
    const RepairedPoint& a = merged[k - 1];
    const RepairedPoint& b = merged[k];
    const std::int64_t n = b.time - a.time;
    const std::int64_t change = b.reference - a.reference;
    if (!SlopePasses(n, change)) {
      const std::uint64_t magnitude =
          change < 0 ? 0 - static_cast<std::uint64_t>(change) : static_cast<std::uint64_t>(change);
      const std::uint64_t shortest = (magnitude + kSteepest - 1) / kSteepest;
      repair.faults.push_back({b.source, "slope too sharp over a step of " + std::to_string(n) +
                                             " units; it would pass with a step of " +
                                             std::to_string(shortest) + " units or more"});
    } else if (n > kLongestStep) {
      const std::size_t before = repair.points.size();
      if (SplitStep(a, b, precision, repair.points)) {
        const std::size_t added = repair.points.size() - before;
        repair.repairs.push_back(
            {b.source, "step of " + std::to_string(n) + " units split by " + std::to_string(added) +
                           (added == 1 ? " point" : " points") + " on the straight line"});
      } else {
        repair.faults.push_back({b.source, "step of " + std::to_string(n) +
                                               " units cannot be split: the slope is too sharp "
                                               "once the points are rounded"});
      }
    }
    repair.points.push_back(b);
  }
  return repair;
}

}  // namespace contour::workbench
