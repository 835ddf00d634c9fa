// The workbench's reports as Python objects.
#include "python/reports.h"

#include <pybind11/numpy.h>

#include <type_traits>
#include <variant>
#include <vector>

#include "workbench/check_fields.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace contour::python {

namespace {

// Returns the fields of a fault or a warning as a dictionary, in their order.
py::dict FieldsDict(const std::vector<workbench::CheckField>& fields) {
  py::dict item;
  for (const workbench::CheckField& field : fields) {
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

// Raises ValueError for a refused code line; it needs no interpreter lock until it reaches
// Python.
[[noreturn]] void RaiseRefusal(const workbench::ReplayResult& replayed) {
  throw py::value_error("line " + std::to_string(replayed.line) + ": " + replayed.error);
}

}  // namespace

py::dict CheckDict(const workbench::CheckReport& report) {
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

py::dict PeakDict(const workbench::PeakReport& peak) {
  py::dict out;
  out["fixed"] = peak.fixed;
  out["iu"] = peak.iu;
  out["value"] = peak.value;
  out["unit"] = peak.unit;
  out["at_unit"] = peak.atUnit;
  out["time"] = peak.time;
  return out;
}

py::dict MissDict(const workbench::MissReport& miss) {
  py::dict item;
  item["point"] = miss.point;
  item["time"] = miss.time;
  item["want"] = miss.want;
  item["got"] = miss.got;
  item["at_unit"] = miss.atUnit;
  item["want_fixed"] = miss.wantFixed;
  item["got_fixed"] = miss.gotFixed;
  return item;
}

workbench::VerifyReport VerifyMotion(const Motion& motion, const std::optional<std::string>& code) {
  const std::string text = code ? *code : motion.Translate("default");
  // The value error is a C++ exception until it reaches Python, so it may be thrown here.
  const py::gil_scoped_release release;
  const workbench::LoadedMotion loaded = motion.Load(false);
  const workbench::VerifiedCode verified = workbench::VerifyCode(loaded.points, text, false);
  if (!verified.replayed.ok()) {
    RaiseRefusal(verified.replayed);
  }
  return workbench::ReportVerification(loaded.points, verified.replayed.replay,
                                       verified.verification);
}

py::object NotebookPicture(const Motion& motion, bool svg) {
  constexpr int kWidth = 900;
  constexpr int kHeight = 600;
  std::string picture;
  try {
    picture = motion.Picture(std::nullopt, "default",
                             svg ? workbench::FigureFormat::Svg : workbench::FigureFormat::Png,
                             kWidth, kHeight, "motion");
  } catch (const py::error_already_set&) {
    // The motion's point check refused it; the error is given up with the exception.
    return py::none();
  } catch (const std::runtime_error&) {
    return py::none();
  }
  if (svg) {
    return py::str(picture);
  }
  return py::bytes(picture);
}

py::tuple ReplayArrays(const std::string& code, const Motion& motion) {
  std::vector<workbench::BreakpointRow> rows;
  {
    const py::gil_scoped_release release;
    const workbench::ReplayResult replayed = workbench::ReplayCode(code);
    if (!replayed.ok()) {
      RaiseRefusal(replayed);
    }
    rows = workbench::BreakpointRows(motion.Load(false).points, replayed.replay);
  }
  const auto count = static_cast<py::ssize_t>(rows.size());
  py::array_t<double> times(count);
  py::array_t<double> references(count);
  double* t = times.mutable_data();
  double* r = references.mutable_data();
  {
    // The arrays are filled while other threads run; they are not seen by any until returned.
    const py::gil_scoped_release release;
    for (py::ssize_t k = 0; k < count; ++k) {
      t[k] = rows[static_cast<std::size_t>(k)].time;
      r[k] = rows[static_cast<std::size_t>(k)].reference;
    }
  }
  return py::make_tuple(times, references);
}

}  // namespace contour::python
