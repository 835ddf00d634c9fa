// A family of drive lines (whole increments, whole 16.16 values at whole units) under bounds
// added in time order.
#pragma once

#include <cstdint>
#include <vector>

namespace contour::workbench {

// The drive lines y(t) = w + c (t - r) with a whole increment c in a range and a whole value w
// at the reference time r, that stay at or below every upper bound and at or above every lower
// bound added. Upper bounds must come in time order among themselves, and so must lower bounds,
// each at or after r; a bound then costs constant time on average, however many there are. The
// family is a convex polygon in (c, w); for every whole c in [SlopeLow(), SlopeHigh()] the
// whole values [LowValue(c), HighValue(c)] are exactly the lines of that increment.
class LineFamily {
 public:
  // Starts with every line of an increment in [lowestSlope, highestSlope], at reference time
  // reference.
  LineFamily(std::int64_t reference, std::int64_t lowestSlope, std::int64_t highestSlope);
  // Starts over as the constructor does, keeping the room already taken.
  void Reset(std::int64_t reference, std::int64_t lowestSlope, std::int64_t highestSlope);

  // Keeps the lines with y(time) <= high.
  void AddUpper(std::int64_t time, std::int64_t high);
  // Keeps the lines with y(time) >= low.
  void AddLower(std::int64_t time, std::int64_t low);
  // Keeps the increments in [lowest, highest].
  void LimitSlopes(std::int64_t lowest, std::int64_t highest);

  // Remembers the family as it is, so that Rollback() can return to it after bounds are added.
  void Checkpoint();
  // Returns to the family as it was at the last Checkpoint().
  void Rollback();

  // Returns whether no line is left.
  [[nodiscard]] bool Empty() const { return m_nLow > m_nHigh; }
  // The whole increments left, when the family is not empty.
  [[nodiscard]] std::int64_t SlopeLow() const { return m_nLow; }
  [[nodiscard]] std::int64_t SlopeHigh() const { return m_nHigh; }
  // The lowest and highest value at the reference time of a line of increment c, which must lie
  // in [SlopeLow(), SlopeHigh()]. A side without a bound gives the open end kOpen (negated for
  // the lower one).
  [[nodiscard]] std::int64_t LowValue(std::int64_t c) const;
  [[nodiscard]] std::int64_t HighValue(std::int64_t c) const;
  // The reference time of the values.
  [[nodiscard]] std::int64_t Reference() const { return m_nReference; }
  // Calls visit(c, LowValue(c), HighValue(c)) for c = first, first + stride, ... up to last, all
  // within [SlopeLow(), SlopeHigh()], walking both envelopes once; stops when visit returns false.
  template <typename Visit>
  void VisitSlopes(std::int64_t first, std::int64_t last, std::int64_t stride, Visit&& visit) const;

  // The value that stands for "no bound" on a side of the values.
  static constexpr std::int64_t kOpen = std::int64_t{1} << 62;

 private:
  // A bound y(r + k) <= v (upper) or >= v (lower), as the function v - c k of the increment,
  // and where it takes over from the bound before it in the envelope: the first increment at
  // which an upper bound is the lowest, the last at which a lower bound is the highest.
  struct Bound {
    std::int64_t k = 0;
    std::int64_t v = 0;
    std::int64_t edge = 0;
    [[nodiscard]] std::int64_t At(std::int64_t c) const { return v - c * k; }
  };

  // Moves the ends of the increments inward, the highest when high is set and the lowest when
  // low is, until the bounds leave lines there.
  void Shrink(bool high, bool low);
  // Removes the newest upper or lower bound, remembering it for a rollback.
  void PopUpper();
  void PopLower();
  [[nodiscard]] bool ShrinkHigh();
  [[nodiscard]] bool ShrinkLow();
  // The first increment at which the upper bound i (newer than i - 1) lies at or below i - 1.
  [[nodiscard]] std::int64_t UpperStart(std::size_t i) const { return m_Upper[i].edge; }
  [[nodiscard]] bool UpperStartsBy(std::size_t i, std::int64_t c) const {
    return m_Upper[i].edge <= c;
  }
  // The last increment at which the lower bound i (newer than i - 1) lies at or above i - 1.
  [[nodiscard]] std::int64_t LowerEnd(std::size_t i) const { return m_Lower[i].edge; }
  [[nodiscard]] bool LowerEndsFrom(std::size_t i, std::int64_t c) const {
    return m_Lower[i].edge >= c;
  }

  std::int64_t m_nReference;
  std::int64_t m_nLow;
  std::int64_t m_nHigh;
  // The upper bounds that shape the family, oldest first: each is the lowest on a run of
  // increments, the runs rising with the bounds' age. m_nUpperHead is the first one in use.
  std::vector<Bound> m_Upper;
  std::size_t m_nUpperHead = 0;
  // The lower bounds likewise, oldest first: each is the highest on a run of increments, the
  // runs falling with the bounds' age (the newest serves the lowest increments).
  std::vector<Bound> m_Lower;
  std::size_t m_nLowerHead = 0;
  // The family at the last checkpoint: its ends, heads and sizes, and the bounds removed from
  // the back since, in the order removed.
  struct Saved {
    bool active = false;
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::size_t upperHead = 0;
    std::size_t lowerHead = 0;
    std::size_t upperSize = 0;
    std::size_t lowerSize = 0;
    std::vector<Bound> upperPopped;
    std::vector<Bound> lowerPopped;
  } m_Saved;
};

template <typename Visit>
void LineFamily::VisitSlopes(std::int64_t first, std::int64_t last, std::int64_t stride,
                             Visit&& visit) const {
  // The upper bound in use rises with the increment from the oldest; the lower one from the
  // newest.
  std::size_t upper = m_nUpperHead;
  std::size_t lower = m_Lower.size();
  for (std::int64_t c = first; c <= last; c += stride) {
    while (upper + 1 < m_Upper.size() && UpperStartsBy(upper + 1, c)) {
      ++upper;
    }
    while (lower > m_nLowerHead + 1 && !LowerEndsFrom(lower - 1, c)) {
      --lower;
    }
    const std::int64_t high = upper < m_Upper.size() ? m_Upper[upper].At(c) : kOpen;
    const std::int64_t low = lower > m_nLowerHead ? m_Lower[lower - 1].At(c) : -kOpen;
    if (!visit(c, low, high)) {
      return;
    }
  }
}

}  // namespace contour::workbench
