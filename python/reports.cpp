// The workbench's reports as Python objects.
#include "python/reports.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/excerpt.h"
#include "python/arguments.h"
#include "workbench/check_fields.h"
#include "workbench/command_profile.h"
#include "workbench/compare.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"
#include "workbench/trace.h"
#include "workbench/type_names.h"
#include "workbench/verify.h"

namespace contour::python {

namespace {

// Returns the fields of a fault or a warning as a dictionary, in their order.
py::dict FieldsDict(const std::vector<workbench::CheckField>& fields) {
  py::dict item;
  for (const workbench::CheckField& field : fields) {
    item[field.name] = std::visit(
        [](const auto& value) -> py::object {
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::monostate>) {
            return py::none();
          } else if constexpr (std::is_same_v<Value, std::string>) {
            // A message may quote a file's bytes, which Python takes only as UTF-8.
            return py::str(ValidUtf8(value));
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
  if (report.limitFaults) {
    out["limit_faults"] = LimitFaultList(*report.limitFaults);
  }
  return out;
}

py::list LimitFaultList(const std::vector<workbench::LimitFault>& faults) {
  const py::object type = py::module_::import("contouring._contouring").attr("LimitFault");
  py::list list;
  for (const workbench::LimitFault& fault : faults) {
    list.append(type(workbench::LimitKindName(fault.kind), fault.point, fault.time, fault.value,
                     fault.limit));
  }
  return list;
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
  item["deviation"] = miss.deviation;
  item["at_unit"] = miss.atUnit;
  item["want_fixed"] = miss.wantFixed;
  item["got_fixed"] = miss.gotFixed;
  item["deviation_fixed"] = miss.deviationFixed;
  return item;
}

workbench::VerifyReport VerifyMotion(const Motion& motion, const std::optional<std::string>& code,
                                     const LimitArguments& limits,
                                     const std::optional<double>& tolerance) {
  if (tolerance && !(*tolerance >= 0.0 && std::isfinite(*tolerance))) {
    throw py::value_error("the tolerance is not a finite number of 0 or more");
  }
  const std::string text = code ? *code : motion.Translate("default");
  workbench::LoadedMotion loaded;
  {
    const py::gil_scoped_release release;
    loaded = motion.Load(false);
  }
  const CQX_Setup& setup = *motion.Data().m_pSetup;
  const workbench::MotionLimits parsed = ParseLimits(limits, setup, loaded.points);
  // The value error is a C++ exception until it reaches Python, so it may be thrown here. The
  // breakpoints are kept only for the limits, which are judged on the replayed reference.
  const py::gil_scoped_release release;
  const std::int64_t steps =
      tolerance ? workbench::ToleranceSteps(*tolerance, loaded.points.referenceToIU) : 0;
  const workbench::VerifiedCode verified =
      workbench::VerifyCode(loaded.points, text, parsed.any(), steps);
  if (!verified.replayed.ok()) {
    RaiseRefusal(verified.replayed);
  }
  workbench::VerifyReport report =
      workbench::ReportVerification(loaded.points, verified.replayed.replay, verified.verification);
  workbench::JudgeReplayLimits(report, loaded.points, verified.replayed.replay,
                               workbench::SecondsPerUnit(setup), parsed);
  return report;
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

py::dict CompressDict(const workbench::CompressReport& report) {
  py::dict deviation;
  deviation["value"] = report.maxDeviation;
  deviation["time"] = report.deviationTime;
  deviation["point"] = report.deviationPoint;
  deviation["fixed"] = report.maxDeviationSteps;
  py::dict out;
  out["ok"] = true;
  out["points"] = report.points;
  out["lines"] = report.lines;
  out["translate_lines"] = report.translateLines;
  out["lower_bound"] = report.lowerBound;
  out["tolerance"] = report.tolerance;
  out["unit"] = report.unit;
  out["time_unit"] = report.timeUnit;
  out["max_deviation"] = deviation;
  out["bytes"] = report.bytes;
  if (report.deviationBound) {
    out["deviation_bound"] = *report.deviationBound;
  }
  return out;
}

py::tuple CompressMotion(const Motion& motion, const std::optional<double>& tolerance,
                         const std::optional<long long>& maxLines) {
  auto [code, report] = motion.Compress(tolerance, maxLines);
  return py::make_tuple(code, CompressDict(report));
}

py::dict CompareMotion(const Motion& motion, const py::object& times, const py::object& values,
                       const py::object& lag, const std::optional<std::string>& timeUnit,
                       const std::optional<std::string>& refUnit,
                       const std::optional<std::string>& code, const std::string& rule) {
  std::optional<std::int64_t> given;
  if (py::isinstance<py::str>(lag)) {
    if (lag.cast<std::string>() != "auto") {
      throw py::value_error("lag is not \"auto\" or a whole number of time units");
    }
  } else if (py::isinstance<py::int_>(lag) && !py::isinstance<py::bool_>(lag)) {
    const long long value = lag.cast<long long>();
    if (value < -2147483647LL || value > 2147483647LL) {
      throw py::value_error("lag is beyond 2147483647 time units either way");
    }
    given = value;
  } else {
    throw py::value_error("lag is not \"auto\" or a whole number of time units");
  }
  const Array timeArray = OneDimensional(times, "times");
  const Array valueArray = OneDimensional(values, "values");
  if (timeArray.shape(0) != valueArray.shape(0)) {
    throw py::value_error("times and values differ in length");
  }
  const std::string text = code ? *code : motion.Translate(rule);
  workbench::CompareReport report;
  {
    const py::gil_scoped_release release;
    workbench::ReplayResult replayed = workbench::ReplayCode(text);
    if (!replayed.ok()) {
      RaiseRefusal(replayed);
    }
    const std::string mismatch = workbench::ModeMismatch(replayed.replay.mode, motion.Type());
    if (!mismatch.empty()) {
      throw py::value_error(mismatch);
    }
    const workbench::TraceReading reading = workbench::TraceOfSamples(
        *motion.Data().m_pSetup, motion.Type(), timeArray.data(), valueArray.data(),
        static_cast<std::size_t>(timeArray.shape(0)), timeUnit.value_or(""), refUnit.value_or(""));
    if (!reading.ok()) {
      throw py::value_error(reading.faults.front().text);
    }
    const workbench::CommandProfile command(std::move(replayed.replay.breakpoints),
                                            1.0 / reading.trace.referenceToIU);
    report = workbench::CompareTrace(command, reading.trace, given);
  }
  const auto peak = [](const workbench::ErrorPeak& at) {
    py::dict item;
    item["value"] = at.value;
    item["time"] = at.time;
    return item;
  };
  py::dict out;
  out["lag_units"] = report.shifted.lag;
  out["max_error"] = peak(report.shifted.max);
  out["rms_error"] = report.shifted.rms;
  out["max_error_raw"] = peak(report.raw.max);
  out["rms_error_raw"] = report.raw.rms;
  out["samples"] = report.samples;
  out["time_unit"] = report.timeUnit;
  out["reference_unit"] = report.referenceUnit;
  return out;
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
