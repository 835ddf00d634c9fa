// The Python module contouring: motions from NumPy arrays, checked, translated and verified with
// the module's own record, point check and segment rule and the workbench's tools.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "codegen/rule_code.h"
#include "codegen/segment_lines.h"
#include "framework/atomic_file.h"
#include "host/parameter_text.h"
#include "python/motion_arrays.h"
#include "workbench/check.h"
#include "workbench/check_fields.h"
#include "workbench/csv_reader.h"
#include "workbench/import.h"
#include "workbench/motion_points.h"
#include "workbench/record_repair.h"
#include "workbench/replay.h"
#include "workbench/simplify.h"
#include "workbench/verify.h"

namespace py = pybind11;

namespace contour::python {

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The position in this table is the type's number in ContouringType. ParseType returns it and the
// type property and repr look names up by it, so the order must follow the enum.
constexpr const char* kTypeNames[] = {"position", "speed", "torque", "voltage"};

// Raises contouring.MotionError with the module's message and the index of the point at fault.
[[noreturn]] void RaiseMotionError(const std::string& message, std::optional<std::size_t> point) {
  // The exception class is looked up in the Python package at the time of raising, so contouring
  // must be importable then. Everything here uses Python objects, so callers must hold the
  // interpreter lock again before they come here.
  const py::object type = py::module_::import("contouring").attr("MotionError");
  py::object error = point ? type(message, *point) : type(message, py::none());
  // Setting an instance rather than a bare message keeps the point index with the error. The C++
  // exception then picks up the pending Python error and carries it through pybind11 to the
  // caller.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

// Returns the contouring type a name or an index stands for, or raises ValueError.
int ParseType(const py::object& type) {
  if (py::isinstance<py::str>(type)) {
    std::string name = type.cast<std::string>();
    // Case is ignored, so "Speed" gives 1. The character goes through unsigned char because
    // tolower is undefined for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (int k = 0; k < 4; ++k) {
      if (name == kTypeNames[k]) {
        return k;
      }
    }
    throw py::value_error("type \"" + type.cast<std::string>() +
                          "\" is not one of position, speed, torque, voltage");
  }
  // Any whole number (a NumPy integer too), but not a truth value.
  if (PyIndex_Check(type.ptr()) != 0 && !py::isinstance<py::bool_>(type)) {
    const py::int_ whole(type);
    // The range is compared between Python integers, which have no size limit, and the cast
    // follows only for 0 to 3. A value such as 10**30 therefore reaches the ValueError below
    // instead of overflowing.
    if (whole >= py::int_(0) && whole <= py::int_(3)) {
      return whole.cast<int>();
    }
  }
  throw py::value_error("type " + py::repr(type).cast<std::string>() +
                        " is not one of position, speed, torque, voltage (or 0 to 3)");
}

// Takes an array-like of numbers as a one-dimensional float64 array, or raises ValueError.
Array OneDimensional(const py::object& values, const char* name) {
  Array array;
  try {
    // The array type asks for contiguous doubles, converting integers and copying strided input
    // where needed. That lets FromArrays hand the data pointer on as a plain run of doubles.
    array = Array::ensure(values);
  } catch (const py::error_already_set&) {
    array = Array();
  }
  if (!array) {
    // A Python error still pending from the conversion must be cleared before another exception is
    // raised in its place.
    PyErr_Clear();
    throw py::value_error(std::string(name) + " is not an array of numbers");
  }
  // A single number converts to an array of 0 dimensions and is refused here, as is a column of
  // shape (n, 1).
  if (array.ndim() != 1) {
    throw py::value_error(std::string(name) + " has " + std::to_string(array.ndim()) +
                          " dimensions; give a one-dimensional array");
  }
  return array;
}

// Copies a list of doubles into a new NumPy array.
py::array_t<double> ToArray(const std::vector<double>& values) {
  // The array owns its own memory, so a Python caller that changes it does not change the motion
  // it came from.
  py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

// Reads a whole file as the host program does, letting other Python threads run meanwhile: a
// FIFO waits for its writer, as it does on the command line.
std::string ReadWhole(const std::string& path, std::string& text) {
  // The lock is given up until the function returns, which is possible because only C++ strings
  // are touched meanwhile. An empty result means that the file was read; otherwise it is the
  // message.
  const py::gil_scoped_release release;
  return ReadWholeFile(path, text);
}

// Loads a setup for a motion, turning a setup that cannot be read into ValueError.
std::unique_ptr<MotionHolder> NewHolder(const std::string& setup) {
  try {
    return std::make_unique<MotionHolder>(setup);
  } catch (const CSetupError& error) {
    throw py::value_error(error.what());
  }
}

// The event's settings a motion from arrays or a CSV file may be given, by their keys and the
// entries of the parameter text that hold them.
constexpr std::pair<const char*, const char*> kEventEntries[] = {
    {"type", "EventType"},   {"delay", "EventDelay"},       {"input", "EventInput"},
    {"level", "EventLevel"}, {"position", "EventPosition"}, {"direction", "EventDirection"}};

// Names of the event kinds, by their numbers.
constexpr const char* kEventKindNames[] = {"delay", "input", "position"};

// Sets the record's event from a dict of its settings, read as the event's entries of the
// parameter text are read, so that a motion that executes on an event carries it as text does.
// Without settings the event keeps its defaults; settings without execute=1 are refused.
void ApplyEvent(MotionHolder& holder, const std::optional<py::dict>& event) {
  if (!event) {
    return;
  }
  // The execute mode is taken from the record, so the record must be filled before its event is
  // applied.
  if (holder.data.m_nExecute != 1) {
    throw py::value_error("an event is given only with execute=1");
  }
  // The settings are gathered as parameter text and then read in one go by the event's own reader.
  // Ranges are left to that reader; this function checks only the names and that the values are
  // whole numbers.
  CString text;
  for (const auto& [key, value] : *event) {
    // Any key is turned into text so that the message can show it, even one that is not a string.
    const std::string name = py::str(key).cast<std::string>();
    const char* entry = nullptr;
    for (const auto& [known, entryName] : kEventEntries) {
      if (name == known) {
        entry = entryName;
      }
    }
    // A key that is not a string is refused even when its text matches a known name, for example
    // an object that prints as "delay".
    if (entry == nullptr || !py::isinstance<py::str>(key)) {
      throw py::value_error("event setting \"" + name +
                            "\" is not one of type, delay, input, level, position, direction");
    }
    long long number = 0;
    if (name == "type" && py::isinstance<py::str>(value)) {
      const std::string kind = value.cast<std::string>();
      // Only the type setting may be given by name, and its case must match: "input" is found at
      // position 1, so EventType becomes 1. Numbers go through the branch below.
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
  // An empty dict also comes this far and is read as a text without entries. The reader's messages
  // are passed through PlainLines before they become the ValueError.
  if (holder.data.m_Event.ReadParameters(text, errors) != 1) {
    throw py::value_error(PlainLines(errors.Str()));
  }
}

// A contouring motion: the module's record with the setup it was made for.
class Motion {
 public:
  explicit Motion(std::unique_ptr<MotionHolder> holder) : m_pHolder(std::move(holder)) {}

  static Motion FromArrays(const py::object& type, const py::object& times, const py::object& refs,
                           const std::optional<std::string>& timeUnit,
                           const std::optional<std::string>& refUnit, const std::string& setup,
                           int startPoint, int execute, const std::optional<py::dict>& event) {
    // The points hold bare pointers into the two NumPy arrays, so timeArray and refArray must stay
    // alive until FillFromArrays has returned.
    PointArrays points;
    points.type = ParseType(type);
    const Array timeArray = OneDimensional(times, "times");
    const Array refArray = OneDimensional(refs, "refs");
    points.times = timeArray.data();
    // The two counts are passed on separately and not compared here.
    points.timeCount = static_cast<std::size_t>(timeArray.shape(0));
    points.references = refArray.data();
    points.referenceCount = static_cast<std::size_t>(refArray.shape(0));
    points.timeUnit = timeUnit.value_or("");
    points.referenceUnit = refUnit.value_or("");
    points.startPoint = startPoint;
    points.execute = execute;
    // The setup is loaded only after the type and both arrays have been accepted, so an error in
    // those is reported first.
    auto holder = NewHolder(setup);
    const std::string error = FillFromArrays(*holder, points);
    if (!error.empty()) {
      throw py::value_error(error);
    }
    // This follows the fill because ApplyEvent asks the record whether it executes on an event.
    ApplyEvent(*holder, event);
    return Motion(std::move(holder));
  }

  static Motion FromText(std::string text, const std::string& setup) {
    auto holder = NewHolder(setup);
    const std::string error = FillFromText(*holder, std::move(text));
    if (!error.empty()) {
      throw py::value_error(error);
    }
    return Motion(std::move(holder));
  }

  static Motion Read(const std::string& path, const std::string& setup) {
    // The file is read before FromText loads the setup, so when both are bad the file's message is
    // the one raised.
    std::string text;
    const std::string error = ReadWhole(path, text);
    if (!error.empty()) {
      throw py::value_error(error);
    }
    return FromText(std::move(text), setup);
  }

  static Motion FromCsv(const std::string& path, const py::object& type,
                        const std::optional<std::string>& timeUnit,
                        const std::optional<std::string>& refUnit,
                        std::pair<long long, long long> columns, const std::string& delimiter,
                        bool decimalComma, bool skipBad, bool relative, int startPoint, int execute,
                        const std::string& setup, const std::optional<py::dict>& event) {
    workbench::ImportOptions options;
    options.type = ParseType(type);
    options.timeUnit = timeUnit.value_or("");
    options.referenceUnit = refUnit.value_or("");
    // The columns count from 1, as the command line's --columns does.
    constexpr long long kMostColumns = 1LL << 20;
    // Both columns are tested before 1 is subtracted below: a 0 would otherwise turn into a huge
    // unsigned index. The default pair (1, 2) becomes the indexes 0 and 1, and 2^20 is the highest
    // column number accepted.
    if (columns.first < 1 || columns.second < 1 || columns.first > kMostColumns ||
        columns.second > kMostColumns || columns.first == columns.second) {
      throw py::value_error("columns (" + std::to_string(columns.first) + ", " +
                            std::to_string(columns.second) +
                            ") are not two different column numbers counted from 1");
    }
    options.csv.timeColumn = static_cast<std::size_t>(columns.first - 1);
    options.csv.referenceColumn = static_cast<std::size_t>(columns.second - 1);
    // Tab and space are given as words, the comma and the semicolon as themselves; the match is
    // exact, so "Tab" is refused.
    const std::pair<const char*, workbench::Delimiter> delimiters[] = {
        {"auto", workbench::Delimiter::kAuto},
        {",", workbench::Delimiter::kComma},
        {";", workbench::Delimiter::kSemicolon},
        {"tab", workbench::Delimiter::kTab},
        {"space", workbench::Delimiter::kSpace}};
    bool known = false;
    for (const auto& [name, value] : delimiters) {
      if (delimiter == name) {
        options.csv.delimiter = value;
        known = true;
      }
    }
    if (!known) {
      throw py::value_error("delimiter \"" + delimiter + "\" is not one of , ; tab space auto");
    }
    if (decimalComma) {
      // With a comma as both separator and decimal mark, "1,5" could be one value or two, so the
      // pair is refused. The delimiter must already be settled at this point.
      if (options.csv.delimiter == workbench::Delimiter::kComma) {
        throw py::value_error("decimal_comma cannot go with the delimiter ','");
      }
      options.csv.decimalComma = 1;
    }
    options.skipBad = skipBad;
    options.relative = relative;
    options.startPoint = startPoint;
    options.execute = execute;
    // The setup comes before the file here: the import needs it, and an unreadable setup is
    // reported without first waiting for a FIFO's writer.
    auto holder = NewHolder(setup);
    std::string text;
    const std::string error = ReadWhole(path, text);
    if (!error.empty()) {
      throw py::value_error(error);
    }
    const workbench::ImportResult result = workbench::ImportCsv(holder->setup, text, options);
    if (!result.ok()) {
      // The refusals as the command line lists them, each with the file's name and its line.
      std::string message;
      for (const workbench::ImportMessage& fault : result.faults) {
        message += message.empty() ? "" : "\n";
        message += fault.line == 0 ? path : path + ":" + std::to_string(fault.line);
        message += ": " + fault.text;
      }
      throw py::value_error(message);
    }
    // The import delivers parameter text, not a filled record, so an imported motion passes
    // through the same reading as one given to FromText.
    const std::string refused = FillFromText(*holder, result.parameters);
    if (!refused.empty()) {
      throw py::value_error(refused);
    }
    // The event is applied last, over the record that the imported text has filled.
    ApplyEvent(*holder, event);
    return Motion(std::move(holder));
  }

  Motion Simplify(const std::optional<double>& tolerance, const std::optional<long long>& maxPoints,
                  const std::string& rule) const;

  std::string Text() const {
    CString text;
    m_pHolder->data.WriteParameters(text);
    return std::move(text.Str());
  }

  void Write(const std::string& path) const {
    // The text is complete before the lock is released, so the write works only on C++ strings and
    // the record is not read while other Python threads run.
    const std::string text = Text();
    std::string error;
    {
      const py::gil_scoped_release release;
      error = WriteFileAtomically(path, text);
    }
    if (!error.empty()) {
      throw py::value_error(error);
    }
  }

  std::string Translate(const std::string& rule) const {
    codegen::SegmentRule chosen = codegen::SegmentRule::kDefault;
    // An unknown rule is refused before any work on the points; it is a ValueError because the
    // argument is wrong, not the motion.
    if (!codegen::ParseSegmentRule(rule, chosen)) {
      throw py::value_error("the segment rule is default or two-rate");
    }
    int index = 0;
    std::string message;
    CString code;
    {
      // The inner block ends the release before the code below raises, since RaiseMotionError
      // imports a Python module. Inside it only the record and C++ strings are used.
      const py::gil_scoped_release release;
      const CInternalData& data = m_pHolder->data;
      if (chosen == codegen::SegmentRule::kDefault) {
        message = data.CheckAndGenerateCode(index, code).Str();
      } else {
        // The generator for another rule reports no message, so the point check has to run first
        // and pass. The default rule does both in one walk over the points.
        message = data.CheckPoints(index).Str();
        if (message.empty()) {
          code = codegen::GenerateCodeByRule(data, chosen);
        }
      }
    }
    if (!message.empty()) {
      // The index counts from 0. For times of 0, 5 and 5 internal units the last segment has
      // length 0, so the error carries point 2; a list of fewer than 2 points carries 0.
      RaiseMotionError(message, static_cast<std::size_t>(index));
    }
    return std::move(code.Str());
  }

  // Returns the motion's points converted, with its values kept, as the workbench loads them.
  workbench::LoadedMotion Load(bool translate, bool keepValues) const {
    // The conversion takes the values of the record it is given, so it is given a copy.
    MotionHolder copy(m_pHolder->setupName);
    const CInternalData& from = m_pHolder->data;
    // The event is left out because this copy serves only for its points. Repair and Simplify copy
    // it, since their records become motions of their own.
    copy.data.m_nType = from.m_nType;
    copy.data.m_nStartPoint = from.m_nStartPoint;
    copy.data.m_nExecute = from.m_nExecute;
    copy.data.m_Time = from.m_Time;
    copy.data.m_Reference = from.m_Reference;
    return workbench::LoadRecord(copy.data, translate, keepValues);
  }

  py::dict Check() const;

  // Returns a new motion with the long steps split and the points in one time unit merged, as
  // contour repair writes it; raises MotionError with the first point that cannot be repaired.
  Motion Repair() const {
    // The repair changes a record in place, so it works on a new holder with everything copied
    // over, and the motion it is called on stays as it was.
    auto holder = NewHolder(m_pHolder->setupName);
    CInternalData& repaired = holder->data;
    const CInternalData& from = m_pHolder->data;
    repaired.m_nType = from.m_nType;
    repaired.m_nStartPoint = from.m_nStartPoint;
    repaired.m_nExecute = from.m_nExecute;
    repaired.m_Time = from.m_Time;
    repaired.m_Reference = from.m_Reference;
    repaired.m_Event = from.m_Event;
    workbench::RecordRepair repair;
    {
      const py::gil_scoped_release release;
      repair = workbench::RepairRecord(repaired);
    }
    if (!repair.ok()) {
      // On a fault the half-repaired copy is dropped with its holder. The message may name several
      // faults, but the exception carries a single point.
      RaiseMotionError(repair.faults, repair.point);
    }
    return Motion(std::move(holder));
  }

  int Type() const { return m_pHolder->data.m_nType; }
  const CInternalData& Data() const { return m_pHolder->data; }
  const std::string& SetupName() const { return m_pHolder->setupName; }

 private:
  // The holder is shared, so copying a Motion copies no points, and all copies refer to one
  // record. A method that needs different points must fill a new holder, as Simplify and Repair
  // do.
  std::shared_ptr<MotionHolder> m_pHolder;
};

// Any tolerance from here on keeps as few points as any larger one.
constexpr double kLargestToleranceSteps = 4503599627370496.0;  // 2^52

Motion Motion::Simplify(const std::optional<double>& tolerance,
                        const std::optional<long long>& maxPoints, const std::string& rule) const {
  codegen::SegmentRule chosen = codegen::SegmentRule::kDefault;
  if (!codegen::ParseSegmentRule(rule, chosen)) {
    throw py::value_error("the segment rule is default or two-rate");
  }
  // Equal flags mean that both arguments or neither were given; exactly one of them must be there.
  if (tolerance.has_value() == maxPoints.has_value()) {
    throw py::value_error("give tolerance (0 or more) or max_points (2 or more)");
  }
  if (maxPoints && *maxPoints < 2) {
    throw py::value_error("a motion keeps at least its first and last points; give 2 or more");
  }
  // This test comes before the comparison with 0 because NaN compares false to everything and
  // would pass as not negative.
  if (tolerance && !std::isfinite(*tolerance)) {
    throw py::value_error("the tolerance is not a finite number");
  }
  if (tolerance && *tolerance < 0.0) {
    throw py::value_error("the tolerance is not 0 or more");
  }
  const CInternalData& data = m_pHolder->data;
  int index = 0;
  // The points must pass the check before they are converted and searched, so a bad list is
  // reported with its point instead of being simplified.
  const std::string check = data.CheckPoints(index).Str();
  if (!check.empty()) {
    RaiseMotionError(check, static_cast<std::size_t>(index));
  }
  // Only the converted times and references are needed for the search; the surviving values are
  // later taken from the record itself, so they need not be kept here.
  const workbench::LoadedMotion loaded = Load(false, false);
  const workbench::MotionPoints& m = loaded.points;
  const workbench::FixedTrajectory points{m.unitTimes, m.fixedReferences};
  const workbench::SimplifyOptions search{chosen, workbench::SimplifySearch::kAuto};
  workbench::Simplification result;
  {
    const py::gil_scoped_release release;
    if (maxPoints) {
      // The third argument follows the kind of reference: whole-number references convert to
      // multiples of 65536, while 16.16 references can differ by a single step.
      result = workbench::SimplifyToCount(points, static_cast<std::size_t>(*maxPoints),
                                          m.fixed ? 1 : 65536, search);
    } else {
      // The tolerance in 16.16 steps, rounded down so that the bound is never looser than asked.
      const double steps = std::floor(*tolerance * m.referenceToIU * 65536.0);
      // The limit is applied before the cast because converting a double beyond the 64-bit range
      // is undefined. With a factor of 2, a tolerance of 0.5 gives 0.5 * 2 * 65536 = 65536 steps;
      // with a factor of 1, 0.00002 gives 1.31 and so 1 step.
      const std::int64_t within = steps >= kLargestToleranceSteps
                                      ? static_cast<std::int64_t>(kLargestToleranceSteps)
                                      : static_cast<std::int64_t>(std::max(steps, 0.0));
      result = workbench::SimplifyWithin(points, within, search);
    }
  }
  if (!result.ok()) {
    throw py::value_error(result.error);
  }
  auto holder = NewHolder(m_pHolder->setupName);
  CInternalData& kept = holder->data;
  kept.m_nType = data.m_nType;
  kept.m_nStartPoint = data.m_nStartPoint;
  kept.m_nExecute = data.m_nExecute;
  // Copying the whole arrays brings their units along with the values; the values are then
  // replaced by the shorter lists below.
  kept.m_Time = data.m_Time;
  kept.m_Reference = data.m_Reference;
  kept.m_Event = data.m_Event;
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(result.kept.size());
  references.reserve(result.kept.size());
  // The indexes of the kept points refer to the record's lists as well as to the converted ones.
  // Taking the record's own values means that a kept point has exactly the numbers it had before,
  // with no rounding through 16.16.
  for (const std::size_t k : result.kept) {
    times.push_back(data.m_Time.Values()[k]);
    references.push_back(data.m_Reference.Values()[k]);
  }
  // Both lists are replaced together, with one entry each for every kept index, so they stay
  // equally long.
  kept.m_Time.Values() = std::move(times);
  kept.m_Reference.Values() = std::move(references);
  return Motion(std::move(holder));
}

// Returns the fields of a fault or a warning as a dictionary, in their order.
py::dict FieldsDict(const std::vector<workbench::CheckField>& fields) {
  py::dict item;
  for (const workbench::CheckField& field : fields) {
    // The visitor names py::object as its return type because std::visit needs the same type from
    // every alternative. An empty value becomes None, so its key is still present in the
    // dictionary.
    item[field.name] = std::visit(
        [](const auto& value) -> py::object {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
            return py::none();
          } else {
            return py::cast(value);
          }
        },
        field.value);
  }
  return item;
}

py::dict Motion::Check() const {
  // The point check is not called first, and no MotionError is raised for bad points: here the
  // faults are the result. This load also asks for the values to be kept, which the other callers
  // of Load do not.
  const workbench::CheckReport report = workbench::CheckLoaded(Load(false, true));
  py::list faults;
  for (const workbench::CheckFault& fault : report.faults) {
    faults.append(FieldsDict(workbench::FaultFields(report, fault)));
  }
  py::list warnings;
  for (const workbench::CheckWarning& warning : report.warnings) {
    warnings.append(FieldsDict(workbench::WarningFields(warning)));
  }
  py::dict out;
  out["points"] = report.points;
  out["faults"] = faults;
  out["warnings"] = warnings;
  out["time_unit"] = report.motion.timeUnit;
  out["reference_unit"] = report.motion.referenceUnit;
  return out;
}

// The commanded profile in the motion's units, per time unit to the power given.
double PerTime(const workbench::MotionPoints& m, std::int64_t value, int power) {
  // Each multiplication turns "per internal time unit" into "per unit of the motion". With 1000
  // internal units to the motion's unit, an increment of 0.5 becomes 500 at power 1 and 500000 at
  // power 2.
  double result = m.ReferenceInUnit(value);
  for (int i = 0; i < power; ++i) {
    result *= m.timeToIU;
  }
  return result;
}

py::dict PeakDict(const workbench::MotionPoints& m, const workbench::Peak& peak, int power,
                  const std::string& unit) {
  py::dict out;
  // The same peak is given three ways: the raw 16.16 number, internal units and the motion's
  // units. A raw value of 98304 is 98304 / 65536 = 1.5 internal units.
  out["fixed"] = peak.value;
  out["iu"] = static_cast<double>(peak.value) / 65536.0;
  out["value"] = PerTime(m, peak.value, power);
  out["unit"] = unit;
  out["at_unit"] = peak.time;
  // The peak's time counts from the first point, so the first point's time is added before it is
  // converted, while at_unit keeps the relative count. The test for an empty list is needed
  // because front() on an empty vector is undefined.
  out["time"] = m.TimeInUnit(peak.time + (m.unitTimes.empty() ? 0 : m.unitTimes.front()));
  return out;
}

// Returns the code to replay: the one given, or the one translate makes for the motion.
std::string CodeFor(const Motion& motion, const std::optional<std::string>& code) {
  // With code given, the motion is not translated and so not checked either. Without it, a motion
  // that fails the point check raises MotionError from here.
  return code ? *code : motion.Translate("default");
}

// Replays code; a refused code raises ValueError naming its line.
workbench::Replay ReplayOrRaise(const std::string& code) {
  workbench::ReplayResult replayed = workbench::ReplayCode(code);
  if (!replayed.ok()) {
    throw py::value_error("line " + std::to_string(replayed.line) + ": " + replayed.error);
  }
  // The result is a local that is about to end, so its replay is moved out instead of copying the
  // breakpoints.
  return std::move(replayed.replay);
}

// The outcome of verify, as Python attributes.
struct Verification {
  bool ok = false;
  std::size_t points = 0;
  std::size_t reached = 0;
  // The list and the two peak dictionaries are Python objects, so a Verification may be created,
  // copied and destroyed only while the interpreter lock is held.
  py::list missed;
  std::vector<std::string> faults;
  std::int64_t segments = 0;
  std::int64_t duration = 0;
  std::string timeUnit;
  std::string referenceUnit;
  py::dict peakSpeed;
  py::dict peakAcceleration;
};

Verification Verify(const Motion& motion, const std::optional<std::string>& code) {
  const std::string text = CodeFor(motion, code);
  // The code is replayed before the motion is loaded, so a refused code line is reported before
  // any comparison starts.
  const workbench::Replay replay = ReplayOrRaise(text);
  const workbench::LoadedMotion loaded = motion.Load(false, false);
  const workbench::MotionPoints& m = loaded.points;
  const workbench::Verification v = workbench::VerifyReplay(m, replay);
  // The replay counts time from 0 at the first point; this offset leads back to the motion's own
  // time axis.
  const std::int64_t start = m.unitTimes.empty() ? 0 : m.unitTimes.front();
  Verification out;
  out.ok = v.ok();
  out.points = v.points;
  out.reached = v.reached;
  for (const workbench::Miss& miss : v.missed) {
    py::dict item;
    item["point"] = miss.point;
    // The converted time has the offset added, while at_unit below stays relative to the first
    // point. Wanted and reached references are given both in the motion's unit and as raw 16.16,
    // where a miss of one step remains visible.
    item["time"] = m.TimeInUnit(miss.time + start);
    item["want"] = m.ReferenceInUnit(miss.want);
    item["got"] = m.ReferenceInUnit(miss.got);
    item["at_unit"] = miss.time;
    item["want_fixed"] = miss.want;
    item["got_fixed"] = miss.got;
    out.missed.append(item);
  }
  out.faults = v.faults;
  out.segments = replay.segments;
  out.duration = replay.duration;
  out.timeUnit = m.timeUnit;
  out.referenceUnit = m.referenceUnit;
  // With a reference unit "rad" and a time unit "s" this is "rad/s", and the acceleration's unit
  // becomes "rad/s^2". The powers 1 and 2 passed below must match these texts, since PeakDict does
  // not derive one from the other.
  const std::string perTime = m.referenceUnit + "/" + m.timeUnit;
  out.peakSpeed = PeakDict(m, v.peakIncrement, 1, perTime);
  out.peakAcceleration = PeakDict(m, v.peakChange, 2, perTime + "^2");
  return out;
}

py::tuple Replay(const std::string& code, const Motion& motion) {
  // The type is written with its namespace because this function has the same name.
  const workbench::Replay replay = ReplayOrRaise(code);
  // The motion supplies only the units and the start time here; its points are not compared with
  // the code, so the code may come from another motion.
  const workbench::LoadedMotion loaded = motion.Load(false, false);
  const workbench::MotionPoints& m = loaded.points;
  const std::int64_t start = m.unitTimes.empty() ? 0 : m.unitTimes.front();
  // The arrays have one entry for each breakpoint of the replay, which need not be the number of
  // points in the motion.
  const auto count = static_cast<py::ssize_t>(replay.breakpoints.size());
  py::array_t<double> times(count);
  py::array_t<double> references(count);
  double* t = times.mutable_data();
  double* r = references.mutable_data();
  for (py::ssize_t k = 0; k < count; ++k) {
    const workbench::Breakpoint& point = replay.breakpoints[static_cast<std::size_t>(k)];
    t[k] = m.TimeInUnit(point.time + start);
    r[k] = m.ReferenceInUnit(point.reference);
  }
  return py::make_tuple(times, references);
}

}  // namespace

}  // namespace contour::python

// The name must match that of the built extension file, or Python cannot import it. It differs
// from contouring, the package from which RaiseMotionError takes its exception class.
PYBIND11_MODULE(_contouring, module) {
  using contour::python::Motion;
  using contour::python::Verification;
  module.doc() = "Contouring motions checked, translated to drive code and verified.";

  // Python arguments are bound by position, so each list of py::arg must follow the parameter
  // order of its C++ function. The defaults stand only here; the C++ functions have none, and a
  // None becomes an empty optional.
  py::class_<Motion>(module, "Motion",
                     "A contouring motion: its type, its points (times and references in the "
                     "units named), its start point and execute options, for one setup.")
      .def(py::init(&Motion::FromArrays), py::arg("type"), py::arg("times"), py::arg("refs"),
           py::arg("time_unit") = py::none(), py::arg("ref_unit") = py::none(),
           py::arg("setup") = "default", py::arg("start_point") = 0, py::arg("execute") = 0,
           py::arg("event") = py::none(),
           "Makes a motion from two arrays of the same length (float64, or anything NumPy "
           "converts to it). type is position, speed, torque or voltage; the units are units of "
           "the setup's variables (None for their defaults); setup is a built-in name or a file "
           "path. With execute=1 the motion waits for an event: event is a dict of its settings "
           "(type delay, input or position, or 0 to 2; delay in time units; input 0 to 15 and "
           "level 0 or 1; position and direction 0 or 1), read as the parameter text's Event "
           "entries are; without it the event is a delay of 1000 time units. Raises ValueError "
           "with the reading's message for a bad value.")
      .def_static("read", &Motion::Read, py::arg("path"), py::arg("setup") = "default",
                  "Reads a motion file's parameter text. Raises ValueError when the file cannot "
                  "be read or its text is refused.")
      .def_static("from_text", &Motion::FromText, py::arg("text"), py::arg("setup") = "default",
                  "Reads a motion from parameter text. Raises ValueError when it is refused.")
      .def_static("from_csv", &Motion::FromCsv, py::arg("path"), py::arg("type"),
                  py::arg("time_unit") = py::none(), py::arg("ref_unit") = py::none(),
                  py::arg("columns") = std::pair<long long, long long>(1, 2),
                  py::arg("delimiter") = "auto", py::arg("decimal_comma") = false,
                  py::arg("skip_bad") = false, py::arg("relative") = false,
                  py::arg("start_point") = 0, py::arg("execute") = 0, py::arg("setup") = "default",
                  py::arg("event") = py::none(),
                  "Imports a CSV file of (time, reference) samples as contour import does: the "
                  "columns counted from 1, the delimiter , ; tab space or auto, each value "
                  "rounded by the editor's rule; event as for Motion(). Raises ValueError with "
                  "every refusal, each "
                  "naming the file and its line.")
      .def("simplify", &Motion::Simplify, py::kw_only(), py::arg("tolerance") = py::none(),
           py::arg("max_points") = py::none(), py::arg("rule") = "default",
           "Returns a new motion of the fewest points whose code, replayed, stays within "
           "tolerance (in ref_unit) of every point, or of at most max_points points with the "
           "smallest tolerance. Raises MotionError when the points fail the point check.")
      .def("repair", &Motion::Repair,
           "Returns a new motion with every step longer than 65535 units split by the fewest "
           "points on its straight line and the points in one time unit merged (the later kept, "
           "the first point always), as contour repair writes it. Raises MotionError, with the "
           "message contour repair gives (one line a fault, each naming its point) and the index "
           "of the first point at fault in .point, for a slope too sharp, a time going backward "
           "or fewer than 2 points left.")
      .def("text", &Motion::Text, "Returns the motion's parameter text, as contour writes it.")
      .def("write", &Motion::Write, py::arg("path"),
           "Writes the parameter text to path, whole or not at all. Raises ValueError when it "
           "cannot be written.")
      .def("translate", &Motion::Translate, py::arg("rule") = "default",
           "Returns the drive code of the motion with the segment rule default or two-rate. "
           "Raises MotionError, with the index of the point at fault in .point, when the points "
           "fail the point check.")
      .def("check", &Motion::Check,
           "Returns every fault and warning of the points as a dict: points, faults (each with "
           "point, kind, rule, time, reference, units, slope and limit), warnings (point, kind, "
           "given, used), time_unit, reference_unit.")
      .def_property_readonly(
          "type",
          [](const Motion& m) { return std::string(contour::python::kTypeNames[m.Type()]); },
          "The contouring type: position, speed, torque or voltage.")
      .def_property_readonly(
          "times",
          [](const Motion& m) { return contour::python::ToArray(m.Data().m_Time.Values()); },
          "The points' times in time_unit, a new float64 array.")
      .def_property_readonly(
          "refs",
          [](const Motion& m) { return contour::python::ToArray(m.Data().m_Reference.Values()); },
          "The points' references in ref_unit, a new float64 array.")
      .def_property_readonly(
          "time_unit", [](const Motion& m) { return m.Data().m_Time.GetSelectedUnit().Str(); },
          "The unit of the times.")
      .def_property_readonly(
          "ref_unit", [](const Motion& m) { return m.Data().m_Reference.GetSelectedUnit().Str(); },
          "The unit of the references.")
      .def_property_readonly(
          "start_point", [](const Motion& m) { return m.Data().m_nStartPoint; },
          "1 when a relative motion starts from its first point, else 0.")
      .def_property_readonly(
          "execute", [](const Motion& m) { return m.Data().m_nExecute; },
          "1 when the motion waits for its event, 0 when it runs at once.")
      .def_property_readonly("setup", &Motion::SetupName, "The setup the motion was made for.")
      .def(
          "__len__", [](const Motion& m) { return m.Data().m_Time.Values().size(); },
          "The number of points.")
      .def("__repr__", [](const Motion& m) {
        // The type is used as an index, so it must be 0 to 3. A speed motion of three points in
        // "s" and "rad" prints as "<contouring.Motion speed, 3 points, s, rad>".
        return "<contouring.Motion " + std::string(contour::python::kTypeNames[m.Type()]) + ", " +
               std::to_string(m.Data().m_Time.Values().size()) + " points, " +
               m.Data().m_Time.GetSelectedUnit().Str() + ", " +
               m.Data().m_Reference.GetSelectedUnit().Str() + ">";
      });

  // The attributes cannot be assigned from Python, but missed and the two peaks are handed out as
  // the stored list and dictionaries, so changes made inside them stay in the object.
  py::class_<Verification>(module, "Verification",
                           "The outcome of verify: whether the replayed code reaches every point "
                           "exactly, what it misses, and the peaks of the commanded profile.")
      .def_readonly("ok", &Verification::ok, "True when every point is reached and the code fits.")
      .def_readonly("points", &Verification::points, "The number of points.")
      .def_readonly("reached", &Verification::reached, "The number of points reached exactly.")
      .def_readonly("missed", &Verification::missed,
                    "The points missed: dicts of point, time, want, got, at_unit, want_fixed and "
                    "got_fixed.")
      .def_readonly("faults", &Verification::faults,
                    "Faults of the code as a whole: a mode or a length not the motion's.")
      .def_readonly("segments", &Verification::segments, "The number of SEG lines.")
      .def_readonly("duration", &Verification::duration, "The length in time units.")
      .def_readonly("time_unit", &Verification::timeUnit, "The motion's time unit.")
      .def_readonly("reference_unit", &Verification::referenceUnit, "The motion's reference unit.")
      .def_readonly("peak_speed", &Verification::peakSpeed,
                    "The largest increment per unit: fixed, iu, value, unit, at_unit, time.")
      .def_readonly("peak_acceleration", &Verification::peakAcceleration,
                    "The largest change of increment: fixed, iu, value, unit, at_unit, time.")
      .def("__repr__", [](const Verification& v) {
        return "<contouring.Verification " + std::string(v.ok ? "ok" : "failed") + ", " +
               std::to_string(v.reached) + " of " + std::to_string(v.points) + " points reached>";
      });

  // Both classes are registered before the functions that use them, so that the signatures
  // pybind11 generates show their Python names. A code of None reaches CodeFor as an empty
  // optional.
  module.def("verify", &contour::python::Verify, py::arg("motion"), py::arg("code") = py::none(),
             "Replays drive code (by default the code translate makes for the motion) the way the "
             "drive executes it and compares every point. Raises ValueError for a code line that "
             "is refused, MotionError when the motion has no code of its own.");
  module.def("replay", &contour::python::Replay, py::arg("code"), py::arg("motion"),
             "Returns the replayed trajectory's breakpoints as two float64 arrays, times and "
             "references in the motion's units. Raises ValueError for a refused code line.");
  // A failure that Python cannot be handed as it is becomes an exception rather than a crash.
  py::register_exception_translator([](std::exception_ptr pointer) {
    try {
      // Rethrowing a null exception pointer is undefined, hence the test. An exception other than
      // bad_alloc leaves the function again, and pybind11 then offers it to the translators
      // registered earlier.
      if (pointer) {
        std::rethrow_exception(pointer);
      }
    } catch (const std::bad_alloc&) {
      PyErr_SetString(PyExc_MemoryError, "out of memory");
    }
  });
}
