// The lowest and the highest value of any range of a list, kept as values of the list change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace contour {

// Answers, for a range of indexes of a list of values, which index holds the lowest value and
// which the highest (the first of equal ones), in time that grows with the logarithm of the
// list's length; a change of one value costs as much. The list is cut into blocks of 64 values,
// whose extremes a tree over the blocks combines, so that building it is one pass over the
// values and it takes a small part of their memory. The graph finds the extremes of each pixel
// column with it, so that a list of millions of points is drawn without a walk over all of them.
class ExtremesTree {
 public:
  // Builds the tree over values, which must stay alive and unmoved while the tree is used.
  void Build(const std::vector<double>& values);
  // Builds the tree over values again where only the values from index from on changed (or
  // moved, or are new) since it was last built: only their blocks are read.
  void Rebuild(const std::vector<double>& values, std::size_t from);
  // Takes a change of the value at index, which the list already holds.
  void Update(std::size_t index);
  // Sets low and high to the indexes of the lowest and the highest value of [from, to), which
  // must hold at least one index.
  void Extremes(std::size_t from, std::size_t to, std::size_t& low, std::size_t& high) const;
  // Returns whether the tree was built over the values at that address and of that length.
  [[nodiscard]] bool IsBuiltOver(const std::vector<double>& values) const {
    return m_pValues == values.data() && m_nCount == values.size();
  }

 private:
  // The values of a block.
  static constexpr std::size_t kBlock = 64;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Returns which of two indexes holds the lower (or higher) value; the first one of equal
  // values, and the other where one is no index (kNone).
  [[nodiscard]] std::uint32_t Lower(std::uint32_t a, std::uint32_t b) const;
  [[nodiscard]] std::uint32_t Higher(std::uint32_t a, std::uint32_t b) const;
  // Sets low and high to the extremes of [from, to), by a walk over the values.
  void Scan(std::size_t from, std::size_t to, std::uint32_t& low, std::uint32_t& high) const;
  // Sets the leaf of block b from its values.
  void SetLeaf(std::size_t b);
  // Sets node k from its two children, the left one winning between equal values.
  void Combine(std::size_t k);

  const double* m_pValues = nullptr;
  std::size_t m_nCount = 0;
  // The number of leaves, one a block, a power of two; node k has the children 2k and 2k + 1,
  // the leaf of block b is node m_nLeaves + b.
  std::size_t m_nLeaves = 0;
  std::vector<std::uint32_t> m_Low;
  std::vector<std::uint32_t> m_High;
  // The values at those indexes, beside them, so that combining two nodes reads the tree's own
  // memory in order instead of two values far apart in a list of millions.
  std::vector<double> m_LowValue;
  std::vector<double> m_HighValue;
};

}  // namespace contour
