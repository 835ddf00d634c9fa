#include <sys/stat.h>

#include <cerrno>
#include <iostream>

#include "app/commands.h"
#include "app/loaded_module.h"
#include "framework/atomic_file.h"
#include "framework/headless_backend.h"
#include "host/motion.h"
#include "host/setup.h"

namespace {

int Fail(int code, const std::string& message) {
  std::cerr << "contour: " << message << '\n';
  return code;
}

// Makes a backend current for the length of one edit.
class BackendScope {
 public:
  explicit BackendScope(IUiBackend& backend) { SetUiBackend(&backend); }
  ~BackendScope() { SetUiBackend(nullptr); }
  BackendScope(const BackendScope&) = delete;
  BackendScope& operator=(const BackendScope&) = delete;
};

}  // namespace

int RunEdit(const CommonOptions& options, bool headless, const std::string& scriptPath,
            const std::string& filePath) {
  CQX_Setup setup = CQX_Setup::Load(options.m_strSetup);
  if (!headless || scriptPath.empty()) {
    return Fail(EXIT_USAGE,
                "the editor window is not part of this build; run the editor with --headless "
                "--script SCRIPT");
  }
  std::string scriptText;
  std::string error = ReadWholeFile(scriptPath, scriptText);
  if (!error.empty()) {
    return Fail(EXIT_USAGE, error);
  }
  std::vector<ScriptAction> actions;
  error = ParseScript(scriptText, actions);
  if (!error.empty()) {
    return Fail(EXIT_USAGE, scriptPath + ": " + error);
  }

  LoadedModule module(options.m_strModule.empty() ? DefaultModulePath() : options.m_strModule);
  CQX_Motion motion;
  CString parameters;
  struct stat info {};
  if (stat(filePath.c_str(), &info) != 0 && errno == ENOENT) {
    module.GetDefaultParameters(&setup, &motion, parameters);
  } else {
    error = ReadWholeFile(filePath, parameters.Str());
    if (!error.empty()) {
      return Fail(EXIT_USAGE, error);
    }
  }

  CHeadlessBackend backend(std::move(actions), std::cout);
  int result = 0;
  {
    BackendScope scope(backend);
    result = module.EditMotionSequence(&setup, &motion, parameters);
  }
  std::cout << "result " << result << '\n';
  std::cout.flush();
  if (result != 1) {
    return EXIT_JOB_FAILED;
  }
  error = WriteFileAtomically(filePath, parameters.Str());
  if (!error.empty()) {
    return Fail(EXIT_JOB_FAILED, error);
  }
  return EXIT_DONE;
}
