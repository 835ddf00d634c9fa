// The rule that the point lists of a record meet once they are read.
#pragma once

class CInternalData;

namespace contour {

// Returns whether the record's two lists make points of its type: as many references as times,
// the first time 0, and the first reference 0 where the type does not leave it free. The record
// must hold at least one time. Reading parameter text and building a record from value lists
// both hold the lists to this rule.
[[nodiscard]] bool ListsMakePoints(const CInternalData& data);

}  // namespace contour
