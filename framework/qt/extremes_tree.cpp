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
  const std::size_t leaf = m_nLeaves + b;
  Scan(from, std::min(from + kBlock, m_nCount), m_Low[leaf], m_High[leaf]);
  if (m_Low[leaf] != kNone) {
    m_LowValue[leaf] = m_pValues[m_Low[leaf]];
    m_HighValue[leaf] = m_pValues[m_High[leaf]];
  }
}

void ExtremesTree::Combine(std::size_t k) {
  const std::size_t left = 2 * k;
  const std::size_t right = left + 1;
  const bool rightLower =
      m_Low[right] != kNone && (m_Low[left] == kNone || m_LowValue[right] < m_LowValue[left]);
  const std::size_t low = rightLower ? right : left;
  m_Low[k] = m_Low[low];
  m_LowValue[k] = m_LowValue[low];
  const bool rightHigher =
      m_High[right] != kNone && (m_High[left] == kNone || m_HighValue[right] > m_HighValue[left]);
  const std::size_t high = rightHigher ? right : left;
  m_High[k] = m_High[high];
  m_HighValue[k] = m_HighValue[high];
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
  m_LowValue.assign(2 * m_nLeaves, 0.0);
  m_HighValue.assign(2 * m_nLeaves, 0.0);
  for (std::size_t b = 0; b < blocks; ++b) {
    SetLeaf(b);
  }
  for (std::size_t k = m_nLeaves - 1; k >= 1; --k) {
    Combine(k);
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
  const std::size_t first = std::min(from, m_nCount) / kBlock;
  for (std::size_t b = first; b < m_nLeaves; ++b) {
    if (b < blocks) {
      SetLeaf(b);
    } else {
      m_Low[m_nLeaves + b] = m_High[m_nLeaves + b] = kNone;
    }
  }
  // Only the nodes over the leaves from the first changed one on: at each level, those from
  // the first changed leaf's ancestor to the level's end.
  for (std::size_t lowest = (m_nLeaves + first) / 2, end = m_nLeaves; lowest >= 1;
       lowest /= 2, end /= 2) {
    for (std::size_t k = lowest; k < end; ++k) {
      Combine(k);
    }
  }
}

void ExtremesTree::Update(std::size_t index) {
  const std::size_t b = index / kBlock;
  SetLeaf(b);
  for (std::size_t k = (m_nLeaves + b) / 2; k >= 1; k /= 2) {
    Combine(k);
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
