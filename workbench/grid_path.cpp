// The depth-first search for points on the drive's grid within a band that hold the limits.
#include "workbench/grid_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "codegen/segment_lines.h"
#include "model/segment_check.h"

namespace contour::workbench {

namespace {

// The largest magnitude a bound is clamped to before it becomes a whole number: far beyond any
// reference (2^47) times any segment length (2^16), and far inside the range of int64.
constexpr double kBoundLimit = 4.0e18;

// How much of each limit the search leaves unused, so that the judgement of the points found,
// made again in the motion's own units with other roundings, finds every limit held.
constexpr double kSearchMargin = 1e-9;

// The references of one segment length tried at most, the nearest to the aim.
constexpr int kReferencesPerLength = 9;

// The classes of how much of the limits' room an end's rounding takes: at most 1/16 of it, 1/8,
// 1/4, 1/2, all of it, or more.
constexpr int kRoomClasses = 6;

// The largest whole number at or below x, clamped to +-kBoundLimit so that the conversion is
// defined.
std::int64_t FloorClamped(double x) {
  if (!(x > -kBoundLimit)) {
    return static_cast<std::int64_t>(-kBoundLimit);
  }
  if (x >= kBoundLimit) {
    return static_cast<std::int64_t>(kBoundLimit);
  }
  return static_cast<std::int64_t>(std::floor(x));
}

// The smallest whole number at or above x, clamped as FloorClamped.
std::int64_t CeilClamped(double x) {
  return -FloorClamped(-x);
}

// a / b rounded toward minus infinity, for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// a / b rounded toward plus infinity, for b > 0.
std::int64_t CeilDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The ends that one segment length may reach from a point: a range of 16.16 references on the
// grid, and the aim of the band there.
struct Window {
  std::int64_t units = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
  double aim = 0;
  // Half the band's width there, at least one step.
  double halfBand = 1;
};

// A point of the path being built: where it is, the segment that leads to it and the
// acceleration at the point before it, the same of its aims, the windows of its ends from the
// longest segment, and where the ends still to try begin: the class of room (-1 for the ends that
// close the path, tried first; beyond the last class the same classes again for the ends near
// the middle of a mirrored path), the window and the rank of nearness to the aim in it.
struct Node {
  std::int64_t time = 0;
  std::int64_t reference = 0;
  std::int64_t units = 0;
  double slope = 0;
  double previousAcceleration = 0;
  double aim = 0;
  double aimSlope = 0;
  double aimPreviousAcceleration = 0;
  std::vector<Window> windows;
  int roomClass = -1;
  std::size_t window = 0;
  int rank = 0;
};

// What one end from a point makes: the slope of its segment, the acceleration at the point and
// the jerk of the segment before it, for the end and for its aim.
struct Derived {
  double slope = 0;
  double acceleration = 0;
  double jerk = 0;
};

// The range of changes over a segment of units (at least 2) whose first SEG line, by the segment
// rule, adds an increment in [low, high] each unit: the increment is the change per unit
// rounded away from zero, which grows with the change.
void ChangeRange(std::int64_t units, std::int64_t low, std::int64_t high, std::int64_t& least,
                 std::int64_t& most) {
  least = low > 0 ? (low - 1) * units + 1 : low * units;
  most = high >= 0 ? high * units : (high + 1) * units - 1;
}

// The class of how much room a rounding takes, by the share of the room.
int RoomClass(double share) {
  int roomClass = 0;
  for (double bound = 1.0 / 16; roomClass < kRoomClasses - 1 && share > bound; bound *= 2) {
    ++roomClass;
  }
  return roomClass;
}

// The reference of a window that is rank-th nearest its aim on the grid of step, or false when
// the window has fewer.
bool NearestAt(const Window& w, std::int64_t step, int rank, std::int64_t& reference) {
  const std::int64_t nearest = std::clamp(
      static_cast<std::int64_t>(std::floor(w.aim / static_cast<double>(step) + 0.5)) * step, w.low,
      w.high);
  std::int64_t below = nearest;
  std::int64_t above = nearest + step;
  for (int r = 0;; ++r) {
    std::int64_t at = 0;
    if (above <= w.high && (below < w.low || static_cast<double>(above) - w.aim <
                                                 w.aim - static_cast<double>(below))) {
      at = above;
      above += step;
    } else if (below >= w.low) {
      at = below;
      below -= step;
    } else {
      return false;
    }
    if (r == rank) {
      reference = at;
      return true;
    }
  }
}

// The search over one request, with the limits it holds after its margin.
class Search {
 public:
  explicit Search(const GridPathRequest& request) : m_Request(request) {
    const auto lowered = [](const std::optional<double>& limit) -> std::optional<double> {
      if (!limit) {
        return limit;
      }
      return *limit * (1 - kSearchMargin);
    };
    m_Limits.reference = lowered(request.limits.reference);
    m_Limits.slope = lowered(request.limits.slope);
    m_Limits.acceleration = lowered(request.limits.acceleration);
    m_Limits.jerk = lowered(request.limits.jerk);
  }

  GridPath Run() {
    GridPath path;
    if (m_Request.end < 1 || m_Request.step < 1 || !m_Request.band) {
      return path;
    }
    if (!m_Request.mirrored) {
      if (m_Request.endEarly) {
        FindEarliestEnd();
      } else {
        m_nEarliestEnd = m_Request.end;
      }
    }
    m_Nodes.push_back(Node{});
    Scan();
    while (!m_Nodes.empty() && m_nWork <= m_Request.work) {
      std::int64_t units = 0;
      std::int64_t reference = 0;
      if (!NextCandidate(units, reference)) {
        m_Nodes.pop_back();
        continue;
      }
      ++m_nWork;
      Node next;
      if (!Holds(units, reference, next)) {
        continue;
      }
      path.farthest = std::max(path.farthest, next.time);
      if (Closes(next)) {
        m_Nodes.push_back(next);
        TakePath(path);
        break;
      }
      if (m_Request.mirrored ? 2 * next.time >= m_Request.end : next.time >= m_Request.end) {
        continue;
      }
      m_Nodes.push_back(std::move(next));
      Scan();
    }
    path.work = m_nWork;
    return path;
  }

 private:
  // Finds the first unit from which every band up to the end holds the target, where the motion
  // may end and rest.
  void FindEarliestEnd() {
    m_nEarliestEnd = m_Request.end;
    while (m_nEarliestEnd > 1 && m_nWork <= m_Request.work) {
      ++m_nWork;
      const GridBand band = m_Request.band(m_nEarliestEnd - 1);
      if (band.low > m_Request.target || band.high < m_Request.target) {
        break;
      }
      --m_nEarliestEnd;
    }
  }

  // Copies the points of the path found into path; a mirrored path gets its second half.
  void TakePath(GridPath& path) const {
    path.times.reserve(2 * m_Nodes.size());
    for (const Node& point : m_Nodes) {
      path.times.push_back(point.time);
      path.references.push_back(point.reference);
    }
    if (!m_Request.mirrored) {
      return;
    }
    // The mirror of every point before the last, which is the middle point or the mirror of the
    // point before it.
    for (std::size_t k = m_Nodes.size() - 1; k-- > 0;) {
      const Node& point = m_Nodes[k];
      const std::int64_t time = m_Request.end - point.time;
      if (time > path.times.back()) {
        path.times.push_back(time);
        path.references.push_back(m_Request.target - point.reference);
      }
    }
  }

  // The slope, the acceleration at the node and the jerk of the segment that ends there, for a
  // next segment of units from reference `from` to `to`, as the definitions compute them; the
  // node's own slope and the acceleration before it are slope0 and acceleration0.
  [[nodiscard]] Derived Derive(const Node& node, double from, double to, std::int64_t units,
                               double slope0, double acceleration0) const {
    Derived d;
    const double n = static_cast<double>(units);
    d.slope = (to - from) / n;
    if (m_Nodes.size() == 1) {
      // At rest before the first point.
      d.acceleration = d.slope / (n / 2);
      d.jerk = d.acceleration / n;
    } else {
      d.acceleration = (d.slope - slope0) / (static_cast<double>(node.units + units) / 2);
      d.jerk = (d.acceleration - acceleration0) / static_cast<double>(node.units);
    }
    return d;
  }

  // The slopes of a next segment of units from the node that keep the acceleration at the node
  // and the jerk of the segment that ends there within their limits.
  void SlopeRange(const Node& node, std::int64_t units, double& low, double& high) const {
    const double n = static_cast<double>(units);
    const bool first = m_Nodes.size() == 1;
    // The acceleration at the node is (slope - s0) / w: s0 is 0 at the first point.
    const double s0 = first ? 0.0 : node.slope;
    const double w = first ? n / 2 : static_cast<double>(node.units + units) / 2;
    double aLow = -std::numeric_limits<double>::infinity();
    double aHigh = std::numeric_limits<double>::infinity();
    if (m_Limits.acceleration) {
      aLow = -*m_Limits.acceleration;
      aHigh = *m_Limits.acceleration;
    }
    if (m_Limits.jerk) {
      // Before the first point the jerk is a_0 / n; at any other, (a - a_prev) / its segment.
      const double reach = *m_Limits.jerk * (first ? n : static_cast<double>(node.units));
      const double from = first ? 0.0 : node.previousAcceleration;
      aLow = std::max(aLow, from - reach);
      aHigh = std::min(aHigh, from + reach);
    }
    low = s0 + aLow * w;
    high = s0 + aHigh * w;
    if (m_Limits.slope) {
      low = std::max(low, -*m_Limits.slope);
      high = std::min(high, *m_Limits.slope);
    }
  }

  // The share of a limit's room that a value takes beyond its aim's: 0 without the limit.
  static double Share(const std::optional<double>& limit, double value, double aim) {
    if (!limit) {
      return 0;
    }
    const double room = std::max(*limit - std::fabs(aim), *limit * 1e-3);
    return std::fabs(value - aim) / room;
  }

  // Lists the ends that each segment length can reach from the last node within the bands and
  // the limits, as far as a segment can stay within the bands, in the order they are tried.
  void Scan() {
    Node& node = m_Nodes.back();
    const std::int64_t y0 = node.reference;
    const std::int64_t step = m_Request.step;
    // The increments of a first SEG line that keep every unit so far within its band.
    std::int64_t incrementLow = -static_cast<std::int64_t>(kMaxSegmentSlope);
    std::int64_t incrementHigh = static_cast<std::int64_t>(kMaxSegmentSlope);
    // A mirrored path reaches from a point of its first half at the most to that point's mirror.
    const std::int64_t last = m_Request.mirrored ? m_Request.end - node.time : m_Request.end;
    for (std::int64_t k = 1; k <= kMaxSegmentUnits && node.time + k <= last; ++k) {
      ++m_nWork;
      const std::int64_t t = node.time + k;
      const GridBand band = m_Request.band(t);
      std::int64_t low = band.low;
      std::int64_t high = band.high;
      if (k > 1) {
        std::int64_t least = 0;
        std::int64_t most = 0;
        ChangeRange(k, incrementLow, incrementHigh, least, most);
        low = std::max(low, y0 + least);
        high = std::min(high, y0 + most);
      }
      double slopeLow = 0;
      double slopeHigh = 0;
      SlopeRange(node, k, slopeLow, slopeHigh);
      const double n = static_cast<double>(k);
      low = std::max(low, y0 + CeilClamped(slopeLow * n));
      high = std::min(high, y0 + FloorClamped(slopeHigh * n));
      if (m_Limits.reference) {
        low = std::max(low, CeilClamped(-*m_Limits.reference));
        high = std::min(high, FloorClamped(*m_Limits.reference));
      }
      Restrict(node, t, last, low, high);
      low = CeilDivide(low, step) * step;
      high = FloorDivide(high, step) * step;
      if (low <= high && band.point) {
        node.windows.push_back(
            {k, low, high, band.aim,
             std::max(static_cast<double>(band.high - band.low) / 2, static_cast<double>(step))});
      }
      // A longer segment passes this unit inside its first SEG line.
      incrementLow = std::max(incrementLow, CeilDivide(band.low - y0, k));
      incrementHigh = std::min(incrementHigh, FloorDivide(band.high - y0, k));
      if (incrementLow > incrementHigh) {
        break;
      }
    }
    // The longest segments first.
    std::reverse(node.windows.begin(), node.windows.end());
  }

  // Narrows the ends at time t to those the path may have there: the target at the end; for a
  // mirrored path any end in its first half, the middle point at the middle, the point's mirror
  // at `last`, and none in between.
  void Restrict(const Node& node, std::int64_t t, std::int64_t last, std::int64_t& low,
                std::int64_t& high) const {
    std::int64_t only = 0;
    if (!m_Request.mirrored) {
      if (t != m_Request.end) {
        return;
      }
      only = m_Request.target;
    } else if (t == last) {
      only = m_Request.target - node.reference;
    } else if (2 * t == m_Request.end && m_Request.target % 2 == 0) {
      only = m_Request.target / 2;
    } else {
      if (2 * t >= m_Request.end) {
        high = low - 1;
      }
      return;
    }
    low = std::max(low, only);
    high = std::min(high, only);
  }

  // The class of room that an end from the last node takes: the largest share of a limit's room
  // beyond what its aim takes at the same times, or of the band's half width squared, so that an
  // end far from its aim counts only near the edge of the band.
  [[nodiscard]] int RoomOf(const Node& node, const Window& w, std::int64_t at) const {
    const Derived actual =
        Derive(node, static_cast<double>(node.reference), static_cast<double>(at), w.units,
               node.slope, node.previousAcceleration);
    const Derived aimed =
        Derive(node, node.aim, w.aim, w.units, node.aimSlope, node.aimPreviousAcceleration);
    const double offBand = std::fabs(static_cast<double>(at) - w.aim) / w.halfBand;
    return RoomClass(
        std::max({Share(m_Limits.slope, actual.slope, aimed.slope),
                  Share(m_Limits.acceleration, actual.acceleration, aimed.acceleration),
                  Share(m_Limits.jerk, actual.jerk, aimed.jerk), offBand * offBand}));
  }

  // The reference of a window that would close the path from the last node, or false.
  [[nodiscard]] bool ClosingIn(const Node& node, const Window& w, std::int64_t& reference) const {
    const std::int64_t t = node.time + w.units;
    if (!m_Request.mirrored) {
      reference = m_Request.target;
      return t >= m_nEarliestEnd;
    }
    if (t == m_Request.end - node.time) {
      reference = m_Request.target - node.reference;
    } else if (2 * t == m_Request.end && m_Request.target % 2 == 0) {
      reference = m_Request.target / 2;
    } else {
      return false;
    }
    return true;
  }

  // The last node's next end to try: first the ends that close the path, which end the search
  // when they hold; then in the current class of room, the next of the current window's
  // references by nearness to the aim, else the next window's, else the next class's; false when
  // none is left.
  bool NextCandidate(std::int64_t& units, std::int64_t& reference) {
    Node& node = m_Nodes.back();
    while (node.roomClass < 0 && node.window < node.windows.size()) {
      const Window& w = node.windows[node.window++];
      ++m_nWork;
      std::int64_t at = 0;
      if (ClosingIn(node, w, at) && at >= w.low && at <= w.high) {
        units = w.units;
        reference = at;
        return true;
      }
    }
    if (node.roomClass < 0) {
      node.roomClass = 0;
      node.window = 0;
    }
    // On a mirrored path an end so near the middle that the segment to its mirror would be
    // shorter than the one to it is tried only after every other: the middle segment joins two
    // slopes, and a short one joins them with a jump.
    while (node.roomClass < 2 * kRoomClasses) {
      const bool nearMiddlePass = node.roomClass >= kRoomClasses;
      while (node.window < node.windows.size()) {
        const Window& w = node.windows[node.window];
        const std::int64_t t = node.time + w.units;
        const bool nearMiddle = m_Request.mirrored && m_Request.end - 2 * t < w.units;
        if (nearMiddle != nearMiddlePass) {
          ++node.window;
          continue;
        }
        while (node.rank < kReferencesPerLength) {
          ++m_nWork;
          std::int64_t at = 0;
          if (!NearestAt(w, m_Request.step, node.rank, at)) {
            node.rank = kReferencesPerLength;
            break;
          }
          ++node.rank;
          if (RoomOf(node, w, at) == node.roomClass % kRoomClasses) {
            units = w.units;
            reference = at;
            return true;
          }
        }
        ++node.window;
        node.rank = 0;
      }
      ++node.roomClass;
      node.window = 0;
    }
    return false;
  }

  // Tests the limits at the node's point and on the segment to it once the next segment is
  // known, as the definitions compute them, and the mirror of the segment on a mirrored path;
  // fills the next node.
  bool Holds(std::int64_t units, std::int64_t reference, Node& next) {
    const Node& node = m_Nodes.back();
    if (CheckSegment(node.time, node.time + units, node.reference, reference) !=
        SegmentFault::kNone) {
      return false;
    }
    const Derived actual =
        Derive(node, static_cast<double>(node.reference), static_cast<double>(reference), units,
               node.slope, node.previousAcceleration);
    if (Over(m_Limits.slope, actual.slope) || Over(m_Limits.acceleration, actual.acceleration) ||
        Over(m_Limits.jerk, actual.jerk) ||
        Over(m_Limits.reference, static_cast<double>(reference))) {
      return false;
    }
    if (m_Request.mirrored && node.time + units < m_Request.end - node.time &&
        !MirrorWithinBand(node, units, reference)) {
      return false;
    }
    const double aim = m_Request.band(node.time + units).aim;
    const Derived aimed =
        Derive(node, node.aim, aim, units, node.aimSlope, node.aimPreviousAcceleration);
    next.time = node.time + units;
    next.reference = reference;
    next.units = units;
    next.slope = actual.slope;
    next.previousAcceleration = actual.acceleration;
    next.aim = aim;
    next.aimSlope = aimed.slope;
    next.aimPreviousAcceleration = aimed.acceleration;
    return true;
  }

  // Whether the mirror of the segment from the node to (node.time + units, reference), which the
  // second half of a mirrored path runs, executes within the band: it starts at the mirror of
  // the segment's end and adds the same SEG lines, which the band's mirror holds when the band
  // holds each unit's reference as it would be reached from the end backward. The units are
  // tested from the mirror's end, where its rounding has added up the most, so that a mirror
  // that leaves the band is mostly found at once.
  bool MirrorWithinBand(const Node& node, std::int64_t units, std::int64_t reference) {
    const codegen::SegmentLines lines =
        codegen::SplitByRule(codegen::SegmentRule::kDefault, units, reference - node.reference);
    for (std::int64_t j = units - 1; j >= 1; --j) {
      ++m_nWork;
      const GridBand band = m_Request.band(node.time + units - j);
      const std::int64_t at = reference - codegen::ChangeAfter(lines, j);
      if (at < band.low || at > band.high) {
        return false;
      }
    }
    return true;
  }

  // Whether the next point closes the path: for a mirrored path the middle point or the mirror
  // of the point before it, with the jerks of the middle segment; for any other the target at a
  // time from which the band holds it to the end, with the limits at rest after it.
  [[nodiscard]] bool Closes(const Node& next) const {
    if (!m_Request.mirrored) {
      return next.reference == m_Request.target && next.time >= m_nEarliestEnd && EndHolds(next);
    }
    const Node& node = m_Nodes.back();
    const double n = static_cast<double>(next.units);
    if (next.time == m_Request.end - node.time &&
        next.reference == m_Request.target - node.reference) {
      // The middle segment runs from the point to its mirror, where the acceleration is that at
      // the point of the other sign.
      return !Over(m_Limits.jerk, -2 * next.previousAcceleration / n);
    }
    if (2 * next.time == m_Request.end && 2 * next.reference == m_Request.target) {
      // The middle point is its own mirror: the segments on both sides have the same slope, so
      // the acceleration there is 0.
      return !Over(m_Limits.jerk, -next.previousAcceleration / n);
    }
    return false;
  }

  // Tests the limits of the last point, at rest after it.
  [[nodiscard]] bool EndHolds(const Node& last) const {
    const double n = static_cast<double>(last.units);
    const double acceleration = -last.slope / (n / 2);
    return !Over(m_Limits.acceleration, acceleration) &&
           !Over(m_Limits.jerk, (acceleration - last.previousAcceleration) / n) &&
           !Over(m_Limits.jerk, -acceleration / n);
  }

  // Whether a value is over a limit by more than half the search's margin: a bound of the
  // windows rounded the other way is no reason to refuse a point.
  [[nodiscard]] static bool Over(const std::optional<double>& limit, double value) {
    return limit && std::fabs(value) > *limit * (1 + kSearchMargin / 2);
  }

  const GridPathRequest& m_Request;
  GridLimits m_Limits;
  std::vector<Node> m_Nodes;
  std::int64_t m_nEarliestEnd = 1;
  std::int64_t m_nWork = 0;
};

}  // namespace

GridPath FindGridPath(const GridPathRequest& request) {
  return Search(request).Run();
}

}  // namespace contour::workbench
