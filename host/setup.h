// Drive setups: options, scaling and the drive's variables.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/export.h"
#include "host/setup_error.h"
#include "host/variable.h"

// The drive's scaling, from which the physical units of its variables derive.
struct HOST_API CQX_Scaling {
  // Seconds per time unit: the drive's sampling period of the motion loop.
  double m_dSamplingPeriod = 0.001;
  // Position units (encoder counts) per motor revolution.
  double m_dEncoderCounts = 2000.0;
  // Amperes per current unit.
  double m_dCurrentPerIU = 0.0005;
  // Volts per voltage unit.
  double m_dVoltagePerIU = 0.002;
};

// A drive setup: whether it is a motion controller, its options and the drive's variables.
class HOST_API CQX_Setup {
 public:
  // Builds the built-in default setup: a servo drive with closed position, speed and current
  // loops and the variables ATIME, TPOS, TSPD, IQ and UQREF.
  CQX_Setup();

  // Reads a setup from JSON text; name is the file's name for messages. Throws CSetupError.
  static CQX_Setup FromJson(std::string_view text, const std::string& name);
  // Reads a setup file. Throws CSetupError.
  static CQX_Setup FromFile(const std::string& path);
  // Returns the names of the built-in setups.
  static std::vector<std::string> PresetNames();
  // Returns whether a setup argument names a file: it holds a "/" or ends in ".json". Any other
  // argument names a built-in setup.
  static bool NamesFile(std::string_view setup);
  // Loads what the argument names: a file when NamesFile says so, else a built-in setup.
  // Throws CSetupError, for an unknown built-in name with the list of the built-in ones.
  static CQX_Setup Load(const std::string& fileOrPreset);
  // Returns the setup as the JSON text of a setup file, which FromJson reads back as the same
  // setup, so that a setup can travel with what was made for it.
  std::string ToJson() const;

  // Returns nonzero when the setup is a motion controller.
  int IsMotionController() const { return m_bMotionController ? 1 : 0; }
  // Returns the integer value of a named option; 0 for an option that the setup lacks.
  int GetIntOption(const char* name) const;
  // Returns the drive's variable of that name, or null when the drive lacks it. The second
  // argument asks for a variable of the drive itself, not of a motion controller on it.
  const CQX_Variable* FindVariable(const char* name, int ofDrive) const;
  // Returns the drive's variable, or a stand-in with the unit "IU" only when it lacks one.
  CQX_Variable VariableOrPlaceholder(const char* name) const;
  const CQX_Scaling& GetScaling() const { return m_Scaling; }
  // Returns the options with their values, by name.
  const std::map<std::string, int, std::less<>>& GetOptions() const { return m_Options; }
  // Returns the drive's variables in the order of the setup.
  const std::vector<CQX_Variable>& GetVariables() const { return m_Variables; }

 private:
  static CQX_Setup Preset(const std::string& name, bool& found);
  void SetVariables(const std::vector<std::string>& names);

  bool m_bMotionController = false;
  std::map<std::string, int, std::less<>> m_Options;
  std::vector<std::string> m_VariableNames;
  CQX_Scaling m_Scaling;
  std::vector<CQX_Variable> m_Variables;
};

// Builds the variable of that name for the scaling; false when the name is not a known one.
HOST_API bool BuildKnownVariable(const std::string& name, const CQX_Scaling& scaling,
                                 CQX_Variable& variable);
