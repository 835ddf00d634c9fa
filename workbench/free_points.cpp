// The fewest points placed freely on the grid: a breadth-first search over the values that k
// segments of the rule reach at every gate.
#include "workbench/free_points.h"

#include <algorithm>
#include <limits>

#include "workbench/line_family.h"

namespace contour::workbench {

namespace {

using codegen::SegmentRule;

// The longest segment, and the steepest slope of one that the point check takes.
constexpr std::int64_t kLongestStep = 65535;
constexpr std::int64_t kSteepest = 2147483647;
// An open end of a range of increments or changes.
constexpr std::int64_t kOpen = std::int64_t{1} << 40;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The changes D that a segment from value v may make over n units so that the rule's replay at
// every gate it passes (strictly inside the segment) lies within that gate. The replay at a unit
// inside rises with D for both rules, so the changes that one gate leaves are a range, and the
// ranges of several gates meet in one.
class SegmentRange {
 public:
  SegmentRange(SegmentRule rule, std::int64_t value) : m_Rule(rule), m_nValue(value) {}

  // Adds a gate k units into the segment. Returns false when no segment passes the gates so far
  // at any length.
  bool Pass(std::int64_t k, std::int64_t low, std::int64_t high) {
    const std::int64_t lowRise = low - m_nValue;
    const std::int64_t highRise = high - m_nValue;
    if (m_Rule == SegmentRule::kDefault) {
      // The default rule replays k * a inside the segment, a being the change per unit rounded
      // away from zero: the gates bound a as a pencil of increments bounds its lines.
      if (m_nLow * k < lowRise) {
        m_nLow = CeilDiv(lowRise, k);
      }
      if (m_nHigh * k > highRise) {
        m_nHigh = FloorDiv(highRise, k);
      }
      return m_nLow <= m_nHigh;
    }
    // The two-rate rule replays k q + min(k, r) after k units, for D = q n + r with r in [0, n):
    // the smallest D that reaches low there is q n + j with low = k q + j, j in [1, k], and the
    // largest that stays at or below high is q' n + j' with high = k q' + j', j' in [0, k). As n
    // exceeds every k, the bound with the larger q is the larger for every n.
    const std::int64_t q = CeilDiv(lowRise, k) - 1;
    const std::int64_t j = lowRise - k * q;
    if (!m_bLower || q > m_nLow || (q == m_nLow && j > m_nLowExtra)) {
      m_bLower = true;
      m_nLow = q;
      m_nLowExtra = j;
    }
    const std::int64_t q2 = FloorDiv(highRise, k);
    const std::int64_t j2 = highRise - k * q2;
    if (!m_bUpper || q2 < m_nHigh || (q2 == m_nHigh && j2 < m_nHighExtra)) {
      m_bUpper = true;
      m_nHigh = q2;
      m_nHighExtra = j2;
    }
    return !m_bLower || !m_bUpper || m_nLow < m_nHigh ||
           (m_nLow == m_nHigh && m_nLowExtra <= m_nHighExtra);
  }

  // The changes over n units (longer than every gate passed) that pass them, within the slope
  // the point check takes; low > high when there are none.
  void Changes(std::int64_t n, std::int64_t& low, std::int64_t& high) const {
    if (m_Rule == SegmentRule::kDefault) {
      // a >= m_nLow exactly when D >= (m_nLow - 1) n + 1 for a positive bound, D >= m_nLow n for
      // any other; a <= m_nHigh exactly when D <= m_nHigh n for a bound of 0 or more, D <=
      // (m_nHigh + 1) n - 1 for a negative one.
      low = m_nLow > 0 ? (m_nLow - 1) * n + 1 : m_nLow * n;
      high = m_nHigh >= 0 ? m_nHigh * n : (m_nHigh + 1) * n - 1;
    } else {
      low = m_bLower ? m_nLow * n + m_nLowExtra : -kOpen * n;
      high = m_bUpper ? m_nHigh * n + m_nHighExtra : kOpen * n;
    }
    low = std::max(low, -kSteepest * n);
    high = std::min(high, kSteepest * n);
  }

 private:
  SegmentRule m_Rule;
  std::int64_t m_nValue;
  // The default rule: the range of the rounded increment. The two-rate rule: the quotients q of
  // the lower and the upper bound, with their extra units.
  std::int64_t m_nLow = -kOpen;
  std::int64_t m_nHigh = kOpen;
  std::int64_t m_nLowExtra = 0;
  std::int64_t m_nHighExtra = 0;
  bool m_bLower = false;
  bool m_bUpper = false;
};

// A run of values of one gate, in steps of the precision, reached first with depth segments from
// the value source of the gate from.
struct Piece {
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::uint32_t depth = 0;
  std::size_t from = 0;
  std::int64_t source = 0;
  // The values [source, sourceHigh] of the gate from when a run of them was the source; equal to
  // source for one value.
  std::int64_t sourceHigh = 0;
};

// The runs of values of one gate that are wider than this start their segments together, as one
// family of lines (the default rule on a grid of single steps).
constexpr std::int64_t kFamilyValues = 16;

// The values reached at one gate: its grid values [first, last], in steps of the precision, and
// the runs reached so far, in order.
struct GateValues {
  std::int64_t first = 0;
  std::int64_t last = -1;
  std::int64_t covered = 0;
  std::vector<Piece> pieces;

  [[nodiscard]] bool Full() const { return covered == last - first + 1; }
};

class Search {
 public:
  Search(const std::vector<Gate>& gates, const FreePointsOptions& options)
      : m_Gates(gates), m_Options(options), m_Values(gates.size()), m_Full(gates.size(), 0) {
    for (int shift = 0; shift < 62; ++shift) {
      if ((std::int64_t{1} << shift) == options.precision) {
        m_nShift = shift;
      }
    }
    for (std::size_t i = 0; i < gates.size(); ++i) {
      m_Values[i].first = CeilDiv(gates[i].low, options.precision);
      m_Values[i].last = FloorDiv(gates[i].high, options.precision);
    }
  }

  FreePoints Run();

 private:
  // Adds the grid values [low, high] of gate i, where they are new, as reached with depth
  // segments from the value source of gate from; notes the gate as changed.
  void Reach(std::size_t i, std::int64_t low, std::int64_t high, std::uint32_t depth,
             std::size_t from, std::int64_t source, std::int64_t sourceHigh);
  // Reaches what one segment from value u of gate a reaches.
  void Expand(std::size_t a, std::int64_t u, std::uint32_t depth);
  // Reaches what one segment from any value in [low, high] of gate a reaches: as one run for the
  // default rule on a grid of single steps when it is wide, value by value otherwise (a wide run
  // sampled).
  void ExpandValues(std::size_t a, std::int64_t low, std::int64_t high, std::uint32_t depth);
  // Reaches what one segment of the default rule from any value in [low, high] of gate a reaches,
  // on a grid of single steps.
  void ExpandRun(std::size_t a, std::int64_t low, std::int64_t high, std::uint32_t depth);
  // Sets the family to the lines of the rounded increment from the values [low, high] of gate a
  // through the gates after it up to gate last (not included).
  void RunFamily(std::size_t a, std::int64_t low, std::int64_t high, std::size_t last);
  // Returns a value of [low, high] at gate a from which a segment of the default rule reaches
  // value w at gate j; the family must be that of RunFamily(a, low, high, j).
  [[nodiscard]] std::int64_t RunSource(std::size_t a, std::size_t j, std::int64_t w,
                                       std::int64_t low, std::int64_t high) const;
  // The grid steps at or above and at or below a value: shifts for a precision that is a power
  // of two (1 or 65536, as the references take), since they run at every unit of a segment.
  [[nodiscard]] std::int64_t GridAbove(std::int64_t value) const {
    return m_nShift >= 0 ? -((-value) >> m_nShift) : CeilDiv(value, m_Options.precision);
  }
  [[nodiscard]] std::int64_t GridBelow(std::int64_t value) const {
    return m_nShift >= 0 ? value >> m_nShift : FloorDiv(value, m_Options.precision);
  }

  const std::vector<Gate>& m_Gates;
  FreePointsOptions m_Options;
  std::vector<GateValues> m_Values;
  // Whether every value of a gate is reached, one byte a gate, read at every unit of a segment.
  std::vector<char> m_Full;
  // The gates that gained values in the layer being built.
  std::vector<std::size_t> m_Changed;
  std::vector<Piece> m_Merged;
  bool m_bSampled = false;
  // The power of two that the precision is, or -1.
  int m_nShift = -1;
  // The work done so far: gates passed by segments and runs of values merged.
  std::int64_t m_nWork = 0;
  LineFamily m_Family{0, -kSteepest, kSteepest};
};

void Search::Reach(std::size_t i, std::int64_t low, std::int64_t high, std::uint32_t depth,
                   std::size_t from, std::int64_t source, std::int64_t sourceHigh) {
  GateValues& values = m_Values[i];
  low = std::max(low, values.first);
  high = std::min(high, values.last);
  if (low > high) {
    return;
  }
  if (values.pieces.empty()) {
    values.pieces.push_back({low, high, depth, from, source, sourceHigh});
    values.covered = high - low + 1;
    m_Full[i] = values.Full() ? 1 : 0;
    m_Changed.push_back(i);
    return;
  }
  // The parts of [low, high] that no run holds yet become runs of their own.
  m_nWork += static_cast<std::int64_t>(values.pieces.size());
  m_Merged.clear();
  std::int64_t next = low;
  bool added = false;
  for (const Piece& piece : values.pieces) {
    if (piece.high < next || next > high) {
      m_Merged.push_back(piece);
      continue;
    }
    if (piece.low > next) {
      const std::int64_t end = std::min(high, piece.low - 1);
      m_Merged.push_back({next, end, depth, from, source, sourceHigh});
      values.covered += end - next + 1;
      added = true;
    }
    m_Merged.push_back(piece);
    next = std::max(next, piece.high + 1);
  }
  if (next <= high) {
    m_Merged.push_back({next, high, depth, from, source, sourceHigh});
    values.covered += high - next + 1;
    added = true;
  }
  if (added) {
    values.pieces.swap(m_Merged);
    m_Full[i] = values.Full() ? 1 : 0;
    if (m_Changed.empty() || m_Changed.back() != i) {
      m_Changed.push_back(i);
    }
  }
}

void Search::Expand(std::size_t a, std::int64_t u, std::uint32_t depth) {
  const std::int64_t v = u * m_Options.precision;
  const std::int64_t start = m_Gates[a].time;
  SegmentRange range(m_Options.rule, v);
  for (std::size_t j = a + 1; j < m_Gates.size(); ++j) {
    const Gate& gate = m_Gates[j];
    const std::int64_t n = gate.time - start;
    if (n > kLongestStep) {
      return;
    }
    ++m_nWork;
    // A gate whose every value is reached already gains nothing.
    if (m_Full[j] == 0) {
      std::int64_t low = 0;
      std::int64_t high = 0;
      range.Changes(n, low, high);
      const std::int64_t lowest = std::max(v + low, gate.low);
      const std::int64_t highest = std::min(v + high, gate.high);
      if (low <= high && lowest <= highest) {
        Reach(j, GridAbove(lowest), GridBelow(highest), depth, a, u, u);
      }
    }
    if (!range.Pass(n, gate.low, gate.high)) {
      return;
    }
  }
}

namespace {

// The lowest of f over the whole numbers [low, high], f convex there.
template <typename F>
std::int64_t ConvexLowest(std::int64_t low, std::int64_t high, F&& f) {
  while (low < high) {
    const std::int64_t middle = low + (high - low) / 2;
    if (f(middle) <= f(middle + 1)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return f(low);
}

}  // namespace

void Search::ExpandValues(std::size_t a, std::int64_t low, std::int64_t high, std::uint32_t depth) {
  const std::int64_t count = high - low + 1;
  const std::int64_t most = std::max<std::int64_t>(2, m_Options.valuesPerGate);
  if (count > kFamilyValues && m_Options.precision == 1 &&
      m_Options.rule == SegmentRule::kDefault) {
    ExpandRun(a, low, high, depth);
  } else if (count <= most) {
    for (std::int64_t u = low; u <= high; ++u) {
      Expand(a, u, depth);
    }
  } else {
    m_bSampled = true;
    for (std::int64_t i = 0; i < most; ++i) {
      Expand(a, low + (count - 1) * i / (most - 1), depth);
    }
  }
}

void Search::RunFamily(std::size_t a, std::int64_t low, std::int64_t high, std::size_t last) {
  m_Family.Reset(m_Gates[a].time, -kSteepest, kSteepest);
  m_Family.AddLower(m_Gates[a].time, low);
  m_Family.AddUpper(m_Gates[a].time, high);
  for (std::size_t j = a + 1; j < last && !m_Family.Empty(); ++j) {
    m_Family.AddUpper(m_Gates[j].time, m_Gates[j].high);
    m_Family.AddLower(m_Gates[j].time, m_Gates[j].low);
  }
}

void Search::ExpandRun(std::size_t a, std::int64_t low, std::int64_t high, std::uint32_t depth) {
  // A segment of the default rule replays v + k c inside, c its change per unit rounded away
  // from zero: a line of the family. Over n units from v with that c its change D is one of
  // (c - 1) n + 1 .. c n for c > 0, c n .. (c + 1) n - 1 for c < 0, 0 for c = 0. The ends of one
  // increment are a run, and the runs of neighbouring increments meet, since a line of increment
  // c + 1 starts no higher than the lowest of c; so the ends of the family are the run between
  // its lowest and its highest end.
  RunFamily(a, low, high, a + 1);
  const std::int64_t start = m_Gates[a].time;
  for (std::size_t j = a + 1; j < m_Gates.size() && !m_Family.Empty(); ++j) {
    const Gate& gate = m_Gates[j];
    const std::int64_t n = gate.time - start;
    if (n > kLongestStep) {
      return;
    }
    ++m_nWork;
    if (m_Full[j] == 0) {
      const std::int64_t first = m_Family.SlopeLow();
      const std::int64_t last = m_Family.SlopeHigh();
      std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
      std::int64_t highest = std::numeric_limits<std::int64_t>::min();
      if (first <= 0) {
        lowest = ConvexLowest(first, std::min<std::int64_t>(last, 0),
                              [&](std::int64_t c) { return m_Family.LowValue(c) + c * n; });
      }
      if (last >= 1) {
        lowest = std::min(lowest,
                          ConvexLowest(std::max<std::int64_t>(first, 1), last, [&](std::int64_t c) {
                            return m_Family.LowValue(c) + (c - 1) * n + 1;
                          }));
      }
      if (last >= 0) {
        highest = -ConvexLowest(std::max<std::int64_t>(first, 0), last,
                                [&](std::int64_t c) { return -(m_Family.HighValue(c) + c * n); });
      }
      if (first <= -1) {
        highest = std::max(
            highest, -ConvexLowest(first, std::min<std::int64_t>(last, -1), [&](std::int64_t c) {
              return -(m_Family.HighValue(c) + (c + 1) * n - 1);
            }));
      }
      lowest = std::max(lowest, gate.low);
      highest = std::min(highest, gate.high);
      if (lowest <= highest) {
        Reach(j, lowest, highest, depth, a, low, high);
      }
    }
    m_Family.AddUpper(gate.time, gate.high);
    m_Family.AddLower(gate.time, gate.low);
  }
}

std::int64_t Search::RunSource(std::size_t a, std::size_t j, std::int64_t w, std::int64_t low,
                               std::int64_t high) const {
  const std::int64_t n = m_Gates[j].time - m_Gates[a].time;
  // The increment of a segment is its change over n units rounded away from zero, so only those
  // of the changes w - high to w - low can join a value of the run to w. The family alone may
  // leave billions of increments open (from one gate to the next, every increment that the
  // point check takes), and trying them one by one from the lowest took seconds.
  const auto rounded = [n](std::int64_t change) {
    return change > 0 ? CeilDiv(change, n) : change < 0 ? FloorDiv(change, n) : 0;
  };
  const std::int64_t first = std::max(m_Family.SlopeLow(), rounded(w - high));
  const std::int64_t last = std::min(m_Family.SlopeHigh(), rounded(w - low));
  std::int64_t found = low;
  if (first > last) {
    return found;
  }
  m_Family.VisitSlopes(first, last, 1,
                       [&](std::int64_t c, std::int64_t lowest, std::int64_t highest) {
                         const std::int64_t dLow = c > 0 ? (c - 1) * n + 1 : c * n;
                         const std::int64_t dHigh = c >= 0 ? c * n : (c + 1) * n - 1;
                         const std::int64_t from = std::max(lowest, w - dHigh);
                         const std::int64_t to = std::min(highest, w - dLow);
                         if (from <= to) {
                           found = from;
                           return false;
                         }
                         return true;
                       });
  return found;
}

FreePoints Search::Run() {
  FreePoints result;
  const std::size_t last = m_Gates.size() - 1;
  const std::int64_t p = m_Options.precision;
  const std::int64_t end = m_Gates[last].low / p;
  m_Values[0].pieces.push_back({m_Values[0].first, m_Values[0].first, 0, 0, 0, 0});
  m_Values[0].covered = 1;
  m_Full[0] = 1;
  std::vector<std::size_t> frontier{0};
  for (std::uint32_t depth = 0;; ++depth) {
    m_Changed.clear();
    // A layer searched in part starts only from its last gates.
    const std::size_t lastGates = m_Options.lastGates;
    if (lastGates > 0 && frontier.size() > lastGates) {
      frontier.erase(frontier.begin(), frontier.end() - static_cast<std::ptrdiff_t>(lastGates));
      m_bSampled = true;
    }
    for (const std::size_t a : frontier) {
      // The runs of this depth, neighbouring ones together (a segment's source is then found
      // among them when the points are read back); the ones added to a later gate in this layer
      // come after.
      const std::vector<Piece>& pieces = m_Values[a].pieces;
      const std::size_t count = pieces.size();
      for (std::size_t r = 0; r < count;) {
        if (pieces[r].depth != depth) {
          ++r;
          continue;
        }
        const std::int64_t low = pieces[r].low;
        std::int64_t high = pieces[r].high;
        for (++r; r < count && pieces[r].depth == depth && pieces[r].low == high + 1; ++r) {
          high = pieces[r].high;
        }
        ExpandValues(a, low, high, depth + 1);
      }
    }
    // Done once the last point's value is reached: back along the sources.
    for (const Piece& piece : m_Values[last].pieces) {
      if (piece.low <= end && end <= piece.high) {
        std::vector<std::size_t> gates{last};
        std::vector<std::int64_t> values{end};
        std::size_t gate = last;
        Piece at = piece;
        while (gate != 0) {
          // A run as the source: the value of it that reaches the value in hand.
          std::int64_t u = at.source;
          if (at.sourceHigh > at.source) {
            RunFamily(at.from, at.source, at.sourceHigh, gate);
            u = RunSource(at.from, gate, values.back(), at.source, at.sourceHigh);
          }
          gates.push_back(at.from);
          values.push_back(u);
          gate = at.from;
          for (const Piece& before : m_Values[gate].pieces) {
            if (before.low <= u && u <= before.high) {
              at = before;
              break;
            }
          }
        }
        for (std::size_t k = gates.size(); k-- > 0;) {
          result.gates.push_back(gates[k]);
          result.times.push_back(m_Gates[gates[k]].time);
          result.references.push_back(values[k] * p);
        }
        result.fewest = !m_bSampled;
        return result;
      }
    }
    if (m_Changed.empty()) {
      result.error = "no segment of the rule passes on from the points reached";
      return result;
    }
    if (m_Options.mostWork > 0 && m_nWork > m_Options.mostWork) {
      result.error =
          "the search passed its limit of " + std::to_string(m_Options.mostWork) + " units of work";
      return result;
    }
    std::sort(m_Changed.begin(), m_Changed.end());
    m_Changed.erase(std::unique(m_Changed.begin(), m_Changed.end()), m_Changed.end());
    frontier.swap(m_Changed);
  }
}

}  // namespace

FreePoints FewestFreePoints(const std::vector<Gate>& gates, const FreePointsOptions& options) {
  FreePoints result;
  LineLimits limits;
  result.error = GatesProblem(gates, limits);
  if (result.ok() && options.precision < 1) {
    result.error = "the precision is not a positive number of steps";
  }
  if (result.ok()) {
    for (std::size_t i = 0; i < gates.size(); ++i) {
      if (i > 0 && gates[i].time - gates[i - 1].time > kLongestStep) {
        result.error = "point " + std::to_string(i) +
                       ": a step longer than 65535 units, which no segment spans";
        break;
      }
    }
  }
  const std::int64_t p = options.precision;
  if (result.ok() && (gates.front().low % p != 0 || gates.back().low % p != 0)) {
    result.error = "the first and the last point are not on the grid of the precision";
  }
  if (!result.ok()) {
    return result;
  }
  return Search(gates, options).Run();
}

}  // namespace contour::workbench
