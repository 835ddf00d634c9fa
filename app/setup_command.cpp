// The command "setup show": what a drive setup holds, as text or as JSON.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/commands.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "host/setup.h"

namespace contour {

namespace {

// Returns the name of a drive type as a user reads it.
std::string TypeName(tagVarType type) {
  // VT_NONE leaves the switch and shares the final "none" with any value that has no case here.
  switch (type) {
    case VT_INT16:
      return "signed 16-bit";
    case VT_UINT16:
      return "unsigned 16-bit";
    case VT_INT32:
      return "signed 32-bit";
    case VT_UINT32:
      return "unsigned 32-bit";
    case VT_FLOAT:
      return "float";
    case VT_DOUBLE:
      return "double";
    case VT_FIXED:
      return "16.16 fixed point";
    case VT_NONE:
      break;
  }
  return "none";
}

// Returns the shortest decimal text that reads back as value, without an exponent where it
// is short without one (0.0005, not 5e-04).
std::string Number(double value) {
  char buffer[512];
  const double magnitude = std::fabs(value);
  // Zero needs its own test because it lies below the lower limit. Inside the limits the fixed
  // form is forced: 100000 gives "100000", where the shortest form would be "1e+05". Outside them
  // the shorter form wins, so 1e-7 gives "1e-07". The limits also keep the fixed form far shorter
  // than the buffer.
  const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
  const auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
  return std::string(buffer, result.ptr);
}

std::string Text(const std::string& name, const CQX_Setup& setup) {
  const CQX_Scaling& scaling = setup.GetScaling();
  std::string out = "setup: " + name + (CQX_Setup::NamesFile(name) ? "" : " (built-in)") + "\n";
  out += std::string("motion controller: ") + (setup.IsMotionController() ? "yes" : "no") + "\n";
  out += "options:";
  // Each option brings its own leading space, so a setup without options leaves just "options:".
  for (const auto& [option, value] : setup.GetOptions()) {
    out += " " + option + "=" + std::to_string(value);
  }
  out += "\nscaling: sampling period " + Number(scaling.m_dSamplingPeriod) + " s, " +
         Number(scaling.m_dEncoderCounts) + " encoder counts per revolution, " +
         Number(scaling.m_dCurrentPerIU) + " A per current unit, " +
         Number(scaling.m_dVoltagePerIU) + " V per voltage unit\n";
  out += "variables:\n";
  for (const CQX_Variable& variable : setup.GetVariables()) {
    out += "  " + variable.GetName() + ": " + TypeName(variable.GetType()) + ", " +
           Number(variable.GetMinIU()) + " to " + Number(variable.GetMaxIU()) + " IU; units";
    const auto& units = variable.GetUnits();
    for (std::size_t i = 0; i < units.size(); ++i) {
      // The first unit follows the word "units" after a space, later ones after a comma. With IU
      // first and then a default unit U of 4 IU, the line ends in "units IU, U = 4 IU (default)".
      out += (i == 0 ? " " : ", ") + units[i].m_strName;
      // The factors are themselves given in IU, so one for IU would tell the reader nothing.
      if (units[i].m_strName != "IU") {
        out += " = " + Number(units[i].m_dToIU) + " IU";
      }
      if (static_cast<int>(i) == variable.GetDefaultUnitIndex()) {
        out += " (default)";
      }
    }
    out += "\n";
  }
  return out;
}

// Builds the same facts as Text, but leaves the numbers to the JSON library instead of Number. The
// ordered_json type keeps keys in the order they are added; the library's plain json type would
// sort them by name.
std::string Json(const std::string& name, const CQX_Setup& setup) {
  const CQX_Scaling& scaling = setup.GetScaling();
  // Starting from an explicit object makes a setup without options print {} and not null. The
  // arrays below are started the same way, so that they print [] when empty.
  nlohmann::ordered_json options = nlohmann::ordered_json::object();
  for (const auto& [option, value] : setup.GetOptions()) {
    options[option] = value;
  }
  nlohmann::ordered_json variables = nlohmann::ordered_json::array();
  for (const CQX_Variable& variable : setup.GetVariables()) {
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const CQX_Unit& unit : variable.GetUnits()) {
      // The library reads a braced list of pairs that each begin with a string as an object, so
      // this appends one object with two keys.
      units.push_back({{"name", unit.m_strName}, {"toIU", unit.m_dToIU}});
    }
    const auto& all = variable.GetUnits();
    // The default unit is written by name, so a reader of the JSON need not count through the
    // units list.
    variables.push_back(
        {{"name", variable.GetName()},
         {"type", TypeName(variable.GetType())},
         {"minIU", variable.GetMinIU()},
         {"maxIU", variable.GetMaxIU()},
         {"defaultUnit", all[static_cast<std::size_t>(variable.GetDefaultUnitIndex())].m_strName},
         {"units", units}});
  }
  // The comparison with 0 makes motionController a JSON true or false, whatever integer type the
  // getter returns.
  const nlohmann::ordered_json object = {{"setup", name},
                                         {"builtIn", !CQX_Setup::NamesFile(name)},
                                         {"motionController", setup.IsMotionController() != 0},
                                         {"options", options},
                                         {"scaling",
                                          {{"samplingPeriod", scaling.m_dSamplingPeriod},
                                           {"encoderCounts", scaling.m_dEncoderCounts},
                                           {"currentPerIU", scaling.m_dCurrentPerIU},
                                           {"voltagePerIU", scaling.m_dVoltagePerIU}}},
                                         {"variables", variables}};
  // dump(2) indents by two spaces and adds no line end of its own.
  return object.dump(2) + "\n";
}

}  // namespace

// The text is complete before any of it is written, so building it cannot fail halfway through the
// output. A failed write is reported without a name and ends in EXIT_JOB_FAILED.
int RunSetupShow(const std::string& setupArgument, bool json) {
  const CQX_Setup setup = CQX_Setup::Load(setupArgument);
  const std::string text = json ? Json(setupArgument, setup) : Text(setupArgument, setup);
  const std::string error = contour::WriteStandardOutput(text);
  return error.empty() ? EXIT_DONE : contour::ReportError(EXIT_JOB_FAILED, "", error);
}

}  // namespace contour
