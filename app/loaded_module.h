// A contouring module loaded by file name, with its seven entry points.
#pragma once

#include <stdexcept>
#include <string>

#include "plugin/exports.h"

namespace contour {

// A contouring module loaded by file name, with its seven entry points found by name.
class LoadedModule {
 public:
  // Loads the module at path. Throws ModuleError when it cannot be loaded or lacks an entry.
  explicit LoadedModule(const std::string& path);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  // Returns the module's file name as given.
  [[nodiscard]] const std::string& Path() const { return m_strPath; }

  GetClassNameFn GetClassName = nullptr;
  GetNameFn GetName = nullptr;
  GetOrderIDFn GetOrderID = nullptr;
  IsEnabledFn IsEnabled = nullptr;
  GetDefaultParametersFn GetDefaultParameters = nullptr;
  TranslateMotionSequenceFn TranslateMotionSequence = nullptr;
  EditMotionSequenceFn EditMotionSequence = nullptr;

 private:
  std::string m_strPath;
  void* m_pHandle = nullptr;
};

// What `contour info` tells of a module: its entry points' answers for a setup and its version.
struct ModuleIdentity {
  std::string className;
  std::string name;
  int order = 0;
  int enabled = 0;
  std::string version;
};

// A module that cannot be loaded or lacks an entry point; the message names the file.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns the file name of the module that belongs to the running program: beside it when it
// is there (the build tree), else in the private library folder of the program's prefix.
[[nodiscard]] std::string DefaultModulePath();

// Returns the file of the module that a command loads: the one its --module option names, or
// the default one when the option is empty.
[[nodiscard]] std::string ModuleFile(const std::string& moduleOption);

}  // namespace contour
