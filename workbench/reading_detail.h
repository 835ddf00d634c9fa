// What the reading's refusal "Invalid parameter NAME." stands for, in words that say which rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/internal_data.h"

class CQX_Setup;

namespace contour::workbench {

// Returns what the refusal "Invalid parameter NAME." of a record means, for a record that holds
// what was read of it (its type, and its lists as far as they were read), a line each with LF
// between them: for Type, the type that the setup does not offer; for ATIME, a time entry
// without values; for the reference's variable, each part of the lists rule that the lists
// break, naming its entry and the value (different counts of times and references, a first
// time that is not 0, a first reference that is not 0 where the type starts from 0). Empty for
// another name, or when nothing is broken.
[[nodiscard]] std::string BadParameterDetail(const CInternalData& data, std::string_view name);

// Returns the reading's refusals of text, one a message as the module gives them in errors
// (whose lines end in CR LF, and whose refusal of an entry may run on into the next message),
// each "Invalid parameter NAME." followed, after LF, by the lines that say which rule NAME
// breaks (BadParameterDetail, read again from text). The module's own words are kept as they
// are, for its host shows them; only the host program adds these lines.
[[nodiscard]] std::vector<std::string> ReadingFaults(CQX_Setup& setup, const CString& text,
                                                     std::string_view errors);

// Returns the refusals of ReadingFaults as one text, each of their lines ending in CR LF.
[[nodiscard]] std::string ExplainReading(CQX_Setup& setup, const CString& text,
                                         std::string_view errors);

}  // namespace contour::workbench
