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
#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/move.h"
#include "workbench/plot/report_figure.h"

namespace contour::python {

namespace py = pybind11;

// A motion as pickle keeps it, the argument that unpickling hands back: the setup's name, the
// setup itself as the JSON of a setup file (empty for a built-in setup, which is loaded by its
// name), and the motion's parameter text.
struct MotionState {
  std::string setupName;
  std::string setupJson;
  std::string text;
};

// A one-dimensional float64 array, converted from whatever NumPy converts.
using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Raises contouring.MotionError with the module's message and the index of the point at fault.
[[noreturn]] void RaiseMotionError(const std::string& message, std::optional<std::size_t> point);

// Returns the contouring type a name (in any case) or an index stands for, or raises ValueError.
[[nodiscard]] int ParseType(const py::object& type);

// Takes an array-like of numbers (floats, whole numbers) as a one-dimensional float64 array.
// Raises TypeError that names the argument for values that are not numbers (strings, objects,
// complex numbers, datetimes, truth values), ValueError for another shape.
[[nodiscard]] Array OneDimensional(const py::object& values, const char* name);

// Returns a path given as str or any os.PathLike (bytes too) as the file system takes it, or
// raises TypeError that names the argument.
[[nodiscard]] std::string PathArgument(const py::object& path, const char* name);

// Returns a setup given as the name of a built-in setup or a file's path (str), or as any
// os.PathLike, which always names a file.
[[nodiscard]] std::string SetupArgument(const py::object& setup);

// Raises the OSError of the system's error number for path, as open() does: FileNotFoundError,
// PermissionError, IsADirectoryError and the others by their number.
[[noreturn]] void RaiseOSError(int error, const std::string& path);

// Copies a list of doubles into a new NumPy array.
[[nodiscard]] py::array_t<double> ToArray(const std::vector<double>& values);

// Loads a setup for a new record: a setup file that cannot be opened raises its OSError
// (FileNotFoundError for one that is not there), any other setup that cannot be read ValueError.
[[nodiscard]] std::unique_ptr<workbench::MotionRecord> NewRecord(const std::string& setup);

// Reads a whole file as the host program does, letting other Python threads run meanwhile; a
// file that cannot be opened or read raises its OSError (FileNotFoundError for one that is not
// there), one too large ValueError with the host program's message.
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

// Returns the format of a picture: the one named (png, svg or pdf, in any case), else the one
// that path's name ends in, else PNG; raises ValueError for another.
[[nodiscard]] workbench::FigureFormat PictureFormat(const std::optional<std::string>& format,
                                                    const std::string& path);

// Returns the state of a motion that its pickle holds: (1, setup name, setup JSON or None,
// parameter text). Raises ValueError for another.
[[nodiscard]] MotionState SavedState(const py::tuple& saved);

// The limits as Python gives them: None, a number in the reference's unit per second to the power
// of the limit's order, or a str with a unit.
struct LimitArguments {
  py::object speed = py::none();
  py::object acceleration = py::none();
  py::object jerk = py::none();
};

// Reads the limits for a motion's points, each str by the command line's reading of a limit;
// raises ValueError naming the argument (max_speed, max_accel, max_jerk) that cannot be read.
[[nodiscard]] workbench::MotionLimits ParseLimits(const LimitArguments& arguments,
                                                  const CQX_Setup& setup,
                                                  const workbench::MotionPoints& points);

// Returns the name of the argument a refusal of a move is about and ": ", or nothing for a
// refusal of the move as a whole.
[[nodiscard]] std::string MoveInputName(workbench::MoveInput input);

// Returns the segment rule a name stands for, or raises ValueError.
[[nodiscard]] codegen::SegmentRule ParseRule(const std::string& rule);

}  // namespace contour::python
