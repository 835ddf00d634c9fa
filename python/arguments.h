// The conversion of the Python module's arguments into the workbench's, and of failures into
// Python exceptions.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codegen/segment_lines.h"
#include "workbench/import.h"
#include "workbench/motion_record.h"

namespace contour::python {

namespace py = pybind11;

// A one-dimensional float64 array, converted from whatever NumPy converts.
using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Raises contouring.MotionError with the module's message and the index of the point at fault.
[[noreturn]] void RaiseMotionError(const std::string& message, std::optional<std::size_t> point);

// Returns the contouring type a name (in any case) or an index stands for, or raises ValueError.
[[nodiscard]] int ParseType(const py::object& type);

// Takes an array-like of numbers as a one-dimensional float64 array, or raises ValueError that
// names the argument.
[[nodiscard]] Array OneDimensional(const py::object& values, const char* name);

// Copies a list of doubles into a new NumPy array.
[[nodiscard]] py::array_t<double> ToArray(const std::vector<double>& values);

// Loads a setup for a new record, turning a setup that cannot be read into ValueError.
[[nodiscard]] std::unique_ptr<workbench::MotionRecord> NewRecord(const std::string& setup);

// Reads a whole file as the host program does, letting other Python threads run meanwhile;
// raises ValueError when it cannot be read.
[[nodiscard]] std::string ReadFile(const std::string& path);

// Sets the record's event from a dict of its settings, read as the event's entries of the
// parameter text are read, so that a motion that executes on an event carries it as text does.
// Without settings the event keeps its defaults; settings without execute=1 are refused.
void ApplyEvent(workbench::MotionRecord& record, const std::optional<py::dict>& event);

// Returns the import's options from the arguments of Motion.from_csv, or raises ValueError.
[[nodiscard]] workbench::ImportOptions CsvImportOptions(
    const py::object& type, const std::optional<std::string>& timeUnit,
    const std::optional<std::string>& refUnit,
    const std::optional<std::pair<long long, long long>>& columns, const std::string& delimiter,
    bool decimalComma, bool skipBad, bool relative, int startPoint, int execute);

// Returns the segment rule a name stands for, or raises ValueError.
[[nodiscard]] codegen::SegmentRule ParseRule(const std::string& rule);

}  // namespace contour::python
