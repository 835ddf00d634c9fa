// The tree of the lowest and highest values of ranges of a list, over blocks of the list.
#include "framework/qt/extremes_tree.h"

#include <algorithm>

namespace contour {

std::uint32_t ExtremesTree::Lower(std::uint32_t a, std::uint32_t b) const {
  if (a == kNone || b == kNone) {
    return a == kNone ? b : a;
  }
  // The first of equal values wins, so that a flat stretch keeps its first point.
  return m_pValues[b] < m_pValues[a] ? b : a;
}

std::uint32_t ExtremesTree::Higher(std::uint32_t a, std::uint32_t b) const {
  if (a == kNone || b == kNone) {
    return a == kNone ? b : a;
  }
  return m_pValues[b] > m_pValues[a] ? b : a;
}

void ExtremesTree::Scan(std::size_t from, std::size_t to, std::uint32_t& low,
                        std::uint32_t& high) const {
  if (from >= to) {
    low = high = kNone;
    return;
  }
  // The values are kept beside their indexes, so that each step compares what it holds rather
  // than loading the value of the index found so far again.
  double lowValue = m_pValues[from];
  double highValue = lowValue;
  std::size_t lowAt = from;
  std::size_t highAt = from;
  for (std::size_t k = from + 1; k < to; ++k) {
    const double value = m_pValues[k];
    if (value < lowValue) {
      lowValue = value;
      lowAt = k;
    }
    if (value > highValue) {
      highValue = value;
      highAt = k;
    }
  }
  low = static_cast<std::uint32_t>(lowAt);
  high = static_cast<std::uint32_t>(highAt);
}

void ExtremesTree::SetLeaf(std::size_t b) {
  const std::size_t from = b * kBlock;
  Scan(from, std::min(from + kBlock, m_nCount), m_Low[m_nLeaves + b], m_High[m_nLeaves + b]);
}

void ExtremesTree::Build(const std::vector<double>& values) {
  m_pValues = values.data();
  m_nCount = values.size();
  const std::size_t blocks = (m_nCount + kBlock - 1) / kBlock;
  m_nLeaves = 1;
  while (m_nLeaves < blocks) {
    m_nLeaves *= 2;
  }
  m_Low.assign(2 * m_nLeaves, kNone);
  m_High.assign(2 * m_nLeaves, kNone);
  for (std::size_t b = 0; b < blocks; ++b) {
    SetLeaf(b);
  }
  for (std::size_t k = m_nLeaves - 1; k >= 1; --k) {
    m_Low[k] = Lower(m_Low[2 * k], m_Low[2 * k + 1]);
    m_High[k] = Higher(m_High[2 * k], m_High[2 * k + 1]);
  }
}

void ExtremesTree::Rebuild(const std::vector<double>& values, std::size_t from) {
  const std::size_t blocks = (values.size() + kBlock - 1) / kBlock;
  // A tree of another number of leaves, or one never built, is built whole.
  if (m_pValues == nullptr || blocks > m_nLeaves || 2 * blocks <= m_nLeaves || from == 0) {
    Build(values);
    return;
  }
  m_pValues = values.data();
  m_nCount = values.size();
  for (std::size_t b = std::min(from, m_nCount) / kBlock; b < m_nLeaves; ++b) {
    if (b < blocks) {
      SetLeaf(b);
    } else {
      m_Low[m_nLeaves + b] = m_High[m_nLeaves + b] = kNone;
    }
  }
  for (std::size_t k = m_nLeaves - 1; k >= 1; --k) {
    m_Low[k] = Lower(m_Low[2 * k], m_Low[2 * k + 1]);
    m_High[k] = Higher(m_High[2 * k], m_High[2 * k + 1]);
  }
}

void ExtremesTree::Update(std::size_t index) {
  const std::size_t b = index / kBlock;
  SetLeaf(b);
  for (std::size_t k = (m_nLeaves + b) / 2; k >= 1; k /= 2) {
    m_Low[k] = Lower(m_Low[2 * k], m_Low[2 * k + 1]);
    m_High[k] = Higher(m_High[2 * k], m_High[2 * k + 1]);
  }
}

void ExtremesTree::Extremes(std::size_t from, std::size_t to, std::size_t& low,
                            std::size_t& high) const {
  const std::size_t firstWhole = (from + kBlock - 1) / kBlock;
  const std::size_t endWhole = to / kBlock;
  std::uint32_t lowAt = kNone;
  std::uint32_t highAt = kNone;
  if (firstWhole >= endWhole) {
    // Within a block or two: the values themselves.
    Scan(from, to, lowAt, highAt);
  } else {
    // The part before the first whole block, the whole blocks through the tree, and the part
    // after the last, in this order, so that of equal values the first in the list wins.
    std::uint32_t headLow = kNone;
    std::uint32_t headHigh = kNone;
    Scan(from, firstWhole * kBlock, headLow, headHigh);
    std::uint32_t leftLow = kNone;
    std::uint32_t leftHigh = kNone;
    std::uint32_t rightLow = kNone;
    std::uint32_t rightHigh = kNone;
    for (std::size_t l = firstWhole + m_nLeaves, r = endWhole + m_nLeaves; l < r; l /= 2, r /= 2) {
      if (l % 2 == 1) {
        leftLow = Lower(leftLow, m_Low[l]);
        leftHigh = Higher(leftHigh, m_High[l]);
        ++l;
      }
      if (r % 2 == 1) {
        --r;
        rightLow = Lower(m_Low[r], rightLow);
        rightHigh = Higher(m_High[r], rightHigh);
      }
    }
    std::uint32_t tailLow = kNone;
    std::uint32_t tailHigh = kNone;
    Scan(endWhole * kBlock, to, tailLow, tailHigh);
    lowAt = Lower(Lower(headLow, Lower(leftLow, rightLow)), tailLow);
    highAt = Higher(Higher(headHigh, Higher(leftHigh, rightHigh)), tailHigh);
  }
  low = lowAt;
  high = highAt;
}

}  // namespace contour
