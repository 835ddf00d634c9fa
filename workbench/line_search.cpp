// The search for few SEG lines through a trajectory's gates, and the bounds no code can beat.
#include "workbench/line_search.h"

#include <algorithm>

#include "workbench/line_family.h"

namespace contour::workbench {

namespace {

using codegen::SegmentLine;

// Values beyond this are refused, so that every sum and product below fits 64 bits.
constexpr std::int64_t kLargestValue = std::int64_t{1} << 50;
// A family of crossing lines is checked line by line once this few increments are left.
constexpr std::int64_t kCheckedSlopes = 24;
// The most increments checked at the end of a family whose lines were not checked one by one.
constexpr std::int64_t kSampledSlopes = 32;
// The most start points one family of crossing lines gives.
constexpr std::size_t kPointsPerFamily = 6;
// The candidates kept beyond those a layer takes, for a way back when a layer leads nowhere, and
// the number of layers that keep them.
constexpr std::size_t kSpareCandidates = 8;
constexpr std::size_t kLevelsKept = 64;
// The most layers given up on before the search gives up itself. The points near the end of a
// pencil's reach always pass on (a line of one unit reaches any value of the next gate), so
// this bounds only searches whose limits narrow the lines.
constexpr std::size_t kMostWaysBack = 4096;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// Sums of a value and a product of a value with a time need more than 64 bits.
__extension__ typedef __int128 Wide;

Wide FloorWide(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

Wide CeilWide(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The remainder of a by a positive b, in [0, b).
std::int64_t Mod(std::int64_t a, std::int64_t b) {
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// The increments of a pencil that are left after one gate.
struct PencilStep {
  std::int64_t time = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// The lines from one point: the whole increments that pass every gate after it, up to the last
// time one of them passes (its reach), and the increments left there.
struct Pencil {
  std::int64_t time = 0;
  std::int64_t value = 0;
  std::int64_t reach = 0;
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// A point where a line may start, and how it is reached: from the start point parent (an index
// into the points kept) with the increment slope.
struct StartPoint {
  std::int64_t time = 0;
  std::int64_t value = 0;
  std::size_t parent = 0;
  std::int64_t slope = 0;
};

// A candidate for the next layer and how far its pencil reaches, with the increments still open
// there.
struct Candidate {
  StartPoint point;
  std::int64_t reach = 0;
  std::int64_t width = 0;
};

class Search {
 public:
  Search(const std::vector<Gate>& gates, const LineSearchOptions& options)
      : m_Gates(gates),
        m_Options(options),
        m_nEnd(gates.back().time),
        m_Family(0, options.limits.lowestIncrement, options.limits.highestIncrement) {}

  LinePath Run();

 private:
  // The index of the first gate after time.
  [[nodiscard]] std::size_t FirstGateAfter(std::int64_t time) const {
    // A gate a unit, as sampled trajectories have, is found without a search.
    const auto guess = static_cast<std::size_t>(time + 1);
    if (time >= 0 && guess < m_Gates.size() && m_Gates[guess].time == time + 1 &&
        m_Gates[guess - 1].time == time) {
      return guess;
    }
    return static_cast<std::size_t>(
        std::upper_bound(m_Gates.begin(), m_Gates.end(), time,
                         [](std::int64_t t, const Gate& g) { return t < g.time; }) -
        m_Gates.begin());
  }

  // Narrows the increments [low, high] from the point (time, value) to those whose value after n
  // units lies, when that time falls between two gates, within the straight band that joins
  // their bounds. Returns whether any is left. A line may end between gates only there, so that
  // a line that starts or ends between gates keeps to the band as one that passes both gates
  // does.
  [[nodiscard]] bool WithinGates(std::int64_t time, std::int64_t value, std::int64_t n,
                                 std::int64_t& low, std::int64_t& high) const;
  // Returns whether a point lies within the values of the gates around its time, as above.
  [[nodiscard]] bool InWindow(std::int64_t time, std::int64_t value) const;
  // Makes the pencil of a point; its steps go to steps when that is not null.
  [[nodiscard]] Pencil MakePencil(std::int64_t time, std::int64_t value,
                                  std::vector<PencilStep>* steps) const;
  // Adds the points near the reach of a start point's pencil.
  void AddTipPoints(const Pencil& pencil, std::size_t member);
  // Adds the points of one of a start point's farthest lines where a line of another increment
  // that crosses it reaches farthest, for lines crossing upward or downward.
  void AddCrossingPoints(const Pencil& pencil, std::size_t member, std::int64_t slope, bool up);
  // Sets the family to the lines that cross the line from the pencil's point with the slope, up
  // to the reach of that line.
  void StartCrossingFamily(const Pencil& pencil, std::int64_t slope, bool up, std::size_t first);
  // Adds the start points of the family's lines that pass on from a point of the crossed line,
  // checking at most the given number of increments.
  void AddCrossingLines(const Pencil& pencil, std::int64_t slope, bool up, std::int64_t sampled,
                        std::size_t member);
  // Returns whether some line of the family passes through a point of the crossed line.
  [[nodiscard]] bool HasCrossingLine(const Pencil& pencil, std::int64_t slope, bool up) const;
  // Returns the lines from the first point to the kept point last, whose pencil reaches the end.
  [[nodiscard]] LinePath PathTo(std::size_t last, const Pencil& pencil) const;

  const std::vector<Gate>& m_Gates;
  LineSearchOptions m_Options;
  std::int64_t m_nEnd;
  // Every start point kept, layer after layer.
  std::vector<StartPoint> m_Points;
  // The room the layers use again: the steps of the pencil in hand, the points tried, their
  // scores, and the family of crossing lines.
  std::vector<PencilStep> m_Steps;
  std::vector<StartPoint> m_Tried;
  std::vector<Candidate> m_Candidates;
  LineFamily m_Family;
};

Pencil Search::MakePencil(std::int64_t time, std::int64_t value,
                          std::vector<PencilStep>* steps) const {
  Pencil pencil;
  pencil.time = time;
  pencil.value = value;
  std::int64_t low = m_Options.limits.lowestIncrement;
  std::int64_t high = m_Options.limits.highestIncrement;
  pencil.reach = m_nEnd;
  for (std::size_t j = FirstGateAfter(time); j < m_Gates.size(); ++j) {
    const Gate& gate = m_Gates[j];
    const std::int64_t n = gate.time - time;
    if (n > m_Options.limits.longest) {
      pencil.reach = time + m_Options.limits.longest;
      break;
    }
    // An end moves only where the gate cuts the line of that increment, so the division is left
    // to those gates.
    const std::int64_t l = value + low * n < gate.low ? CeilDiv(gate.low - value, n) : low;
    const std::int64_t h = value + high * n > gate.high ? FloorDiv(gate.high - value, n) : high;
    if (l > h) {
      pencil.reach = gate.time - 1;
      break;
    }
    low = l;
    high = h;
    if (steps != nullptr) {
      steps->push_back({gate.time, low, high});
    }
  }
  pencil.low = low;
  pencil.high = high;
  return pencil;
}

bool Search::WithinGates(std::int64_t time, std::int64_t value, std::int64_t n, std::int64_t& low,
                         std::int64_t& high) const {
  const std::int64_t t = time + n;
  const std::size_t after = FirstGateAfter(t);
  if (after == 0 || after >= m_Gates.size() || m_Gates[after - 1].time == t) {
    return low <= high;
  }
  // The straight band between the gate before and the gate after, narrowed to whole steps.
  const Gate& a = m_Gates[after - 1];
  const Gate& b = m_Gates[after];
  const auto span = static_cast<Wide>(b.time - a.time);
  const auto into = static_cast<Wide>(t - a.time);
  const auto lowest = static_cast<std::int64_t>(
      CeilWide(static_cast<Wide>(a.low) * span + static_cast<Wide>(b.low - a.low) * into, span));
  const auto highest = static_cast<std::int64_t>(FloorWide(
      static_cast<Wide>(a.high) * span + static_cast<Wide>(b.high - a.high) * into, span));
  low = std::max(low, CeilDiv(lowest - value, n));
  high = std::min(high, FloorDiv(highest - value, n));
  return low <= high;
}

bool Search::InWindow(std::int64_t time, std::int64_t value) const {
  std::int64_t low = 0;
  std::int64_t high = 0;
  // The increment 0 from the point itself: within the window exactly when the point is.
  return WithinGates(time - 1, value, 1, low, high);
}

void Search::AddTipPoints(const Pencil& pencil, std::size_t member) {
  const std::int64_t most = std::max(1, m_Options.tipIncrements);
  int units = 0;
  for (std::int64_t t = pencil.reach; t > pencil.time && units < m_Options.tipUnits; --t) {
    // The increments open at t are those left after the last gate at or before it.
    const auto after =
        std::upper_bound(m_Steps.begin(), m_Steps.end(), t,
                         [](std::int64_t v, const PencilStep& s) { return v < s.time; });
    std::int64_t low = m_Options.limits.lowestIncrement;
    std::int64_t high = m_Options.limits.highestIncrement;
    if (after != m_Steps.begin()) {
      low = std::prev(after)->low;
      high = std::prev(after)->high;
    }
    const std::int64_t n = t - pencil.time;
    if (!WithinGates(pencil.time, pencil.value, n, low, high)) {
      continue;
    }
    ++units;
    const std::int64_t count = high - low + 1;
    const std::int64_t teeth = std::min(count, most);
    for (std::int64_t i = 0; i < teeth; ++i) {
      // Every open increment, or some spread over them with both ends (the middle one alone).
      const std::int64_t slope = count == teeth ? low + i
                                 : teeth == 1   ? low + (count - 1) / 2
                                                : low + (count - 1) * i / (teeth - 1);
      m_Tried.push_back({t, pencil.value + slope * n, member, slope});
    }
  }
}

void Search::StartCrossingFamily(const Pencil& pencil, std::int64_t slope, bool up,
                                 std::size_t first) {
  const std::int64_t s = pencil.time;
  const std::int64_t v = pencil.value;
  const std::int64_t reach = pencil.reach;
  const LineLimits& limits = m_Options.limits;
  LineFamily& family = m_Family;
  family.Reset(s, up ? slope + 1 : limits.lowestIncrement,
               up ? limits.highestIncrement : slope - 1);
  const std::int64_t next = v + slope;
  const std::int64_t atReach = v + slope * (reach - s);
  // A line that passes the first gate after the reach rises from the crossed line's value at
  // the reach to at most that gate's top (falls to at least its bottom) in the units between.
  if (first < m_Gates.size()) {
    const Gate& gate = m_Gates[first];
    const std::int64_t n = gate.time - reach;
    if (up) {
      family.LimitSlopes(limits.lowestIncrement, FloorDiv(gate.high - atReach, n));
    } else {
      family.LimitSlopes(CeilDiv(gate.low - atReach, n), limits.highestIncrement);
    }
  }
  // A line crossing upward lies below the crossed line until it meets it at a whole unit in
  // (s, reach], and above it after: so it passes the crossed line's lower bounds after the
  // meeting by itself, and its upper bounds before the meeting hold for it by themselves.
  // What is left are half-planes: at or below the crossed line one unit after s, at or above
  // it at the reach, and below every upper bound from s on.
  std::size_t j = FirstGateAfter(s);
  if (up) {
    family.AddLower(reach, atReach);
    family.AddUpper(s + 1, next);
    for (; j < first && !family.Empty(); ++j) {
      family.AddUpper(m_Gates[j].time, m_Gates[j].high);
    }
  } else {
    family.AddUpper(reach, atReach);
    family.AddLower(s + 1, next);
    for (; j < first && !family.Empty(); ++j) {
      family.AddLower(m_Gates[j].time, m_Gates[j].low);
    }
  }
}

bool Search::HasCrossingLine(const Pencil& pencil, std::int64_t slope, bool up) const {
  bool found = false;
  m_Family.VisitSlopes(m_Family.SlopeLow(), m_Family.SlopeHigh(), 1,
                       [&](std::int64_t c, std::int64_t low, std::int64_t high) {
                         // A line of increment c meets the crossed line at a whole unit exactly
                         // when its value at s differs from the crossed line's by a whole
                         // number of d.
                         const std::int64_t d = up ? c - slope : slope - c;
                         found = low + Mod(pencil.value - low, d) <= high;
                         return !found;
                       });
  return found;
}

void Search::AddCrossingLines(const Pencil& pencil, std::int64_t slope, bool up,
                              std::int64_t sampled, std::size_t member) {
  const std::int64_t count = m_Family.SlopeHigh() - m_Family.SlopeLow() + 1;
  const std::int64_t stride = count <= sampled ? 1 : (count + sampled - 1) / sampled;
  const std::size_t before = m_Tried.size();
  auto add = [&](std::int64_t c, std::int64_t w) {
    const std::int64_t d = up ? c - slope : slope - c;
    const std::int64_t units = up ? (pencil.value - w) / d : (w - pencil.value) / d;
    const StartPoint point{pencil.time + units, pencil.value + slope * units, member, slope};
    if (!InWindow(point.time, point.value)) {
      return;
    }
    for (std::size_t i = before; i < m_Tried.size(); ++i) {
      if (m_Tried[i].time == point.time) {
        return;
      }
    }
    m_Tried.push_back(point);
  };
  m_Family.VisitSlopes(m_Family.SlopeLow(), m_Family.SlopeHigh(), stride,
                       [&](std::int64_t c, std::int64_t low, std::int64_t high) {
                         const std::int64_t d = up ? c - slope : slope - c;
                         const std::int64_t first = low + Mod(pencil.value - low, d);
                         if (first <= high) {
                           // The lowest and the highest value that meet the crossed line: the
                           // meetings furthest apart.
                           add(c, first);
                           add(c, high - Mod(high - pencil.value, d));
                         }
                         return m_Tried.size() - before < kPointsPerFamily;
                       });
}

void Search::AddCrossingPoints(const Pencil& pencil, std::size_t member, std::int64_t slope,
                               bool up) {
  if (pencil.reach <= pencil.time || pencil.reach >= m_nEnd) {
    return;
  }
  const std::size_t first = FirstGateAfter(pencil.reach);
  StartCrossingFamily(pencil, slope, up, first);
  if (m_Family.Empty()) {
    return;
  }
  // Through the gates after the reach while a line is left; once few increments are left,
  // every one is checked for a line that meets the crossed line, so that the family ends where
  // its last such line does.
  const std::int64_t limit = pencil.reach + m_Options.limits.longest;
  for (std::size_t i = first; i < m_Gates.size() && m_Gates[i].time <= limit; ++i) {
    m_Family.Checkpoint();
    m_Family.AddUpper(m_Gates[i].time, m_Gates[i].high);
    m_Family.AddLower(m_Gates[i].time, m_Gates[i].low);
    if (m_Family.Empty() || (m_Family.SlopeHigh() - m_Family.SlopeLow() + 1 <= kCheckedSlopes &&
                             !HasCrossingLine(pencil, slope, up))) {
      // The gate i ended the family: its lines are those left before it.
      m_Family.Rollback();
      break;
    }
  }
  AddCrossingLines(pencil, slope, up, kSampledSlopes, member);
}

LinePath Search::PathTo(std::size_t last, const Pencil& pencil) const {
  // The lines back to the first point, the last one onto the last point.
  std::vector<SegmentLine> lines{{m_nEnd - pencil.time, pencil.low}};
  for (std::size_t at = last; at != 0; at = m_Points[at].parent) {
    const StartPoint& point = m_Points[at];
    lines.push_back({point.time - m_Points[point.parent].time, point.slope});
  }
  std::reverse(lines.begin(), lines.end());
  // Joined lines of one increment are one line when they fit one.
  LinePath path;
  for (const SegmentLine& line : lines) {
    if (!path.lines.empty() && path.lines.back().increment == line.increment &&
        path.lines.back().units + line.units <= m_Options.limits.longest) {
      path.lines.back().units += line.units;
    } else {
      path.lines.push_back(line);
    }
  }
  return path;
}

LinePath Search::Run() {
  m_Points.push_back({0, m_Gates.front().low, 0, 0});
  // The layers kept: where each one's points begin and end among the points kept, and the
  // candidates for the layer after it, best first, with how many of them have been taken. A
  // layer whose points lead nowhere gives way to the next candidates of the one before.
  struct Level {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<Candidate> next;
    std::size_t taken = 0;
  };
  std::vector<Level> levels(1);
  levels[0].end = 1;
  bool fresh = true;
  std::size_t waysBack = 0;
  const auto keep = static_cast<std::size_t>(std::max(1, m_Options.beam));
  while (true) {
    if (fresh) {
      const Level& level = levels.back();
      m_Tried.clear();
      for (std::size_t m = level.begin; m < level.end; ++m) {
        m_Steps.clear();
        const Pencil pencil = MakePencil(m_Points[m].time, m_Points[m].value, &m_Steps);
        if (pencil.reach == m_nEnd) {
          return PathTo(m, pencil);
        }
        AddTipPoints(pencil, m);
        std::int64_t low = pencil.low;
        std::int64_t high = pencil.high;
        const std::int64_t open =
            WithinGates(pencil.time, pencil.value, pencil.reach - pencil.time, low, high)
                ? high - low + 1
                : 0;
        const int lines = m_Options.farthestLines;
        for (int f = 0; f < lines && f < open; ++f) {
          const std::int64_t slope =
              lines == 1 ? low + (open - 1) / 2 : low + (open - 1) * f / (lines - 1);
          AddCrossingPoints(pencil, m, slope, true);
          AddCrossingPoints(pencil, m, slope, false);
        }
      }
      // Every point once, scored by how far its pencil reaches and, among equals, by how many
      // increments are still open there, then by the later point.
      std::sort(m_Tried.begin(), m_Tried.end(), [](const StartPoint& a, const StartPoint& b) {
        return a.time != b.time ? a.time < b.time : a.value < b.value;
      });
      m_Candidates.clear();
      for (std::size_t i = 0; i < m_Tried.size(); ++i) {
        const StartPoint& point = m_Tried[i];
        if (i > 0 && point.time == m_Tried[i - 1].time && point.value == m_Tried[i - 1].value) {
          continue;
        }
        const Pencil pencil = MakePencil(point.time, point.value, nullptr);
        if (pencil.reach > point.time) {
          m_Candidates.push_back({point, pencil.reach, pencil.high - pencil.low});
        }
      }
      // The best come first; a few more than a layer holds are kept for a way back.
      const std::size_t kept = std::min(m_Candidates.size(), keep + kSpareCandidates);
      std::partial_sort(m_Candidates.begin(),
                        m_Candidates.begin() + static_cast<std::ptrdiff_t>(kept),
                        m_Candidates.end(), [](const Candidate& a, const Candidate& b) {
                          if (a.reach != b.reach) {
                            return a.reach > b.reach;
                          }
                          if (a.width != b.width) {
                            return a.width > b.width;
                          }
                          if (a.point.time != b.point.time) {
                            return a.point.time > b.point.time;
                          }
                          return a.point.value < b.point.value;
                        });
      levels.back().next.assign(m_Candidates.begin(),
                                m_Candidates.begin() + static_cast<std::ptrdiff_t>(kept));
      levels.back().taken = 0;
      fresh = false;
    }
    Level& level = levels.back();
    if (level.taken < level.next.size()) {
      const std::size_t from = level.taken;
      const std::size_t to = std::min(level.next.size(), from + keep);
      level.taken = to;
      Level next;
      next.begin = m_Points.size();
      for (std::size_t i = from; i < to; ++i) {
        m_Points.push_back(level.next[i].point);
      }
      next.end = m_Points.size();
      levels.push_back(std::move(next));
      // Only the last few layers keep their spare candidates: a way back is seldom long.
      if (levels.size() > kLevelsKept) {
        std::vector<Candidate>().swap(levels[levels.size() - kLevelsKept - 1].next);
      }
      fresh = true;
      continue;
    }
    // Every candidate of this layer led nowhere: back to the layer before.
    if (levels.size() == 1 || ++waysBack > kMostWaysBack) {
      LinePath failed;
      failed.error = "no line passes on from the points reached";
      return failed;
    }
    m_Points.resize(level.begin);
    levels.pop_back();
  }
}

// The projection of a family's whole lines at a time: the lowest and the highest value there.
void ValuesAt(const LineFamily& family, std::int64_t time, std::int64_t& low, std::int64_t& high) {
  const std::int64_t n = time - family.Reference();
  // LowValue(c) + c n is convex in c and HighValue(c) + c n concave: search each for its end.
  auto lowAt = [&](std::int64_t c) { return family.LowValue(c) + c * n; };
  auto highAt = [&](std::int64_t c) { return family.HighValue(c) + c * n; };
  std::int64_t a = family.SlopeLow();
  std::int64_t b = family.SlopeHigh();
  while (a < b) {
    const std::int64_t m = a + (b - a) / 2;
    if (lowAt(m) <= lowAt(m + 1)) {
      b = m;
    } else {
      a = m + 1;
    }
  }
  low = lowAt(a);
  a = family.SlopeLow();
  b = family.SlopeHigh();
  while (a < b) {
    const std::int64_t m = a + (b - a) / 2;
    if (highAt(m) >= highAt(m + 1)) {
      b = m;
    } else {
      a = m + 1;
    }
  }
  high = highAt(a);
}

}  // namespace

std::string GatesProblem(const std::vector<Gate>& gates, const LineLimits& limits) {
  if (gates.size() < 2) {
    return "a trajectory needs at least 2 points";
  }
  if (gates.front().time != 0) {
    return "the first point is not at time 0";
  }
  if (gates.front().low != gates.front().high || gates.back().low != gates.back().high) {
    return "the first and the last point must be reached exactly";
  }
  if (limits.longest < 1 || limits.lowestIncrement > limits.highestIncrement) {
    return "the limits of a line leave no line";
  }
  for (std::size_t i = 0; i < gates.size(); ++i) {
    const Gate& g = gates[i];
    if (g.low > g.high) {
      return "point " + std::to_string(i) + ": its range is empty";
    }
    if (g.low < -kLargestValue || g.high > kLargestValue) {
      return "point " + std::to_string(i) + ": a value beyond 2^50 steps";
    }
    if (i > 0) {
      const std::int64_t n = g.time - gates[i - 1].time;
      if (n < 1) {
        return "point " + std::to_string(i) + ": its time is not after the one before";
      }
      if (n > std::int64_t{1} << 40) {
        return "point " + std::to_string(i) + ": a step beyond 2^40 units";
      }
    }
  }
  return "";
}

LinePath FindLines(const std::vector<Gate>& gates, const LineSearchOptions& options) {
  LinePath path;
  path.error = GatesProblem(gates, options.limits);
  if (!path.ok()) {
    return path;
  }
  return Search(gates, options).Run();
}

std::int64_t LineRunsBound(const std::vector<Gate>& gates, const LineLimits& limits) {
  if (!GatesProblem(gates, limits).empty()) {
    return 0;
  }
  std::int64_t runs = 0;
  std::size_t start = 0;
  while (start < gates.size()) {
    // The longest run from start that one line passes.
    ++runs;
    LineFamily family(gates[start].time, limits.lowestIncrement, limits.highestIncrement);
    std::size_t end = start;
    for (; end < gates.size(); ++end) {
      if (gates[end].time - gates[start].time > limits.longest) {
        break;
      }
      family.Checkpoint();
      family.AddUpper(gates[end].time, gates[end].high);
      family.AddLower(gates[end].time, gates[end].low);
      if (family.Empty()) {
        break;
      }
    }
    start = end;
  }
  return runs;
}

std::int64_t HullLinesBound(const std::vector<Gate>& gates, const LineLimits& limits) {
  if (!GatesProblem(gates, limits).empty()) {
    return 0;
  }
  const std::int64_t end = gates.back().time;
  // The hull of the values that k lines reach at each unit, for the units past the layer before
  // (before them every value of a gate is reached).
  constexpr std::int64_t kNone = LineFamily::kOpen;
  std::vector<std::int64_t> gateAt(static_cast<std::size_t>(end + 1), -1);
  for (std::size_t i = 0; i < gates.size(); ++i) {
    gateAt[static_cast<std::size_t>(gates[i].time)] = static_cast<std::int64_t>(i);
  }
  std::vector<std::int64_t> low(static_cast<std::size_t>(end + 1), kNone);
  std::vector<std::int64_t> high(static_cast<std::size_t>(end + 1), -kNone);
  low[0] = high[0] = gates.front().low;
  std::int64_t zoneStart = 0;
  std::int64_t reach = 0;
  for (std::int64_t k = 1;; ++k) {
    std::vector<std::int64_t> nextLow(low.size(), kNone);
    std::vector<std::int64_t> nextHigh(high.size(), -kNone);
    std::int64_t nextReach = std::min(end, reach + 1);
    for (std::int64_t a = zoneStart; a <= reach; ++a) {
      const auto ai = static_cast<std::size_t>(a);
      if (low[ai] > high[ai]) {
        continue;
      }
      LineFamily family(a, limits.lowestIncrement, limits.highestIncrement);
      if (low[ai] > -kNone) {
        family.AddLower(a, low[ai]);
      }
      if (high[ai] < kNone) {
        family.AddUpper(a, high[ai]);
      }
      for (std::int64_t b = a + 1; b <= end && b - a <= limits.longest; ++b) {
        const std::int64_t g = gateAt[static_cast<std::size_t>(b)];
        if (g >= 0) {
          family.AddUpper(b, gates[static_cast<std::size_t>(g)].high);
          family.AddLower(b, gates[static_cast<std::size_t>(g)].low);
        }
        if (family.Empty()) {
          break;
        }
        nextReach = std::max(nextReach, b);
        if (b > reach + 1) {
          std::int64_t l = 0;
          std::int64_t h = 0;
          ValuesAt(family, b, l, h);
          const auto bi = static_cast<std::size_t>(b);
          nextLow[bi] = std::min(nextLow[bi], l);
          nextHigh[bi] = std::max(nextHigh[bi], h);
        }
      }
    }
    // Every value of a gate is reached at or before one unit past the layer before.
    for (std::int64_t b = zoneStart; b <= std::min(end, reach + 1); ++b) {
      const auto bi = static_cast<std::size_t>(b);
      const std::int64_t g = gateAt[bi];
      nextLow[bi] = g >= 0 ? gates[static_cast<std::size_t>(g)].low : -kNone;
      nextHigh[bi] = g >= 0 ? gates[static_cast<std::size_t>(g)].high : kNone;
    }
    const auto last = static_cast<std::size_t>(end);
    if (nextReach == end && nextLow[last] <= gates.back().low &&
        gates.back().low <= nextHigh[last]) {
      return k;
    }
    zoneStart = std::min(end, reach + 1);
    reach = nextReach;
    low.swap(nextLow);
    high.swap(nextHigh);
  }
}

}  // namespace contour::workbench
