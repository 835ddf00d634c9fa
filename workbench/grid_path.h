// The search for points on the drive's grid whose executed reference stays within a band and
// which hold speed, acceleration and jerk limits by the definitions on points.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace contour::workbench {

// The 16.16 references that the executed reference may take at one time unit, both included,
// and the reference a point there aims at, whose path the points follow.
struct GridBand {
  std::int64_t low = 0;
  std::int64_t high = 0;
  double aim = 0;
  // Whether a point may lie at this unit; where not, the executed reference only passes it.
  bool point = true;
};

// Limits on the points in 16.16 steps per time unit to the power of their order, by the
// definitions on points (at rest before the first point and after the last): the reference at
// each point, the slope of each segment, the acceleration at each point and the jerk of each
// segment. A limit not given is not held.
struct GridLimits {
  std::optional<double> reference;
  std::optional<double> slope;
  std::optional<double> acceleration;
  std::optional<double> jerk;
};

// What the search is asked for: points from (0, 0) to (t, target) for a t of at most end, whose
// code by the module's segment rule executes a reference within band(u) at every unit u from 1
// to end (held at target after the last point), each reference a whole multiple of step.
struct GridPathRequest {
  std::int64_t end = 1;
  std::int64_t target = 0;
  std::int64_t step = 1;
  std::function<GridBand(std::int64_t)> band;
  GridLimits limits;
  // Whether the path is to be its own mirror image through (end / 2, target / 2), for a band
  // that is one too (the band at end - u the mirror of the band at u): the search then builds
  // the first half, which it closes with a middle segment to its own mirror, and ends at end. The
  // second half holds the limits because the first does (the speeds of a mirrored path are the
  // same, its accelerations of the other sign, its jerks the same); its code is tested against
  // the band as it is found, since the segment rule's rounding is not mirrored.
  bool mirrored = false;
  // Whether a path that is not mirrored may end before end, where the band holds the target from
  // there on (a move that arrives early and rests); when not, its last point is at end.
  bool endEarly = true;
  // The most candidate points and units looked at before the search gives up.
  std::int64_t work = 1000000;
};

// The points found, in whole time units and 16.16 references; empty when none were found within
// the work allowed.
struct GridPath {
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> references;
  // The work the search did.
  std::int64_t work = 0;
  // The latest time of a point that the search reached holding every limit, found or not: where
  // a search that finds nothing was stopped.
  std::int64_t farthest = 0;

  [[nodiscard]] bool found() const { return !times.empty(); }
};

// Searches depth first from (0, 0), going back when a point has no end left that holds every
// limit. From each point it tries first the ends that close the path; then the others by how much
// of each limit's room their rounding takes beyond what the aims at the same times take (points
// that lie on their aims make the aims' own speeds, accelerations and jerks, and rounding is what
// breaks a limit), in classes that double from 1/16 of the room, and within a class the longest
// segment first; on a mirrored path the ends so near the middle that the segment to their mirror
// would be shorter than the one to them come last. The points found are as few as this order
// reaches.
[[nodiscard]] GridPath FindGridPath(const GridPathRequest& request);

}  // namespace contour::workbench
