// The Python module's arguments converted, and its failures raised as Python exceptions.
#include "python/arguments.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "framework/csv_reader.h"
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

}  // namespace

void RaiseMotionError(const std::string& message, std::optional<std::size_t> point) {
  const py::object type = py::module_::import("contouring").attr("MotionError");
  py::object error = point ? type(message, *point) : type(message, py::none());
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
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

std::unique_ptr<workbench::MotionRecord> NewRecord(const std::string& setup) {
  try {
    return std::make_unique<workbench::MotionRecord>(setup);
  } catch (const CSetupError& error) {
    throw py::value_error(error.what());
  }
}

std::string ReadFile(const std::string& path) {
  std::string text;
  std::string error;
  {
    // A FIFO waits for its writer, as it does on the command line.
    const py::gil_scoped_release release;
    error = ReadWholeFile(path, text);
  }
  if (!error.empty()) {
    throw py::value_error(error);
  }
  return text;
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

codegen::SegmentRule ParseRule(const std::string& rule) {
  codegen::SegmentRule chosen = codegen::SegmentRule::kDefault;
  if (!codegen::ParseSegmentRule(rule, chosen)) {
    throw py::value_error("the segment rule is default or two-rate");
  }
  return chosen;
}

}  // namespace contour::python
