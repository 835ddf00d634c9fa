#include "app/commands.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "app/loaded_module.h"
#include "app/module_resources.h"
#include "framework/atomic_file.h"
#include "framework/cstring.h"
#include "host/motion.h"
#include "host/setup.h"

namespace {

// Reports a failure on standard error and returns the exit code.
int Fail(int code, const std::string& message) {
  std::cerr << "contour: " << message << '\n';
  return code;
}

std::string ModulePath(const CommonOptions& options) {
  return options.m_strModule.empty() ? DefaultModulePath() : options.m_strModule;
}

bool ReadInput(const std::string& path, std::string& text, std::string& error) {
  error = path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
  return error.empty();
}

// Writes text to path whole or not at all, or to standard output byte for byte.
int Emit(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) {
      return Fail(EXIT_JOB_FAILED, "cannot write standard output");
    }
    return EXIT_DONE;
  }
  const std::string error = WriteFileAtomically(path, text);
  if (!error.empty()) {
    return Fail(EXIT_JOB_FAILED, error);
  }
  return EXIT_DONE;
}

}  // namespace

int RunInfo(const CommonOptions& options, const std::string& iconPath) {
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
  std::cout << "class: " << module.GetClassName() << '\n'
            << "name: " << module.GetName() << '\n'
            << "order: " << module.GetOrderID() << '\n'
            << "enabled: " << module.IsEnabled(&setup) << '\n'
            << "version: " << version << '\n';
  return EXIT_DONE;
}

int RunTranslate(const CommonOptions& options, const std::string& inputPath,
                 const std::string& outputPath) {
  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  std::string text;
  std::string error;
  if (!ReadInput(inputPath, text, error)) {
    return Fail(EXIT_USAGE, error);
  }
  LoadedModule module(ModulePath(options));
  CQX_Motion motion;
  CString parameters(std::move(text));
  CString code;
  if (module.TranslateMotionSequence(&setup, &motion, parameters, code) != 1) {
    std::string message = code.Str();
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    std::cerr << message << '\n';
    return EXIT_JOB_FAILED;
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
