// The host program's reports as JSON: one object a command, for scripts to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/loaded_module.h"
#include "app/text_reports.h"
#include "workbench/check.h"
#include "workbench/compare.h"
#include "workbench/compress.h"
#include "workbench/verify_report.h"

class CQX_Setup;

namespace contour::app {

// Returns the module's identity as one JSON object and a line end.
[[nodiscard]] std::string InfoJson(const ModuleIdentity& identity);

// Returns what a setup holds as one JSON object and a line end.
[[nodiscard]] std::string SetupJson(const std::string& name, const CQX_Setup& setup);

// Returns every fault and warning of a check as one JSON object and a line end; the units are
// given unless the motion could not be read, and the limit faults when limits were judged.
[[nodiscard]] std::string CheckJson(const std::string& name, const workbench::CheckReport& report);

// Returns a verification as one JSON object and a line end: the first 1000 missed points listed,
// the count of all of them, and the limit faults when limits were judged.
[[nodiscard]] std::string VerifyJson(const VerifyNames& names,
                                     const workbench::VerifyReport& report);

// Returns a comparison as one JSON object and a line end: the lag, the max error (value and
// time) and the RMS error after it and at lag 0, the samples and the units.
[[nodiscard]] std::string CompareJson(const workbench::CompareReport& report);

// Returns the refusal of code that cannot be replayed as one JSON object and a line end: the
// points of the motion and the line refused with its message.
[[nodiscard]] std::string VerifyRefusalJson(std::size_t points, std::int64_t line,
                                            const std::string& message);

// Returns what a compression of the motion name wrote as one JSON object and a line end.
[[nodiscard]] std::string CompressJson(const std::string& name,
                                       const workbench::CompressReport& report);

// Returns the refusal of a compression as one JSON object and a line end: the points and the
// message, with the point at fault when the point check refused it.
[[nodiscard]] std::string CompressRefusalJson(const workbench::CompressReport& report);

}  // namespace contour::app
