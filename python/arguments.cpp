// The Python module's arguments converted, and its failures raised as Python exceptions.
#include "python/arguments.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <iterator>

#include "framework/csv_reader.h"
#include "framework/excerpt.h"
#include "framework/file_read.h"
#include "host/parameter_text.h"
#include "host/setup.h"
#include "workbench/type_names.h"

namespace contour::python {

namespace {

// The event's settings a motion from arrays or a CSV file may be given, by their keys and the
// entries of the parameter text that hold them.
constexpr std::pair<const char*, const char*> kEventEntries[] = {
    {"type", "EventType"},   {"delay", "EventDelay"},       {"input", "EventInput"},
    {"level", "EventLevel"}, {"position", "EventPosition"}, {"direction", "EventDirection"}};

// Names of the event kinds, by their numbers.
constexpr const char* kEventKindNames[] = {"delay", "input", "position"};

// Reads one limit given as None, a number or a str into limit; raises ValueError naming it.
void ParseOneLimit(const py::object& given, const char* name, workbench::LimitKind kind,
                   const CQX_Setup& setup, const workbench::MotionPoints& points,
                   std::optional<double>& limit) {
  if (given.is_none()) {
    return;
  }
  if (py::isinstance<py::str>(given)) {
    double value = 0;
    const std::string error = workbench::ParseLimit(
        given.cast<std::string>(), workbench::LimitOrder(kind, points.type), setup, points, value);
    if (!error.empty()) {
      throw py::value_error(std::string(name) + ": " + error);
    }
    limit = value;
    return;
  }
  // Any real number (a NumPy one too), but not a truth value.
  if (!py::isinstance<py::bool_>(given) && PyNumber_Check(given.ptr()) != 0 &&
      PyComplex_Check(given.ptr()) == 0) {
    const double value = py::float_(given).cast<double>();
    if (std::isfinite(value) && value >= 0) {
      limit = value;
      return;
    }
    throw py::value_error(std::string(name) + ": " + py::repr(given).cast<std::string>() +
                          " is not a finite number of 0 or more");
  }
  throw py::value_error(std::string(name) + " is not a number or a str with a unit");
}

}  // namespace

void RaiseMotionError(const std::string& message, std::optional<std::size_t> point) {
  const py::object type = py::module_::import("contouring").attr("MotionError");
  // The message may quote a file's bytes, which Python takes only as UTF-8.
  const std::string text = ValidUtf8(message);
  py::object error = point ? type(text, *point) : type(text, py::none());
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

int ParseType(const py::object& type) {
  if (py::isinstance<py::str>(type)) {
    std::string name = type.cast<std::string>();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int parsed = 0;
    if (workbench::ContouringTypeFromKey(name, parsed)) {
      return parsed;
    }
    throw py::value_error("type \"" + type.cast<std::string>() +
                          "\" is not one of position, speed, torque, voltage");
  }
  // Any whole number (a NumPy integer too), but not a truth value.
  if (PyIndex_Check(type.ptr()) != 0 && !py::isinstance<py::bool_>(type)) {
    const py::int_ whole(type);
    if (whole >= py::int_(0) && whole <= py::int_(3)) {
      return whole.cast<int>();
    }
  }
  throw py::value_error("type " + py::repr(type).cast<std::string>() +
                        " is not one of position, speed, torque, voltage (or 0 to 3)");
}

Array OneDimensional(const py::object& values, const char* name) {
  // NumPy would read a string as the characters of a number, and cast a complex number, a date
  // or a truth value to a float without a word; none of them is a time or a reference.
  if (py::isinstance<py::str>(values) || py::isinstance<py::bytes>(values)) {
    throw py::type_error(std::string(name) + " is a string; give an array of numbers");
  }
  py::array given;
  try {
    given = py::module_::import("numpy").attr("asarray")(values);
  } catch (const py::error_already_set&) {
    throw py::type_error(std::string(name) + " is not an array of numbers");
  }
  const char kind = given.dtype().kind();
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    static const std::pair<char, const char*> kKinds[] = {
        {'b', "truth values"}, {'c', "complex numbers"}, {'O', "Python objects"}, {'U', "strings"},
        {'S', "strings"},      {'M', "dates and times"}, {'m', "time spans"},     {'V', "records"}};
    const char* what = "not numbers";
    for (const auto& [k, words] : kKinds) {
      if (k == kind) {
        what = words;
      }
    }
    throw py::type_error(std::string(name) + " holds " + what + " (dtype " +
                         py::str(given.dtype()).cast<std::string>() +
                         "); give an array of numbers");
  }
  Array array;
  try {
    array = Array::ensure(values);
  } catch (const py::error_already_set&) {
    array = Array();
  }
  if (!array) {
    PyErr_Clear();
    throw py::value_error(std::string(name) + " is not an array of numbers");
  }
  if (array.ndim() != 1) {
    throw py::value_error(std::string(name) + " has " + std::to_string(array.ndim()) +
                          " dimensions; give a one-dimensional array");
  }
  return array;
}

py::array_t<double> ToArray(const std::vector<double>& values) {
  py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
  double* data = array.mutable_data();
  // A list of millions of values is copied while other threads run.
  const py::gil_scoped_release release;
  std::copy(values.begin(), values.end(), data);
  return array;
}

std::string PathArgument(const py::object& path, const char* name) {
  PyObject* fspath = PyOS_FSPath(path.ptr());
  if (fspath == nullptr) {
    PyErr_Clear();
    throw py::type_error(std::string(name) + " is not a str or an os.PathLike but " +
                         py::str(py::type::of(path).attr("__name__")).cast<std::string>());
  }
  const py::object text = py::reinterpret_steal<py::object>(fspath);
  if (py::isinstance<py::bytes>(text)) {
    return text.cast<std::string>();
  }
  // The file system's encoding, as open() takes a str path.
  PyObject* encoded = PyUnicode_EncodeFSDefault(text.ptr());
  if (encoded == nullptr) {
    throw py::error_already_set();
  }
  return py::reinterpret_steal<py::bytes>(encoded).cast<std::string>();
}

std::string SetupArgument(const py::object& setup) {
  if (py::isinstance<py::str>(setup)) {
    return setup.cast<std::string>();
  }
  std::string path = PathArgument(setup, "setup");
  // A path object names a file even where its text would read as a built-in name.
  if (!CQX_Setup::NamesFile(path)) {
    path = "./" + path;
  }
  return path;
}

void RaiseOSError(int error, const std::string& path) {
  const py::object os = py::module_::import("os");
  const py::object builtins = py::module_::import("builtins");
  // OSError(number, text, name) is the subclass of its number, as open() raises it.
  const py::object exception =
      builtins.attr("OSError")(error, os.attr("strerror")(error), py::str(path));
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw py::error_already_set();
}

std::unique_ptr<workbench::MotionRecord> NewRecord(const std::string& setup) {
  try {
    return std::make_unique<workbench::MotionRecord>(setup);
  } catch (const CSetupError& error) {
    struct stat info {};
    if (CQX_Setup::NamesFile(setup) && stat(setup.c_str(), &info) != 0) {
      RaiseOSError(errno, setup);
    }
    throw py::value_error(error.what());
  }
}

std::string ReadFile(const std::string& path) {
  std::string text;
  ReadFailure failure = ReadFailure::kNone;
  int error = 0;
  {
    // A FIFO waits for its writer, as it does on the command line.
    const py::gil_scoped_release release;
    failure = ReadFileInto(path, text, kMaxInputBytes, false, error);
  }
  switch (failure) {
    case ReadFailure::kNone:
      return text;
    case ReadFailure::kFolder:
      RaiseOSError(EISDIR, path);
    case ReadFailure::kTooLarge:
      throw py::value_error(TooLargeMessage("\"" + path + "\"", kMaxInputBytes));
    default:
      RaiseOSError(error != 0 ? error : EIO, path);
  }
}

void ApplyEvent(workbench::MotionRecord& record, const std::optional<py::dict>& event) {
  if (!event) {
    return;
  }
  if (record.data.m_nExecute != 1) {
    throw py::value_error("an event is given only with execute=1");
  }
  CString text;
  for (const auto& [key, value] : *event) {
    const std::string name = py::str(key).cast<std::string>();
    const char* entry = nullptr;
    for (const auto& [known, entryName] : kEventEntries) {
      if (name == known) {
        entry = entryName;
      }
    }
    if (entry == nullptr || !py::isinstance<py::str>(key)) {
      throw py::value_error("event setting \"" + name +
                            "\" is not one of type, delay, input, level, position, direction");
    }
    long long number = 0;
    if (name == "type" && py::isinstance<py::str>(value)) {
      const std::string kind = value.cast<std::string>();
      const auto* found = std::find(std::begin(kEventKindNames), std::end(kEventKindNames), kind);
      if (found == std::end(kEventKindNames)) {
        throw py::value_error("event type \"" + kind + "\" is not delay, input or position");
      }
      number = found - std::begin(kEventKindNames);
    } else if (PyIndex_Check(value.ptr()) != 0 && !py::isinstance<py::bool_>(value)) {
      // A number beyond long long is refused by the cast, not wrapped.
      try {
        number = py::int_(py::reinterpret_borrow<py::object>(value)).cast<long long>();
      } catch (const py::cast_error&) {
        throw py::value_error("event setting " + name + " is beyond the range of whole numbers");
      }
    } else {
      throw py::value_error("event setting " + name + " is not a whole number");
    }
    AppendIntegerEntry(text, entry, number);
  }
  CString errors;
  if (record.data.m_Event.ReadParameters(text, errors) != 1) {
    throw py::value_error(workbench::PlainLines(errors.Str()));
  }
}

workbench::ImportOptions CsvImportOptions(
    const py::object& type, const std::optional<std::string>& timeUnit,
    const std::optional<std::string>& refUnit,
    const std::optional<std::pair<long long, long long>>& given, const std::string& delimiter,
    bool decimalComma, bool skipBad, bool relative, int startPoint, int execute) {
  workbench::ImportOptions options;
  options.type = ParseType(type);
  options.timeUnit = timeUnit.value_or("");
  options.referenceUnit = refUnit.value_or("");
  // The columns count from 1, as the command line's --columns does; without them, the first two
  // after a row index as pandas writes one.
  const std::pair<long long, long long> columns =
      given.value_or(std::pair<long long, long long>(1, 2));
  options.columnsGiven = given.has_value();
  constexpr auto kMost = static_cast<long long>(kMostCsvColumns);
  if (columns.first < 1 || columns.second < 1 || columns.first > kMost || columns.second > kMost ||
      columns.first == columns.second) {
    throw py::value_error(
        "columns (" + std::to_string(columns.first) + ", " + std::to_string(columns.second) +
        ") are not two different column numbers from 1 to " + std::to_string(kMost));
  }
  options.csv.timeColumn = static_cast<std::size_t>(columns.first - 1);
  options.csv.referenceColumn = static_cast<std::size_t>(columns.second - 1);
  if (!DelimiterFromName(delimiter, options.csv.delimiter)) {
    throw py::value_error("delimiter \"" + delimiter + "\" is not one of , ; tab space auto");
  }
  if (decimalComma) {
    if (options.csv.delimiter == Delimiter::kComma) {
      throw py::value_error("decimal_comma cannot go with the delimiter ','");
    }
    options.csv.decimalComma = 1;
  }
  options.skipBad = skipBad;
  options.relative = relative;
  options.startPoint = startPoint;
  options.execute = execute;
  return options;
}

workbench::MotionLimits ParseLimits(const LimitArguments& arguments, const CQX_Setup& setup,
                                    const workbench::MotionPoints& points) {
  workbench::MotionLimits limits;
  ParseOneLimit(arguments.speed, "max_speed", workbench::LimitKind::kSpeed, setup, points,
                limits.speed);
  ParseOneLimit(arguments.acceleration, "max_accel", workbench::LimitKind::kAcceleration, setup,
                points, limits.acceleration);
  ParseOneLimit(arguments.jerk, "max_jerk", workbench::LimitKind::kJerk, setup, points,
                limits.jerk);
  return limits;
}

std::string MoveInputName(workbench::MoveInput input) {
  switch (input) {
    case workbench::MoveInput::kType:
      return "type: ";
    case workbench::MoveInput::kUnit:
      return "ref_unit: ";
    case workbench::MoveInput::kDistance:
      return "distance: ";
    case workbench::MoveInput::kTolerance:
      return "tolerance: ";
    case workbench::MoveInput::kSpeed:
      return "max_speed: ";
    case workbench::MoveInput::kAcceleration:
      return "max_accel: ";
    case workbench::MoveInput::kJerk:
      return "max_jerk: ";
    case workbench::MoveInput::kNone:
      break;
  }
  return "";
}

workbench::FigureFormat PictureFormat(const std::optional<std::string>& format,
                                      const std::string& path) {
  std::string name = format.value_or("");
  if (name.empty() && !path.empty()) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
      name = path.substr(dot + 1);
    }
    if (name.empty()) {
      throw py::value_error("the picture's name \"" + path +
                            "\" must end in .png, .svg or .pdf, or give format");
    }
  }
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name.empty() || name == "png") {
    return workbench::FigureFormat::Png;
  }
  if (name == "svg") {
    return workbench::FigureFormat::Svg;
  }
  if (name == "pdf") {
    return workbench::FigureFormat::Pdf;
  }
  throw py::value_error("the picture's format \"" + name + "\" is not one of png, svg, pdf");
}

MotionState SavedState(const py::tuple& saved) {
  if (saved.size() != 4 || !py::isinstance<py::int_>(saved[0]) || saved[0].cast<int>() != 1 ||
      !py::isinstance<py::str>(saved[1]) || !py::isinstance<py::str>(saved[3]) ||
      !(saved[2].is_none() || py::isinstance<py::str>(saved[2]))) {
    throw py::value_error("not the pickled state of a contouring.Motion");
  }
  MotionState state;
  state.setupName = saved[1].cast<std::string>();
  state.setupJson = saved[2].is_none() ? std::string() : saved[2].cast<std::string>();
  state.text = saved[3].cast<std::string>();
  return state;
}

codegen::SegmentRule ParseRule(const std::string& rule) {
  codegen::SegmentRule chosen = codegen::SegmentRule::kDefault;
  if (!codegen::ParseSegmentRule(rule, chosen)) {
    throw py::value_error("the segment rule is default or two-rate");
  }
  return chosen;
}

}  // namespace contour::python
