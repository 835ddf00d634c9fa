// The code of a record by a segment rule, as translate makes it.
#pragma once

#include <string>

#include "codegen/segment_lines.h"
#include "model/internal_data.h"

namespace contour::workbench {

// Checks the record's points and, when they pass, writes the code of the rule into code: the
// default rule in the same pass as the check, as translate does. Returns the point check's
// message, with the index of the point at fault in index; empty when the points pass.
[[nodiscard]] std::string TranslateRecord(const CInternalData& data, codegen::SegmentRule rule,
                                          int& index, std::string& code);

}  // namespace contour::workbench
