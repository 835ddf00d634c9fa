// The host program's reports as JSON.
#include "app/json_reports.h"

#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/excerpt.h"
#include "host/setup.h"
#include "workbench/check_fields.h"

namespace contour::app {

namespace {

using Json = nlohmann::ordered_json;

// Returns value with every string and key made UTF-8, its stray bytes written as \xNN text.
Json WithValidUtf8(const Json& value) {
  if (value.is_string()) {
    return ValidUtf8(value.get_ref<const std::string&>());
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& item : value) {
      out.push_back(WithValidUtf8(item));
    }
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, item] : value.items()) {
      out[ValidUtf8(key)] = WithValidUtf8(item);
    }
    return out;
  }
  return value;
}

// Returns the object as the reports print it: indented by two, with a line end. A string that
// is not UTF-8 (a file name, a quoted line of code) makes the serialiser throw; the object is
// then written with such bytes as \xNN text, so that the output is always one valid object.
std::string Text(const Json& object) {
  try {
    return object.dump(2) + "\n";
  } catch (const nlohmann::json::type_error&) {
    return WithValidUtf8(object).dump(2) + "\n";
  }
}

// Returns the fields of a fault or a warning as a JSON object, in their order.
Json FieldsJson(const std::vector<workbench::CheckField>& fields) {
  Json item = Json::object();
  for (const workbench::CheckField& field : fields) {
    std::visit(
        [&](const auto& value) {
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
            item[field.name] = nullptr;
          } else {
            item[field.name] = value;
          }
        },
        field.value);
  }
  return item;
}

Json PeakJson(const workbench::PeakReport& peak) {
  return {{"fixed", peak.fixed}, {"iu", peak.iu},          {"value", peak.value},
          {"unit", peak.unit},   {"at_unit", peak.atUnit}, {"time", peak.time}};
}

Json LimitFaultsJson(const std::vector<workbench::LimitFault>& faults) {
  Json list = Json::array();
  for (const workbench::LimitFault& fault : faults) {
    list.push_back({{"kind", workbench::LimitKindName(fault.kind)},
                    {"point", fault.point},
                    {"time", fault.time},
                    {"value", fault.value},
                    {"limit", fault.limit}});
  }
  return list;
}

}  // namespace

std::string InfoJson(const ModuleIdentity& identity) {
  return Text({{"class", identity.className},
               {"name", identity.name},
               {"order", identity.order},
               {"enabled", identity.enabled},
               {"version", identity.version}});
}

std::string SetupJson(const std::string& name, const CQX_Setup& setup) {
  const CQX_Scaling& scaling = setup.GetScaling();
  Json options = Json::object();
  for (const auto& [option, value] : setup.GetOptions()) {
    options[option] = value;
  }
  Json variables = Json::array();
  for (const CQX_Variable& variable : setup.GetVariables()) {
    Json units = Json::array();
    for (const CQX_Unit& unit : variable.GetUnits()) {
      units.push_back({{"name", unit.m_strName}, {"toIU", unit.m_dToIU}});
    }
    const auto& all = variable.GetUnits();
    variables.push_back(
        {{"name", variable.GetName()},
         {"type", SetupTypeName(variable.GetType())},
         {"minIU", variable.GetMinIU()},
         {"maxIU", variable.GetMaxIU()},
         {"defaultUnit", all[static_cast<std::size_t>(variable.GetDefaultUnitIndex())].m_strName},
         {"units", units}});
  }
  return Text({{"setup", name},
               {"builtIn", !CQX_Setup::NamesFile(name)},
               {"motionController", setup.IsMotionController() != 0},
               {"options", options},
               {"scaling",
                {{"samplingPeriod", scaling.m_dSamplingPeriod},
                 {"encoderCounts", scaling.m_dEncoderCounts},
                 {"currentPerIU", scaling.m_dCurrentPerIU},
                 {"voltagePerIU", scaling.m_dVoltagePerIU}}},
               {"variables", variables}});
}

std::string CheckJson(const std::string& name, const workbench::CheckReport& report) {
  Json faults = Json::array();
  for (const workbench::CheckFault& fault : report.faults) {
    faults.push_back(FieldsJson(workbench::FaultFields(report, fault)));
  }
  Json warnings = Json::array();
  for (const workbench::CheckWarning& warning : report.warnings) {
    warnings.push_back(FieldsJson(workbench::WarningFields(warning)));
  }
  Json out = {
      {"file", name}, {"points", report.points}, {"faults", faults}, {"warnings", warnings}};
  // A motion that could not be read has no units to give.
  if (report.faults.empty() || report.faults.front().kind != workbench::CheckFaultKind::kRead) {
    out["time_unit"] = report.motion.timeUnit;
    out["reference_unit"] = report.motion.referenceUnit;
  }
  if (report.limitFaults) {
    out["limit_faults"] = LimitFaultsJson(*report.limitFaults);
  }
  return Text(out);
}

std::string VerifyJson(const VerifyNames& names, const workbench::VerifyReport& r) {
  // Within a tolerance every miss also gives its deviation, and the object the tolerance; an
  // exact verification reads as it always has.
  const bool within = r.toleranceFixed > 0;
  Json missed = Json::array();
  for (const workbench::MissReport& miss : r.missed) {
    Json item = {{"point", miss.point},       {"time", miss.time},
                 {"want", miss.want},         {"got", miss.got},
                 {"at_unit", miss.atUnit},    {"want_fixed", miss.wantFixed},
                 {"got_fixed", miss.gotFixed}};
    if (within) {
      item["deviation"] = miss.deviation;
      item["deviation_fixed"] = miss.deviationFixed;
    }
    missed.push_back(item);
  }
  Json out = {{"ok", r.ok},
              {"motion", names.motion},
              {"code", names.code},
              {"type", r.type},
              {"points", r.points},
              {"reached", r.reached},
              {"missed", missed},
              {"faults", r.faults},
              {"segments", r.segments},
              {"duration", r.duration},
              {"time_unit", r.timeUnit},
              {"reference_unit", r.referenceUnit},
              {"peak_speed", PeakJson(r.peakSpeed)},
              {"peak_acceleration", PeakJson(r.peakAcceleration)}};
  if (r.limitFaults) {
    out["limit_faults"] = LimitFaultsJson(*r.limitFaults);
  }
  if (within) {
    out["tolerance"] = r.tolerance;
    out["tolerance_fixed"] = r.toleranceFixed;
  }
  return Text(out);
}

std::string VerifyRefusalJson(std::size_t points, std::int64_t line, const std::string& message) {
  return Text(
      {{"ok", false}, {"points", points}, {"error", {{"line", line}, {"message", message}}}});
}

std::string CompressJson(const std::string& name, const workbench::CompressReport& r) {
  Json out = {{"ok", true},
              {"motion", name},
              {"points", r.points},
              {"lines", r.lines},
              {"translate_lines", r.translateLines},
              {"lower_bound", r.lowerBound},
              {"tolerance", r.tolerance},
              {"unit", r.unit},
              {"time_unit", r.timeUnit},
              {"max_deviation",
               {{"value", r.maxDeviation},
                {"time", r.deviationTime},
                {"point", r.deviationPoint},
                {"fixed", r.maxDeviationSteps}}},
              {"bytes", r.bytes}};
  if (r.deviationBound) {
    out["deviation_bound"] = *r.deviationBound;
  }
  return Text(out);
}

std::string CompressRefusalJson(const workbench::CompressReport& r) {
  const bool atPoint = !r.checkError.empty();
  return Text({{"ok", false},
               {"points", r.points},
               {"error",
                {{"point", atPoint ? Json(r.checkIndex) : Json(nullptr)},
                 {"message", atPoint ? r.checkError : r.error}}}});
}

std::string CompareJson(const workbench::CompareReport& report) {
  const auto peak = [](const workbench::ErrorPeak& at) -> Json {
    return {{"value", at.value}, {"time", at.time}};
  };
  return Text({{"lag_units", report.shifted.lag},
               {"max_error", peak(report.shifted.max)},
               {"rms_error", report.shifted.rms},
               {"max_error_raw", peak(report.raw.max)},
               {"rms_error_raw", report.raw.rms},
               {"samples", report.samples},
               {"time_unit", report.timeUnit},
               {"reference_unit", report.referenceUnit}});
}

}  // namespace contour::app
