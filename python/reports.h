// The workbench's reports handed to Python: the check as a dict, a verification, a replay's
// breakpoints as arrays.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "python/arguments.h"
#include "python/motion.h"
#include "workbench/check.h"
#include "workbench/compress.h"
#include "workbench/verify_report.h"

namespace contour::python {

namespace py = pybind11;

// Returns every fault and warning of a check as a dict: points, faults, warnings (each a dict of
// its fields in the order contour check --json gives them), time_unit and reference_unit, and
// limit_faults when limits were judged.
[[nodiscard]] py::dict CheckDict(const workbench::CheckReport& report);

// Returns limit faults as a list of contouring.LimitFault named tuples (kind, point, time, value,
// limit).
[[nodiscard]] py::list LimitFaultList(const std::vector<workbench::LimitFault>& faults);

// Returns a peak of a verification as a dict of fixed, iu, value, unit, at_unit and time.
[[nodiscard]] py::dict PeakDict(const workbench::PeakReport& peak);

// Returns a missed point as a dict of point, time, want, got, deviation, at_unit, want_fixed,
// got_fixed and deviation_fixed.
[[nodiscard]] py::dict MissDict(const workbench::MissReport& miss);

// Replays code (by default the code translate makes for the motion) and verifies it against the
// motion's points, within a tolerance in the reference's unit when one is given (the last point
// exactly), judging the limits given on the replayed reference; a refused code line raises
// ValueError naming its line, a motion without code of its own MotionError, a limit that cannot
// be read or a tolerance below 0 ValueError.
[[nodiscard]] workbench::VerifyReport VerifyMotion(const Motion& motion,
                                                   const std::optional<std::string>& code,
                                                   const LimitArguments& limits,
                                                   const std::optional<double>& tolerance);

// Returns what a compression wrote as a dict with the fields of contour compress --json.
[[nodiscard]] py::dict CompressDict(const workbench::CompressReport& report);

// Compresses the motion and returns the code text and its report as a dict.
[[nodiscard]] py::tuple CompressMotion(const Motion& motion, const std::optional<double>& tolerance,
                                       const std::optional<long long>& maxLines);

// Returns the motion's figure for a notebook as contour plot draws it, 900 by 600: PNG bytes, or
// SVG text when svg is set; None when it cannot be drawn (a motion without code of its own, or
// no drawing library), as a notebook then shows the motion's text instead.
[[nodiscard]] py::object NotebookPicture(const Motion& motion, bool svg);

// Compares a measured trace (times and values in the units named, None for the defaults) with
// the exact replay of code (by default the code translate makes for the motion with the rule) at
// the lag given or, for "auto", the lag of least RMS error in -1000..1000; returns the report as
// a dict with the keys of contour compare --json. A refused code line, a bad sample or a bad lag
// raises ValueError.
[[nodiscard]] py::dict CompareMotion(const Motion& motion, const py::object& times,
                                     const py::object& values, const py::object& lag,
                                     const std::optional<std::string>& timeUnit,
                                     const std::optional<std::string>& refUnit,
                                     const std::optional<std::string>& code,
                                     const std::string& rule);

// Replays code and returns its breakpoints as two float64 arrays, times and references in the
// motion's units; a refused code line raises ValueError naming its line.
[[nodiscard]] py::tuple ReplayArrays(const std::string& code, const Motion& motion);

}  // namespace contour::python
