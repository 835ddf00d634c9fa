// The host program's reports as JSON.
#include "app/json_reports.h"

#include <charconv>
#include <cmath>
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

// The most missed points that verify --json lists; the count says how many there are in all.
constexpr std::size_t kMissesListed = 1000;

// Appends a number as the reports write it: a whole number as it is, and a double in the
// shortest form that reads back to the same double (nlohmann's own writing is a digit longer
// now and then), as Python writes a float: a plain decimal from 0.0001 up to below 10^16
// (0.0005, not 5e-04), an exponent outside that, and ".0" after a whole number, so that a
// reader still takes it for a real number. A double that is not finite is null, as JSON has no
// other.
void AppendNumber(std::string& out, const Json& value) {
  if (!value.is_number_float()) {
    out += value.dump();
    return;
  }
  double number = value.get<double>();
  if (!std::isfinite(number)) {
    out += "null";
    return;
  }
  // A zero reached from below reads back as zero without its sign, which a user takes for a
  // mistake.
  if (number == 0) {
    number = 0;
  }
  const double magnitude = std::fabs(number);
  const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
  char buffer[64];
  const auto written =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) {
    out += ".0";
  }
}

// Appends value indented by two a level, starting at the level given, as nlohmann's dump(2)
// lays it out, with its numbers written by AppendNumber.
void AppendValue(std::string& out, const Json& value, std::size_t level) {
  if (value.is_object() || value.is_array()) {
    const bool object = value.is_object();
    if (value.empty()) {
      out += object ? "{}" : "[]";
      return;
    }
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (auto item = value.begin(); item != value.end(); ++item) {
      out += first ? "" : ",\n";
      first = false;
      out.append(2 * (level + 1), ' ');
      if (object) {
        out += Json(item.key()).dump();
        out += ": ";
      }
      AppendValue(out, item.value(), level + 1);
    }
    out += '\n';
    out.append(2 * level, ' ');
    out += object ? '}' : ']';
  } else if (value.is_number()) {
    AppendNumber(out, value);
  } else {
    out += value.dump();
  }
}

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
  std::string out;
  try {
    AppendValue(out, object, 0);
  } catch (const nlohmann::json::type_error&) {
    out.clear();
    AppendValue(out, WithValidUtf8(object), 0);
  }
  return out + "\n";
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
  // The options' names are the drive's, so they are values here, not keys.
  Json options = Json::array();
  for (const auto& [option, value] : setup.GetOptions()) {
    options.push_back({{"name", option}, {"value", value}});
  }
  Json variables = Json::array();
  for (const CQX_Variable& variable : setup.GetVariables()) {
    Json units = Json::array();
    for (const CQX_Unit& unit : variable.GetUnits()) {
      units.push_back({{"name", unit.m_strName}, {"to_iu", unit.m_dToIU}});
    }
    const auto& all = variable.GetUnits();
    variables.push_back(
        {{"name", variable.GetName()},
         {"type", SetupTypeName(variable.GetType())},
         {"min_iu", variable.GetMinIU()},
         {"max_iu", variable.GetMaxIU()},
         {"default_unit", all[static_cast<std::size_t>(variable.GetDefaultUnitIndex())].m_strName},
         {"units", units}});
  }
  return Text({{"setup", name},
               {"built_in", !CQX_Setup::NamesFile(name)},
               {"motion_controller", setup.IsMotionController() != 0},
               {"options", options},
               {"scaling",
                {{"sampling_period", scaling.m_dSamplingPeriod},
                 {"encoder_counts", scaling.m_dEncoderCounts},
                 {"current_per_iu", scaling.m_dCurrentPerIU},
                 {"voltage_per_iu", scaling.m_dVoltagePerIU}}},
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
  for (std::size_t i = 0; i < r.missed.size() && i < kMissesListed; ++i) {
    const workbench::MissReport& miss = r.missed[i];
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
              {"missed_count", r.missed.size()},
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
