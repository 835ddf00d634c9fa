// Keeping the fewest points of a trajectory within a tolerance, checked in exact integer 16.16.
#include "workbench/simplify.h"

#include <algorithm>
#include <limits>

namespace contour::workbench {

namespace {

using codegen::SegmentLines;
using codegen::SegmentRule;

constexpr std::int64_t kLongestStep = 65535;
// References beyond this are refused, so that every sum and product below fits 64 bits.
constexpr std::int64_t kLargestReference = std::int64_t{1} << 50;
// A tolerance beyond the largest possible distance between two references means the same as it.
constexpr std::int64_t kLargestTolerance = std::int64_t{1} << 52;
// The open ends of a range of increments.
constexpr std::int64_t kOpen = std::int64_t{1} << 62;
// The automatic search runs the exact one when its work is expected to stay within this many
// points scanned, and a fixed allowance more for each point.
constexpr std::int64_t kExactWork = std::int64_t{1} << 24;
constexpr std::int64_t kExactWorkPerPoint = 32;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return a % b < 0 ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return a % b > 0 ? q + 1 : q;
}

std::int64_t Distance(std::int64_t a, std::int64_t b) {
  return a > b ? a - b : b - a;
}

// Finds, from one start point, the end points that one segment can reach within the tolerance.
//
// A point i between the start a and the end b lies k = t_i - t_a units into the segment. The
// segment's first SEG line adds its increment c once a unit, so while k is within that line the
// replayed reference is y_a + k c, and it meets the tolerance exactly when c lies in the whole
// range [ceil((y_i - y_a - E) / k), floor((y_i - y_a + E) / k)]. The scan keeps the running
// intersection of these ranges over the points passed, so that the points within the first
// line are checked together by one comparison. A point past the first line (only the two-rate
// rule has such points) is checked on its own against the lines' exact replay.
//
// Both rules put the replayed reference between k q and k (q + 1) after k units, q being the
// change per unit rounded down; so once the running range is empty by more than one, no later
// end can meet the tolerance and the scan stops.
class SegmentScanner {
 public:
  SegmentScanner(const FixedTrajectory& trajectory, std::int64_t tolerance, SegmentRule rule)
      : t_(trajectory.times), y_(trajectory.references), tolerance_(tolerance), rule_(rule) {}

  // Calls candidate(b) for each end b after a, in increasing order, whose points within the
  // first SEG line meet the tolerance, until no later end can. Returns the points scanned.
  template <class Candidate>
  std::int64_t Scan(std::size_t a, Candidate&& candidate) {
    low_.clear();
    high_.clear();
    std::int64_t low = -kOpen;
    std::int64_t high = kOpen;
    const std::size_t m = t_.size();
    std::size_t b = a + 1;
    for (; b < m; ++b) {
      const std::int64_t n = t_[b] - t_[a];
      if (n > kLongestStep) {
        break;
      }
      if (b == a + 1 || WithinFirstLine(a, b)) {
        candidate(b);
      }
      const std::int64_t rise = y_[b] - y_[a];
      low = std::max(low, CeilDiv(rise - tolerance_, n));
      high = std::min(high, FloorDiv(rise + tolerance_, n));
      low_.push_back(low);
      high_.push_back(high);
      if (low > high + 1) {
        ++b;
        break;
      }
    }
    return static_cast<std::int64_t>(b - a);
  }

  // Returns whether the points of segment (a, b) past its first SEG line meet the tolerance;
  // adds the points checked to work.
  bool PastFirstLine(std::size_t a, std::size_t b, std::int64_t& work) const {
    const SegmentLines lines = Lines(a, b);
    const std::int64_t first = lines.line[0].units;
    for (std::size_t i = b - 1; i > a && t_[i] - t_[a] > first; --i) {
      ++work;
      const std::int64_t replayed = y_[a] + codegen::ChangeAfter(lines, t_[i] - t_[a]);
      if (Distance(replayed, y_[i]) > tolerance_) {
        return false;
      }
    }
    return true;
  }

  SegmentLines Lines(std::size_t a, std::size_t b) const {
    return codegen::SplitByRule(rule_, t_[b] - t_[a], y_[b] - y_[a]);
  }

 private:
  // Called with the ranges of the points a + 1 .. b - 1 in low_ and high_.
  bool WithinFirstLine(std::size_t a, std::size_t b) const {
    const SegmentLines lines = Lines(a, b);
    const std::int64_t first = lines.line[0].units;
    // The last point between a and b that lies within the first line.
    std::size_t last = b - 1;
    if (t_[last] - t_[a] > first) {
      const auto begin = t_.begin() + static_cast<std::ptrdiff_t>(a + 1);
      const auto end = t_.begin() + static_cast<std::ptrdiff_t>(b);
      const auto after = std::upper_bound(begin, end, t_[a] + first);
      if (after == begin) {
        return true;
      }
      last = static_cast<std::size_t>(after - t_.begin()) - 1;
    }
    const std::size_t slot = last - a - 1;
    const std::int64_t increment = lines.line[0].increment;
    return low_[slot] <= increment && increment <= high_[slot];
  }

  const std::vector<std::int64_t>& t_;
  const std::vector<std::int64_t>& y_;
  std::int64_t tolerance_;
  SegmentRule rule_;
  std::vector<std::int64_t> low_;
  std::vector<std::int64_t> high_;
};

// From each kept point, keeps the farthest end that meets the tolerance. Adds the points scanned
// to scanned.
std::vector<std::size_t> Greedy(SegmentScanner& scanner, std::size_t m, std::int64_t& scanned) {
  std::vector<std::size_t> kept{0};
  std::vector<std::size_t> candidates;
  std::int64_t work = 0;
  std::size_t a = 0;
  while (a + 1 < m) {
    candidates.clear();
    scanned += scanner.Scan(a, [&](std::size_t b) { candidates.push_back(b); });
    // The nearest end has no point between and always passes, so one is found.
    std::size_t next = a + 1;
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      if (scanner.PastFirstLine(a, *it, work)) {
        next = *it;
        break;
      }
    }
    kept.push_back(next);
    a = next;
  }
  return kept;
}

// The fewest points: a shortest path from the first point to the last over the segments that
// meet the tolerance, relaxed in order of the start points (every segment runs forward). Returns
// false when the work passes the budget.
bool Fewest(SegmentScanner& scanner, std::size_t m, std::int64_t budget,
            std::vector<std::size_t>& kept) {
  constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> hops(m, kUnreached);
  std::vector<std::uint32_t> previous(m, 0);
  hops[0] = 0;
  std::int64_t work = 0;
  for (std::size_t a = 0; a + 1 < m; ++a) {
    const std::uint32_t next = hops[a] + 1;
    work += scanner.Scan(a, [&](std::size_t b) {
      // Only an end that this start would improve is worth the check past the first line.
      if (next < hops[b] && scanner.PastFirstLine(a, b, work)) {
        hops[b] = next;
        previous[b] = static_cast<std::uint32_t>(a);
      }
    });
    if (work > budget) {
      return false;
    }
  }
  kept.clear();
  for (std::size_t i = m - 1; i != 0; i = previous[i]) {
    kept.push_back(i);
  }
  kept.push_back(0);
  std::reverse(kept.begin(), kept.end());
  return true;
}

// Returns an empty text when the trajectory can be simplified, else what is wrong with it.
std::string Refusal(const FixedTrajectory& trajectory) {
  const auto& t = trajectory.times;
  const auto& y = trajectory.references;
  if (t.size() != y.size() || t.size() < 2) {
    return "a trajectory needs at least 2 points, with a time and a reference each";
  }
  if (t.size() > std::numeric_limits<std::uint32_t>::max()) {
    return "too many points: " + std::to_string(t.size());
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (y[i] < -kLargestReference || y[i] > kLargestReference) {
      return "point " + std::to_string(i) +
             ": reference beyond 2^50 steps: " + std::to_string(y[i]);
    }
    if (i > 0 && (t[i] <= t[i - 1] || t[i] - t[i - 1] > kLongestStep)) {
      return "point " + std::to_string(i) +
             ": time step outside 1 to 65535 units: " + std::to_string(t[i] - t[i - 1]);
    }
  }
  return "";
}

// Measures the largest deviation of the kept points' replay from every point.
void Measure(const FixedTrajectory& trajectory, SegmentRule rule, Simplification& result) {
  const auto& t = trajectory.times;
  const auto& y = trajectory.references;
  result.largestDeviation = 0;
  result.deviationPoint = 0;
  for (std::size_t s = 0; s + 1 < result.kept.size(); ++s) {
    const std::size_t a = result.kept[s];
    const std::size_t b = result.kept[s + 1];
    const SegmentLines lines = codegen::SplitByRule(rule, t[b] - t[a], y[b] - y[a]);
    for (std::size_t i = a + 1; i <= b; ++i) {
      const std::int64_t replayed = y[a] + codegen::ChangeAfter(lines, t[i] - t[a]);
      const std::int64_t deviation = Distance(replayed, y[i]);
      if (deviation > result.largestDeviation) {
        result.largestDeviation = deviation;
        result.deviationPoint = i;
      }
    }
  }
}

Simplification Run(const FixedTrajectory& trajectory, std::int64_t tolerance,
                   const SimplifyOptions& options) {
  Simplification result;
  result.tolerance = std::min(tolerance, kLargestTolerance);
  const std::size_t m = trajectory.times.size();
  SegmentScanner scanner(trajectory, result.tolerance, options.rule);
  if (options.search == SimplifySearch::kFewest) {
    result.fewest = Fewest(scanner, m, std::numeric_limits<std::int64_t>::max(), result.kept);
  } else {
    std::int64_t scanned = 0;
    result.kept = Greedy(scanner, m, scanned);
    // The exact search scans from every point about as far as the greedy one scans from each
    // kept point; it runs when that is affordable, and gives way if it proves to cost more.
    const auto points = static_cast<std::int64_t>(m);
    const std::int64_t starts = static_cast<std::int64_t>(result.kept.size()) - 1;
    const std::int64_t expected = scanned / starts * points;
    const std::int64_t budget = kExactWork + kExactWorkPerPoint * points;
    std::vector<std::size_t> fewest;
    if (options.search == SimplifySearch::kAuto && expected <= budget &&
        Fewest(scanner, m, 4 * budget, fewest)) {
      result.kept = std::move(fewest);
      result.fewest = true;
    }
  }
  Measure(trajectory, options.rule, result);
  return result;
}

}  // namespace

Simplification SimplifyWithin(const FixedTrajectory& trajectory, std::int64_t tolerance,
                              const SimplifyOptions& options) {
  Simplification result;
  result.error = Refusal(trajectory);
  if (!result.ok()) {
    return result;
  }
  if (tolerance < 0) {
    result.error = "the tolerance is negative: " + std::to_string(tolerance);
    return result;
  }
  return Run(trajectory, tolerance, options);
}

Simplification SimplifyToCount(const FixedTrajectory& trajectory, std::size_t maxPoints,
                               std::int64_t precision, const SimplifyOptions& options) {
  Simplification result;
  result.error = Refusal(trajectory);
  if (!result.ok()) {
    return result;
  }
  if (precision < 1) {
    result.error = "the precision is not a positive number of steps: " + std::to_string(precision);
    return result;
  }
  // No replay strays from a point by more than twice the largest reference and a count, so a
  // tolerance that large keeps as few points as any.
  std::int64_t largest = 0;
  for (const std::int64_t y : trajectory.references) {
    largest = std::max(largest, Distance(y, 0));
  }
  std::int64_t high = CeilDiv(std::min(2 * largest + 2 * 65536, kLargestTolerance), precision);
  Simplification best = Run(trajectory, high * precision, options);
  if (best.kept.size() > maxPoints) {
    result.error = "at least " + std::to_string(best.kept.size()) +
                   " points are needed, since no step may be longer than 65535 units; " +
                   std::to_string(maxPoints) + " asked for";
    return result;
  }
  // Grow the tolerance from one precision step by doubling until it keeps at most maxPoints
  // points, so that the search stays among tolerances near the answer, where it costs least;
  // the smallest multiple of the precision then lies in (low, high].
  std::int64_t low = -1;
  for (std::int64_t trial = 1; trial < high; trial *= 2) {
    Simplification attempt = Run(trajectory, trial * precision, options);
    if (attempt.kept.size() <= maxPoints) {
      high = trial;
      best = std::move(attempt);
      break;
    }
    low = trial;
  }
  if (low < 0) {
    Simplification exact = Run(trajectory, 0, options);
    if (exact.kept.size() <= maxPoints) {
      return exact;
    }
    low = 0;
  }
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    Simplification trial = Run(trajectory, middle * precision, options);
    if (trial.kept.size() <= maxPoints) {
      high = middle;
      best = std::move(trial);
    } else {
      low = middle;
    }
  }
  return best;
}

std::int64_t CountSegmentLines(const FixedTrajectory& trajectory,
                               const std::vector<std::size_t>& kept, SegmentRule rule) {
  std::int64_t lines = 0;
  for (std::size_t s = 0; s + 1 < kept.size(); ++s) {
    const std::size_t a = kept[s];
    const std::size_t b = kept[s + 1];
    lines += codegen::SplitByRule(rule, trajectory.times[b] - trajectory.times[a],
                                  trajectory.references[b] - trajectory.references[a])
                 .count;
  }
  return lines;
}

}  // namespace contour::workbench
