// A family of drive lines under bounds added in time order: two envelopes over the increments.
#include "workbench/line_family.h"

#include <algorithm>

namespace contour::workbench {

namespace {

// The quotient rounded down and up, for any signs.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

}  // namespace

LineFamily::LineFamily(std::int64_t reference, std::int64_t lowestSlope, std::int64_t highestSlope)
    : m_nReference(reference), m_nLow(lowestSlope), m_nHigh(highestSlope) {}

void LineFamily::Reset(std::int64_t reference, std::int64_t lowestSlope,
                       std::int64_t highestSlope) {
  m_nReference = reference;
  m_nLow = lowestSlope;
  m_nHigh = highestSlope;
  m_Upper.clear();
  m_nUpperHead = 0;
  m_Lower.clear();
  m_nLowerHead = 0;
  m_Saved.active = false;
}

void LineFamily::Checkpoint() {
  m_Saved.active = true;
  m_Saved.low = m_nLow;
  m_Saved.high = m_nHigh;
  m_Saved.upperHead = m_nUpperHead;
  m_Saved.lowerHead = m_nLowerHead;
  m_Saved.upperSize = m_Upper.size();
  m_Saved.lowerSize = m_Lower.size();
  m_Saved.upperPopped.clear();
  m_Saved.lowerPopped.clear();
}

void LineFamily::Rollback() {
  if (!m_Saved.active) {
    return;
  }
  // The bounds pushed since go, and the ones popped come back in the order they had.
  m_Upper.resize(m_Saved.upperSize - m_Saved.upperPopped.size());
  m_Upper.insert(m_Upper.end(), m_Saved.upperPopped.rbegin(), m_Saved.upperPopped.rend());
  m_Lower.resize(m_Saved.lowerSize - m_Saved.lowerPopped.size());
  m_Lower.insert(m_Lower.end(), m_Saved.lowerPopped.rbegin(), m_Saved.lowerPopped.rend());
  m_nLow = m_Saved.low;
  m_nHigh = m_Saved.high;
  m_nUpperHead = m_Saved.upperHead;
  m_nLowerHead = m_Saved.lowerHead;
  m_Saved.upperPopped.clear();
  m_Saved.lowerPopped.clear();
}

void LineFamily::PopUpper() {
  // A bound pushed after the checkpoint is simply dropped; an older one is remembered.
  if (m_Saved.active && m_Upper.size() <= m_Saved.upperSize - m_Saved.upperPopped.size()) {
    m_Saved.upperPopped.push_back(m_Upper.back());
  }
  m_Upper.pop_back();
}

void LineFamily::PopLower() {
  if (m_Saved.active && m_Lower.size() <= m_Saved.lowerSize - m_Saved.lowerPopped.size()) {
    m_Saved.lowerPopped.push_back(m_Lower.back());
  }
  m_Lower.pop_back();
}

void LineFamily::AddUpper(std::int64_t time, std::int64_t high) {
  if (Empty()) {
    return;
  }
  Bound bound{time - m_nReference, high, 0};
  if (m_Upper.size() > m_nUpperHead) {
    const Bound& back = m_Upper.back();
    if (back.k == bound.k) {
      // Parallel bounds: the lower one holds everywhere.
      if (bound.v >= back.v) {
        return;
      }
      PopUpper();
    }
  }
  if (m_Upper.size() > m_nUpperHead) {
    // The new bound has the steepest fall, so it is the lowest on a run that reaches the highest
    // increment or on none; when it is not below the envelope there, it is nowhere.
    if (bound.At(m_nHigh) >= m_Upper.back().At(m_nHigh)) {
      return;
    }
    while (m_Upper.size() > m_nUpperHead) {
      const std::size_t last = m_Upper.size() - 1;
      const std::int64_t start = last == m_nUpperHead ? m_nLow : UpperStart(last);
      if (bound.At(start) > m_Upper[last].At(start)) {
        break;
      }
      PopUpper();
    }
  }
  if (m_Upper.size() > m_nUpperHead) {
    const Bound& older = m_Upper.back();
    bound.edge = CeilDiv(bound.v - older.v, bound.k - older.k);
  }
  m_Upper.push_back(bound);
  // The new bound is the lowest on a run that ends at the highest increment; it moves the lowest
  // end only when its run starts there.
  Shrink(true, m_Upper.size() == m_nUpperHead + 1);
}

void LineFamily::AddLower(std::int64_t time, std::int64_t low) {
  if (Empty()) {
    return;
  }
  Bound bound{time - m_nReference, low, 0};
  if (m_Lower.size() > m_nLowerHead) {
    const Bound& back = m_Lower.back();
    if (back.k == bound.k) {
      if (bound.v <= back.v) {
        return;
      }
      PopLower();
    }
  }
  if (m_Lower.size() > m_nLowerHead) {
    // The new bound rises the most toward low increments: it is the highest on a run that
    // reaches the lowest increment or on none.
    if (bound.At(m_nLow) <= m_Lower.back().At(m_nLow)) {
      return;
    }
    while (m_Lower.size() > m_nLowerHead) {
      const std::size_t last = m_Lower.size() - 1;
      const std::int64_t end = last == m_nLowerHead ? m_nHigh : LowerEnd(last);
      if (bound.At(end) < m_Lower[last].At(end)) {
        break;
      }
      PopLower();
    }
  }
  if (m_Lower.size() > m_nLowerHead) {
    const Bound& older = m_Lower.back();
    bound.edge = FloorDiv(bound.v - older.v, bound.k - older.k);
  }
  m_Lower.push_back(bound);
  // Likewise the new lower bound is the highest on a run from the lowest increment.
  Shrink(m_Lower.size() == m_nLowerHead + 1, true);
}

void LineFamily::LimitSlopes(std::int64_t lowest, std::int64_t highest) {
  if (Empty()) {
    return;
  }
  m_nLow = std::max(m_nLow, lowest);
  m_nHigh = std::min(m_nHigh, highest);
  Shrink(true, true);
}

void LineFamily::Shrink(bool high, bool low) {
  if ((high && !ShrinkHigh()) || (low && !ShrinkLow())) {
    m_nLow = 1;
    m_nHigh = 0;
  }
}

bool LineFamily::ShrinkHigh() {
  while (true) {
    if (m_nLow > m_nHigh) {
      return false;
    }
    // Drop the bounds that no longer shape the family at its highest increment.
    while (m_Upper.size() > m_nUpperHead + 1 && !UpperStartsBy(m_Upper.size() - 1, m_nHigh)) {
      PopUpper();
    }
    while (m_Lower.size() > m_nLowerHead + 1 && LowerEndsFrom(m_nLowerHead + 1, m_nHigh)) {
      ++m_nLowerHead;
    }
    if (m_Upper.size() == m_nUpperHead || m_Lower.size() == m_nLowerHead) {
      return true;
    }
    const std::size_t ui = m_Upper.size() - 1;
    const std::size_t gi = m_nLowerHead;
    const Bound& u = m_Upper[ui];
    const Bound& g = m_Lower[gi];
    if (u.At(m_nHigh) >= g.At(m_nHigh)) {
      return true;
    }
    // Both bounds are linear where they are the ones that count: from the later of their
    // starts up to the highest increment.
    const std::int64_t upperStart = ui == m_nUpperHead ? m_nLow : UpperStart(ui);
    const std::int64_t lowerStart = gi + 1 < m_Lower.size() ? LowerEnd(gi + 1) + 1 : m_nLow;
    const std::int64_t start = std::max(upperStart, lowerStart);
    const std::int64_t dk = u.k - g.k;
    if (dk <= 0) {
      // The gap does not shrink toward higher increments here, and by convexity it grows no
      // faster toward lower ones: nothing is left.
      return false;
    }
    const std::int64_t last = FloorDiv(u.v - g.v, dk);
    if (last >= start) {
      m_nHigh = last;
      return true;
    }
    m_nHigh = start - 1;
  }
}

bool LineFamily::ShrinkLow() {
  while (true) {
    if (m_nLow > m_nHigh) {
      return false;
    }
    while (m_Upper.size() > m_nUpperHead + 1 && UpperStartsBy(m_nUpperHead + 1, m_nLow)) {
      ++m_nUpperHead;
    }
    while (m_Lower.size() > m_nLowerHead + 1 && !LowerEndsFrom(m_Lower.size() - 1, m_nLow)) {
      PopLower();
    }
    if (m_Upper.size() == m_nUpperHead || m_Lower.size() == m_nLowerHead) {
      return true;
    }
    const std::size_t ui = m_nUpperHead;
    const std::size_t gi = m_Lower.size() - 1;
    const Bound& u = m_Upper[ui];
    const Bound& g = m_Lower[gi];
    if (u.At(m_nLow) >= g.At(m_nLow)) {
      return true;
    }
    const std::int64_t upperEnd = ui + 1 < m_Upper.size() ? UpperStart(ui + 1) - 1 : m_nHigh;
    const std::int64_t lowerEnd = gi == m_nLowerHead ? m_nHigh : LowerEnd(gi);
    const std::int64_t end = std::min(upperEnd, lowerEnd);
    const std::int64_t dk = u.k - g.k;
    if (dk >= 0) {
      return false;
    }
    // u - g = (u.v - g.v) - c dk rises with c; the first increment where it is not negative.
    const std::int64_t first = CeilDiv(u.v - g.v, dk);
    if (first <= end) {
      m_nLow = first;
      return true;
    }
    m_nLow = end + 1;
  }
}

std::int64_t LineFamily::HighValue(std::int64_t c) const {
  if (m_Upper.size() == m_nUpperHead) {
    return kOpen;
  }
  // The newest bound whose run starts at or before c.
  std::size_t low = m_nUpperHead;
  std::size_t high = m_Upper.size() - 1;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (UpperStartsBy(middle, c)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return m_Upper[low].At(c);
}

std::int64_t LineFamily::LowValue(std::int64_t c) const {
  if (m_Lower.size() == m_nLowerHead) {
    return -kOpen;
  }
  // The newest bound whose run ends at or after c.
  std::size_t low = m_nLowerHead;
  std::size_t high = m_Lower.size() - 1;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (LowerEndsFrom(middle, c)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return m_Lower[low].At(c);
}

}  // namespace contour::workbench
