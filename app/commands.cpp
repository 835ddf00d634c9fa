// The info, translate and defaults commands of the host program.
#include "app/commands.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/loaded_module.h"
#include "app/module_resources.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/parameter_text.h"
#include "host/setup.h"

namespace contour {

namespace {

using contour::ReportError;

// Reports a failure that concerns no one input on standard error and returns the exit code.
int Fail(int code, const std::string& message) {
  return ReportError(code, "", message);
}

// Returns whether the output path names the input: the same device and inode. The input "-"
// is whatever standard input reads from, which may be the output file too. A path that names
// no file is no other file's.
std::string ModulePath(const CommonOptions& options) {
  return options.m_strModule.empty() ? DefaultModulePath() : options.m_strModule;
}

bool ReadInput(const std::string& path, std::string& text, std::string& error) {
  error = path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
  return error.empty();
}

// Writes text to path whole or not at all, or to standard output byte for byte when path is
// empty or "-".
int Emit(const std::string& path, const std::string& text) {
  const std::string error = path.empty() || path == "-" ? contour::WriteStandardOutput(text)
                                                        : WriteFileAtomically(path, text);
  if (!error.empty()) {
    return Fail(EXIT_JOB_FAILED, error);
  }
  return EXIT_DONE;
}

}  // namespace

int RunInfo(const CommonOptions& options, const std::string& iconPath, bool json) {
  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  LoadedModule module(ModulePath(options));

  std::string version;
  std::string error;
  std::string block;
  if (!ReadModuleResource(module.Path(), "VERSION", block, error) ||
      !ParseVersionBlock(block, version, error)) {
    return Fail(EXIT_JOB_FAILED, error);
  }
  if (!iconPath.empty()) {
    std::string icon;
    if (!ReadModuleResource(module.Path(), "MODULEICON", icon, error)) {
      return Fail(EXIT_JOB_FAILED, error);
    }
    error = WriteFileAtomically(iconPath, icon);
    if (!error.empty()) {
      return Fail(EXIT_JOB_FAILED, error);
    }
  }
  if (json) {
    const nlohmann::ordered_json object = {{"class", module.GetClassName()},
                                           {"name", module.GetName()},
                                           {"order", module.GetOrderID()},
                                           {"enabled", module.IsEnabled(&setup)},
                                           {"version", version}};
    return Emit("", object.dump(2) + "\n");
  }
  std::string text;
  text += "class: " + std::string(module.GetClassName()) + "\n";
  text += "name: " + std::string(module.GetName()) + "\n";
  text += "order: " + std::to_string(module.GetOrderID()) + "\n";
  text += "enabled: " + std::to_string(module.IsEnabled(&setup)) + "\n";
  text += "version: " + version + "\n";
  return Emit("", text);
}

int RunTranslate(const CommonOptions& options, const std::string& inputPath,
                 const std::string& outputPath) {
  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  // Writing the code over the motion it comes from would lose the points.
  if (const int code = RefuseOutputOntoInput(EXIT_JOB_FAILED, inputPath, outputPath, "the code");
      code != EXIT_DONE) {
    return code;
  }
  std::string text;
  std::string error;
  if (!ReadInput(inputPath, text, error)) {
    return ReportError(EXIT_USAGE, inputPath, error);
  }
  error = LineEndProblem(text);
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, inputPath, error);
  }
  LoadedModule module(ModulePath(options));
  // The module translates for any setup, as the drive host would let it; a setup that does not
  // offer contouring is worth a word, since the drive will not run the code as a motion of it.
  if (module.IsEnabled(&setup) == 0) {
    contour::ReportWarning(inputPath,
                           "the setup does not offer contouring; the drive will not offer this "
                           "motion kind");
  }
  CQX_Motion motion;
  CString parameters(std::move(text));
  CString code;
  if (module.TranslateMotionSequence(&setup, &motion, parameters, code) != 1) {
    return ReportError(EXIT_JOB_FAILED, inputPath, code.View());
  }
  return Emit(outputPath, code.Str());
}

int RunDefaults(const CommonOptions& options, const std::string& outputPath) {
  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  LoadedModule module(ModulePath(options));
  CQX_Motion motion;
  CString parameters;
  module.GetDefaultParameters(&setup, &motion, parameters);
  return Emit(outputPath, parameters.Str());
}

}  // namespace contour
