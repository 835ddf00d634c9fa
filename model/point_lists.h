// The rule that the point lists of a record meet once they are read.
#pragma once

class CInternalData;

namespace contour {

// Which parts of the rule of ListsMakePoints a record's two lists break.
struct ListsFaults {
  // The lists hold different counts of values.
  bool counts = false;
  // The first time is not 0.
  bool firstTime = false;
  // The first reference is not 0, and the type does not leave it free.
  bool firstReference = false;

  [[nodiscard]] bool any() const { return counts || firstTime || firstReference; }
};

// Returns which parts of the rule of ListsMakePoints the record's lists break, so that the host
// program can say which; the record must hold at least one time.
[[nodiscard]] ListsFaults FindListsFaults(const CInternalData& data);

// Returns whether the record's two lists make points of its type: as many references as times,
// the first time 0, and the first reference 0 where the type does not leave it free. The record
// must hold at least one time. Reading parameter text and building a record from value lists
// both hold the lists to this rule.
[[nodiscard]] bool ListsMakePoints(const CInternalData& data);

}  // namespace contour
