// Drive setups: the built-in ones, setup files, and the drive variables with their units.
#include "host/setup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <numbers>

#include "framework/excerpt.h"
#include "framework/file_read.h"
#include "framework/fixed_text.h"
#include "host/setup_json.h"

namespace {

using nlohmann::json;

// These two lists appear in messages only. The keys are accepted by FromJson and the options by
// DefaultOptions, so a new one has to be added in both places.
constexpr const char* kKnownKeys = "motionController, options, variables, scaling";
constexpr const char* kKnownOptions =
    "IsClosedPosition, IsClosedSpeed, IsClosedCurrent, IsStepperOpenLoop";

// Used both as the variables of a setup that names none and as the list of known names in
// messages. Each name needs its branch in BuildKnownVariable, or SetVariables drops it.
std::vector<std::string> DefaultVariableNames() {
  return {"ATIME", "TPOS", "TSPD", "IQ", "UQREF"};
}

// Also the test for known options: ReadOptions refuses a name that is not a key here. The
// std::less<> lets the map be searched with a string_view.
std::map<std::string, int, std::less<>> DefaultOptions() {
  return {{"IsClosedPosition", 1},
          {"IsClosedSpeed", 1},
          {"IsClosedCurrent", 1},
          {"IsStepperOpenLoop", 0}};
}

std::string Shown(const json& value) {
  return contour::ShownJson(value);
}

// Returns a key of a setup file quoted as messages show it.
std::string Quoted(const std::string& key) {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "..." + std::string&& when it
  // inlines the insert at the front, and Release builds treat warnings as errors.
  std::string quoted = "\"";
  quoted += contour::Excerpt(key);
  quoted += '"';
  return quoted;
}

[[noreturn]] void Refuse(const std::string& file, const std::string& where,
                         const std::string& cause) {
  throw CSetupError(contour::Escaped(file) + ": " + where + ": " + cause);
}

double PositiveNumber(const std::string& file, const std::string& key, const json& value) {
  // The type is tested first, since get<double> throws for a string or an object. Writing !(x > 0)
  // refuses NaN along with zero and negative numbers.
  if (!value.is_number() || !(value.get<double>() > 0) || !std::isfinite(value.get<double>())) {
    Refuse(file, "key " + key, "expected a positive number, got " + Shown(value));
  }
  return value.get<double>();
}

// Returns whether the variable's unit converts to and from internal units within the doubles:
// a finite, non-zero factor, and limits that stay finite and do not vanish.
bool IsUsableUnit(const CQX_Variable& variable, const CQX_Unit& unit) {
  const double factor = unit.m_dToIU;
  if (!std::isfinite(factor) || !(factor > 0)) {
    return false;
  }
  // A limit in internal units divided by the factor is the limit in that unit. A very small factor
  // makes it infinite and a very large one can make it zero; a limit that is zero to begin with,
  // such as the minimum of ATIME, is allowed to stay zero.
  for (const double limit : {variable.GetMinIU(), variable.GetMaxIU()}) {
    const double inUnit = limit / factor;
    if (!std::isfinite(inUnit) || (limit != 0 && inUnit == 0)) {
      return false;
    }
  }
  return true;
}

// Refuses a scaling that leaves a unit of one of the setup's variables beyond the doubles, and
// names the scaling keys that the unit derives from.
void CheckScaling(const std::string& file, const CQX_Scaling& scaling,
                  const std::vector<CQX_Variable>& variables) {
  struct Source {
    const char* m_pVariable;
    std::vector<std::pair<const char*, double>> m_Keys;
  };
  // Must mirror the formulas in BuildKnownVariable: each variable is listed with the scaling
  // fields its factors use. TSPD needs two, as its factors multiply encoderCounts by
  // samplingPeriod.
  const Source sources[] = {
      {"ATIME", {{"samplingPeriod", scaling.m_dSamplingPeriod}}},
      {"TPOS", {{"encoderCounts", scaling.m_dEncoderCounts}}},
      {"IQ", {{"currentPerIU", scaling.m_dCurrentPerIU}}},
      {"UQREF", {{"voltagePerIU", scaling.m_dVoltagePerIU}}},
      {"TSPD",
       {{"encoderCounts", scaling.m_dEncoderCounts},
        {"samplingPeriod", scaling.m_dSamplingPeriod}}},
  };
  for (const Source& source : sources) {
    for (const CQX_Variable& variable : variables) {
      if (variable.GetName() != source.m_pVariable) {
        continue;
      }
      for (const CQX_Unit& unit : variable.GetUnits()) {
        // The "IU" unit has factor 1 and passes whatever the scaling is. A samplingPeriod of
        // 1e-320 fails at "ms" of ATIME, because 0.001 / 1e-320 is beyond the largest double.
        if (IsUsableUnit(variable, unit)) {
          continue;
        }
        // Keys and values are joined in the same order with " and ", so the reader of the message
        // can match each number to its key.
        std::string keys;
        std::string values;
        for (const auto& [key, value] : source.m_Keys) {
          keys += std::string(keys.empty() ? "" : " and ") + "\"scaling\".\"" + key + "\"";
          values += values.empty() ? "" : " and ";
          contour::AppendShortest(values, value);
        }
        Refuse(file, (source.m_Keys.size() > 1 ? "keys " : "key ") + keys,
               values + (source.m_Keys.size() > 1 ? " make" : " makes") + " the unit \"" +
                   unit.m_strName + "\" of " + variable.GetName() + " overflow or vanish");
      }
    }
  }
}

}  // namespace

// Each factor is the number of internal units in one of the named unit. The scaling values must be
// positive, since some of them are divisors. For an unknown name variable is left untouched and
// the result is false.
bool BuildKnownVariable(const std::string& name, const CQX_Scaling& s, CQX_Variable& variable) {
  constexpr double kInt32Min = -2147483648.0;
  constexpr double kInt32Max = 2147483647.0;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const double T = s.m_dSamplingPeriod;
  const double counts = s.m_dEncoderCounts;
  if (name == "ATIME") {
    // With a sampling period of 0.001 s, "ms" gets 0.001 / 0.001 = 1 and "s" gets 1 / 0.001 = 1000
    // internal units.
    variable = CQX_Variable(name, VT_INT32, 0.0, kInt32Max,
                            {{"IU", 1.0}, {"ms", 0.001 / T}, {"s", 1.0 / T}}, 1);
  } else if (name == "TPOS") {
    // With 2000 counts a turn, "rot" is 2000 and "deg" is 2000 / 360, about 5.56 internal units.
    variable = CQX_Variable(
        name, VT_INT32, kInt32Min, kInt32Max,
        {{"IU", 1.0}, {"rot", counts}, {"deg", counts / 360.0}, {"rad", counts / kTwoPi}}, 1);
  } else if (name == "TSPD") {
    // A speed unit is one position unit per time unit, held as 16.16 fixed point.
    variable = CQX_Variable(name, VT_FIXED, -32768.0, 2147483647.0 / 65536.0,
                            {{"IU", 1.0},
                             {"rpm", counts * T / 60.0},
                             {"rot/s", counts * T},
                             {"rad/s", counts * T / kTwoPi}},
                            1);
  } else if (name == "IQ") {
    // The scaling gives amperes for one internal unit, so the factor is its inverse: at 0.01 it is
    // 100, and the limit of 32767 is 327.67 A. UQREF below works the same way with volts.
    variable = CQX_Variable(name, VT_INT16, -32768.0, 32767.0,
                            {{"IU", 1.0}, {"A", 1.0 / s.m_dCurrentPerIU}}, 1);
  } else if (name == "UQREF") {
    variable = CQX_Variable(name, VT_INT16, -32768.0, 32767.0,
                            {{"IU", 1.0}, {"V", 1.0 / s.m_dVoltagePerIU}}, 1);
  } else {
    return false;
  }
  return true;
}

// The variables are built here as well, so a setup is usable without a call to SetVariables.
CQX_Setup::CQX_Setup() : m_Options(DefaultOptions()) {
  SetVariables(DefaultVariableNames());
}

// Units are worked out from m_Scaling as it stands now, so a changed scaling needs this call
// again. An unknown name stays in m_VariableNames but gets no variable. Clearing the list
// invalidates pointers that FindVariable returned earlier.
void CQX_Setup::SetVariables(const std::vector<std::string>& names) {
  m_VariableNames = names;
  m_Variables.clear();
  for (const std::string& name : names) {
    CQX_Variable variable;
    if (BuildKnownVariable(name, m_Scaling, variable)) {
      m_Variables.push_back(std::move(variable));
    }
  }
}

// An option that is not set reads as 0, the same as one that is switched off. name must not be
// null.
int CQX_Setup::GetIntOption(const char* name) const {
  const auto it = m_Options.find(std::string_view(name));
  return it == m_Options.end() ? 0 : it->second;
}

// The pointer leads into the setup's own list: it holds until SetVariables runs or the setup is
// gone. Null means that the setup has no such variable.
const CQX_Variable* CQX_Setup::FindVariable(const char* name, int /*ofDrive*/) const {
  for (const CQX_Variable& variable : m_Variables) {
    if (variable.GetName() == name) {
      return &variable;
    }
  }
  return nullptr;
}

// Returns a copy, so unlike the result of FindVariable it does not depend on the setup afterwards,
// and the caller needs no null test.
CQX_Variable CQX_Setup::VariableOrPlaceholder(const char* name) const {
  const CQX_Variable* variable = FindVariable(name, 1);
  return variable ? *variable : CQX_Variable::Placeholder(name);
}

namespace {

// Reads the "options" object of a setup file into options, each a whole number of an int.
void ReadOptions(const std::string& file, const json& value,
                 std::map<std::string, int, std::less<>>& options) {
  // Works on top of the options already there, so an option that the file leaves out keeps its
  // default.
  for (const auto& [option, number] : value.items()) {
    const std::string where = "key \"options\"." + Quoted(option);
    if (!DefaultOptions().contains(option)) {
      Refuse(file, where, std::string("unknown option (known: ") + kKnownOptions + ")");
    }
    // A number beyond the signed whole numbers is held unsigned, and read as signed it
    // would wrap round; each kind is checked in its own range.
    const bool inRange = number.is_number_unsigned()
                             ? number.get<unsigned long long>() <=
                                   static_cast<unsigned long long>(std::numeric_limits<int>::max())
                             : number.is_number_integer() &&
                                   number.get<long long>() >= std::numeric_limits<int>::min() &&
                                   number.get<long long>() <= std::numeric_limits<int>::max();
    if (!inRange) {
      Refuse(file, where, "expected a whole number, got " + Shown(number));
    }
    // The range test above makes both casts exact. The value is fetched by the kind it is held as,
    // the same split as in the test.
    options[option] = number.is_number_unsigned()
                          ? static_cast<int>(number.get<unsigned long long>())
                          : static_cast<int>(number.get<long long>());
  }
}

// Reads the "variables" array of a setup file: the names of known variables, each once.
std::vector<std::string> ReadVariableNames(const std::string& file, const json& value) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // The place is counted from 0, as in JSON paths: the second name is reported as
    // "variables"[1].
    const std::string where = "key \"variables\"[" + std::to_string(i) + "]";
    const json& item = value[i];
    if (!item.is_string()) {
      Refuse(file, where, "expected a variable name, got " + Shown(item));
    }
    const std::string name = item.get<std::string>();
    CQX_Variable probe;
    // Only the name is tested, so the default scaling will do. The real variables are built later
    // by SetVariables with the file's scaling, and probe is thrown away.
    if (!BuildKnownVariable(name, CQX_Scaling{}, probe)) {
      std::string known;
      for (const std::string& k : DefaultVariableNames()) {
        known += known.empty() ? k : ", " + k;
      }
      Refuse(file, where, "unknown variable " + Quoted(name) + " (known: " + known + ")");
    }
    // A plain search is enough: unknown names and repeats are refused, so the list cannot grow
    // beyond the five known names.
    for (const std::string& earlier : names) {
      if (earlier == name) {
        Refuse(file, where, "\"" + name + "\" is listed twice");
      }
    }
    names.push_back(name);
  }
  return names;
}

// Reads the "scaling" object of a setup file into scaling, each field a positive number.
void ReadScaling(const std::string& file, const json& value, CQX_Scaling& scaling) {
  // Fields that the file leaves out keep their defaults. Each number is checked by itself here;
  // whether the units built from them are usable is left to CheckScaling.
  for (const auto& [field, number] : value.items()) {
    // Left without the word "key", because PositiveNumber puts it in front itself. The branch for
    // unknown fields adds it by hand.
    const std::string where = "\"scaling\"." + Quoted(field);
    if (field == "samplingPeriod") {
      scaling.m_dSamplingPeriod = PositiveNumber(file, where, number);
    } else if (field == "encoderCounts") {
      scaling.m_dEncoderCounts = PositiveNumber(file, where, number);
    } else if (field == "currentPerIU") {
      scaling.m_dCurrentPerIU = PositiveNumber(file, where, number);
    } else if (field == "voltagePerIU") {
      scaling.m_dVoltagePerIU = PositiveNumber(file, where, number);
    } else {
      Refuse(file, "key " + where,
             "unknown key (known: samplingPeriod, encoderCounts, currentPerIU, voltagePerIU)");
    }
  }
}

}  // namespace

// Starts from a default setup and lets each key of the file replace its part, so "{}" gives the
// default setup. The first problem throws CSetupError from Refuse, and as the setup is local, no
// half-read one reaches the caller.
CQX_Setup CQX_Setup::FromJson(std::string_view text, const std::string& file) {
  // A byte-order mark, which some editors put at the start of UTF-8 files, is no part of JSON.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  const json root = contour::ReadSetupJson(text, file);
  if (!root.is_object()) {
    Refuse(file, "top level", "expected an object, got " + Shown(root));
  }

  CQX_Setup setup;
  // Names are collected here and not applied in the loop, because the variables can be built only
  // when the scaling has been read.
  std::vector<std::string> names = DefaultVariableNames();
  for (const auto& [key, value] : root.items()) {
    if (key == "motionController") {
      if (!value.is_boolean()) {
        Refuse(file, "key \"motionController\"", "expected true or false, got " + Shown(value));
      }
      setup.m_bMotionController = value.get<bool>();
    } else if (key == "options") {
      if (!value.is_object()) {
        Refuse(file, "key \"options\"", "expected an object, got " + Shown(value));
      }
      ReadOptions(file, value, setup.m_Options);
    } else if (key == "variables") {
      if (!value.is_array()) {
        Refuse(file, "key \"variables\"", "expected an array of names, got " + Shown(value));
      }
      names = ReadVariableNames(file, value);
    } else if (key == "scaling") {
      if (!value.is_object()) {
        Refuse(file, "key \"scaling\"", "expected an object, got " + Shown(value));
      }
      ReadScaling(file, value, setup.m_Scaling);
    } else {
      // An unknown key is refused rather than skipped, so a misspelt one cannot leave a default in
      // force unnoticed.
      Refuse(file, "key " + Quoted(key), std::string("unknown key (known: ") + kKnownKeys + ")");
    }
  }
  // Order matters: the scaling is complete by now, SetVariables builds the units from it, and
  // CheckScaling looks at the units just built. A scaling value that no listed variable uses
  // passes unchecked here, such as encoderCounts in a setup with ATIME and IQ alone.
  setup.SetVariables(names);
  CheckScaling(file, setup.m_Scaling, setup.m_Variables);
  return setup;
}

std::string CQX_Setup::ToJson() const {
  json options = json::object();
  for (const auto& [option, value] : m_Options) {
    options[option] = value;
  }
  return json{{"motionController", m_bMotionController},
              {"options", options},
              {"variables", m_VariableNames},
              {"scaling",
               {{"samplingPeriod", m_Scaling.m_dSamplingPeriod},
                {"encoderCounts", m_Scaling.m_dEncoderCounts},
                {"currentPerIU", m_Scaling.m_dCurrentPerIU},
                {"voltagePerIU", m_Scaling.m_dVoltagePerIU}}}}
      .dump();
}

CQX_Setup CQX_Setup::FromFile(const std::string& path) {
  std::string text;
  const std::string failure = contour::ReadWholeFile(path, text);
  if (!failure.empty()) {
    // Named first, as the file's other refusals are.
    throw CSetupError(contour::Escaped(path) + ": " + failure);
  }
  return FromJson(text, path);
}

// Must list the names that Preset compares against; Load shows this list when a name is not found.
std::vector<std::string> CQX_Setup::PresetNames() {
  return {"default", "motion-controller", "speed-voltage", "torque-only"};
}

// For an unknown name found becomes false and the default setup comes back, so the caller has to
// test found before using the result.
CQX_Setup CQX_Setup::Preset(const std::string& name, bool& found) {
  CQX_Setup setup;
  found = true;
  // Nothing to do: the setup as constructed is the default one.
  if (name == "default") {
  } else if (name == "motion-controller") {
    setup.m_bMotionController = true;
  } else if (name == "speed-voltage") {
    // The speed loop stays closed while the position and current loops are off, and the variables
    // then hold UQREF but not IQ. The scaling is left at its default, so the order of these steps
    // is free.
    setup.m_Options["IsClosedPosition"] = 0;
    setup.m_Options["IsClosedCurrent"] = 0;
    setup.SetVariables({"ATIME", "TPOS", "TSPD", "UQREF"});
  } else if (name == "torque-only") {
    setup.m_Options["IsClosedPosition"] = 0;
    setup.m_Options["IsClosedSpeed"] = 0;
    setup.SetVariables({"ATIME", "IQ"});
  } else {
    found = false;
  }
  return setup;
}

// "my.json", "setups/a" and "./default" name files; "default" does not. The ending is compared
// exactly, so "my.JSON" without a slash counts as a built-in name.
bool CQX_Setup::NamesFile(std::string_view setup) {
  return setup.find('/') != std::string_view::npos || setup.ends_with(".json");
}

CQX_Setup CQX_Setup::Load(const std::string& fileOrPreset) {
  // What the name looks like decides, never what lies in the working folder: a file that
  // happens to be called "default" must not replace the built-in setup.
  if (NamesFile(fileOrPreset)) {
    return FromFile(fileOrPreset);
  }
  bool found = false;
  CQX_Setup setup = Preset(fileOrPreset, found);
  if (!found) {
    std::string names;
    for (const std::string& preset : PresetNames()) {
      names += names.empty() ? preset : ", " + preset;
    }
    throw CSetupError(contour::Escaped(fileOrPreset) + ": not a built-in setup (" + names +
                      "); for a file of that name write ./" + fileOrPreset);
  }
  return setup;
}
