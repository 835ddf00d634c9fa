// The check's faults in words, in the motion's units, as the check command prints them.
#pragma once

#include <string>
#include <string_view>

#include "framework/cstring.h"

#include "workbench/check.h"

namespace contour::workbench {

// Returns a double to ten significant digits, for reports read by people: a value converted to
// a physical unit carries noise in its last digits (33.300000000000004 deg) that says nothing.
[[nodiscard]] std::string Readable(double value);

// Returns the description of a fault in the motion's units, without the file's name: the step
// or the slope with its point's time and reference and the limit it breaks.
[[nodiscard]] std::string DescribeFault(const CheckReport& report, const CheckFault& fault);

// Returns a fault as contour check writes it after the file's name: "point 2: time-step: " and
// its description, or "read: " and the reading's message for a fault about the text, each of
// whose lines (LF between them) starts with "read: ".
[[nodiscard]] std::string FaultLine(const CheckReport& report, const CheckFault& fault);

// Returns the check's line (FaultLine) of the first fault of a point, the one for which the
// point check refuses the motion; empty when the check finds none.
[[nodiscard]] std::string FirstPointFault(const CheckReport& report);

// Returns the module's refusal of a motion's text with the host program's words after it: the
// reading's refusals with the rule that each breaks (ExplainReading), or, for a text that reads,
// the point check's message followed by check's line of the point at fault (FirstPointFault),
// which names the point, its time in the file's unit and the limit it breaks. Lines end in CR
// LF, as the module's do.
[[nodiscard]] std::string ExplainRefusal(CQX_Setup& setup, const CString& text,
                                         std::string_view message);

}  // namespace contour::workbench
