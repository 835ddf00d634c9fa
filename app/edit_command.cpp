// The edit command: the editor on a motion file, in a window or playing a script.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/loaded_module.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/display.h"
#include "framework/file_read.h"
#include "framework/headless_backend.h"
#include "framework/memory_limit.h"
#include "framework/qt/qt_backend.h"
#include "host/motion.h"
#include "host/parameter_text.h"
#include "host/setup.h"

namespace contour::app {

namespace {

struct EditOptions {
  std::string setup = "default";
  std::string module;
  bool headless = false;
  std::string scriptPath;
  std::string filePath;
};

// The memory that the editor window takes beyond the program, for Qt, its fonts and its threads
// (about 84 MiB when it opens on a few points), with room to spare; and beyond that for each
// byte of the motion's text, whose points the window holds several times.
constexpr std::size_t kWindowBytes = std::size_t{192} << 20;
constexpr std::size_t kWindowBytesPerTextByte = 8;

// Returns a count of bytes in whole mebibytes, rounded up.
std::string Mebibytes(std::size_t bytes) {
  return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20);
}

// Reports a failure that concerns no one input on standard error and returns the exit code.
int Fail(int code, const std::string& message) {
  return contour::ReportError(code, "", message);
}

// Makes a backend current for the length of one edit.
class BackendScope {
 public:
  explicit BackendScope(IUiBackend& backend) { SetUiBackend(&backend); }
  ~BackendScope() { SetUiBackend(nullptr); }
  BackendScope(const BackendScope&) = delete;
  BackendScope& operator=(const BackendScope&) = delete;
};

// Returns the file name of the window backend, which is installed beside the default module
// under its versioned name, CONTOUR_WINDOW_BACKEND_FILE, which the build defines.
std::string WindowBackendPath() {
  const std::string module = DefaultModulePath();
  return module.substr(0, module.rfind('/') + 1) + CONTOUR_WINDOW_BACKEND_FILE;
}

// The window backend, loaded from its library for the length of one edit. The library stays
// mapped after it is closed (Qt leaves handlers behind that run at exit), so closing it only
// gives up the handle.
class WindowBackend {
 public:
  WindowBackend() = default;
  ~WindowBackend() {
    m_pBackend.reset();
    if (m_pHandle != nullptr) {
      dlclose(m_pHandle);
    }
  }
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // Loads the library at path and creates the backend, which plays script in the windows when
  // it is not null; returns an empty string on success, else the message to show.
  std::string Open(const std::string& path, const std::vector<ScriptAction>* script) {
    // Without a window the program still works: the window comes in a part of its own.
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && errno == ENOENT) {
      return "the editor window \"" + path +
             "\" is not installed (it comes with the Qt part, the Debian package contour-qt); "
             "--headless plays a script without it";
    }
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_pHandle == nullptr) {
      const char* cause = dlerror();
      return "cannot load the editor window \"" + path + "\": " + (cause ? cause : "unknown error");
    }
    dlerror();
    const char* name = script != nullptr ? kCreateQtScriptBackendName : kCreateQtBackendName;
    void* entry = dlsym(m_pHandle, name);
    if (entry == nullptr) {
      return "the editor window \"" + path + "\" has no entry point " + name;
    }
    char error[512] = {};
    if (script != nullptr) {
      auto create = reinterpret_cast<CreateQtScriptBackendFn>(entry);
      m_pBackend.reset(
          create(&m_nArgc, m_Argv, script, &std::cout, error, static_cast<int>(sizeof error)));
    } else {
      auto create = reinterpret_cast<CreateQtBackendFn>(entry);
      m_pBackend.reset(create(&m_nArgc, m_Argv, error, static_cast<int>(sizeof error)));
    }
    if (m_pBackend == nullptr) {
      return error[0] != '\0' ? std::string(error) : "the editor window cannot open";
    }
    return {};
  }

  // Returns the backend; only after Open succeeded.
  IUiBackend& Get() { return *m_pBackend; }

 private:
  // The arguments that Qt sees: the program's name only, so that the editor's own options are
  // never taken for Qt's. They live as long as the backend, as QApplication requires.
  int m_nArgc = 1;
  char m_Name[8] = "contour";
  char* m_Argv[2] = {m_Name, nullptr};
  void* m_pHandle = nullptr;
  std::unique_ptr<IUiBackend> m_pBackend;
};

int RunEdit(const EditOptions& o) {
  const bool headless = o.headless;
  const std::string& scriptPath = o.scriptPath;
  const std::string& filePath = o.filePath;
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  if (headless && scriptPath.empty()) {
    return Fail(EXIT_USAGE, "--headless needs --script SCRIPT: the user actions to play");
  }
  if (!headless && !HasDisplay()) {
    return Fail(EXIT_USAGE,
                "no display: the editor window needs one; set DISPLAY, or use --headless "
                "--script SCRIPT");
  }
  // The file is written back on OK; what may not be replaced, or would lose an input, is
  // refused before any edit is made. The file is always a file, even when it is named "-".
  if (const int code = RefuseOutput(filePath == "-" ? "./-" : filePath,
                                    {scriptPath, SetupFile(o.setup), o.module}, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  std::string error;
  std::vector<ScriptAction> actions;
  const bool scripted = !scriptPath.empty();
  if (scripted) {
    std::string scriptText;
    error = ReadInput(scriptPath, scriptText);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, scriptPath, error);
    }
    error = ParseScript(scriptText, actions);
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, scriptPath, error);
    }
    for (const ScriptAction& action : actions) {
      if (headless && NeedsWindow(action)) {
        return Fail(EXIT_USAGE, scriptPath + ": line " + std::to_string(action.m_nLine) +
                                    ": the action needs the editor window; run the script "
                                    "without --headless: " +
                                    action.m_strLine);
      }
    }
  }

  LoadedModule module(ModuleFile(o.module));
  CQX_Motion motion;
  CString parameters;
  struct stat info {};
  if (stat(filePath.c_str(), &info) != 0 && errno == ENOENT) {
    module.GetDefaultParameters(&setup, &motion, parameters);
  } else {
    error = ReadWholeFile(filePath, parameters.Str());
    if (error.empty()) {
      // The editor would read such a text as one line and OK would replace it with defaults.
      error = LineEndProblem(parameters.View());
    }
    if (!error.empty()) {
      return ReportError(EXIT_USAGE, filePath, error);
    }
  }

  int result = 0;
  std::string transcriptError;
  if (headless) {
    StandardOutputBuffer buffer;
    std::ostream transcript(&buffer);
    CHeadlessBackend backend(std::move(actions), transcript);
    {
      BackendScope scope(backend);
      result = module.EditMotionSequence(&setup, &motion, parameters);
    }
    transcript << "result " << result << '\n';
    transcriptError = buffer.Finish();
  } else {
    // Qt and the libraries under it do not survive a lack of memory while they start (a crash
    // in a library that does not check an allocation, a wait for a thread that could not be
    // made), so the window opens only with the room it needs, before any edit is made.
    const std::size_t needed = kWindowBytes + kWindowBytesPerTextByte * parameters.GetLength();
    if (const std::optional<std::size_t> left = MemoryLeftUnderLimits(); left && *left < needed) {
      return ReportError(EXIT_JOB_FAILED, filePath,
                         "out of memory: the editor window needs " + Mebibytes(needed) +
                             " MiB under the memory limit, which leaves " + Mebibytes(*left) +
                             " MiB; raise the limit, or edit with --headless --script SCRIPT");
    }
    WindowBackend window;
    error = window.Open(WindowBackendPath(), scripted ? &actions : nullptr);
    if (!error.empty()) {
      return Fail(EXIT_JOB_FAILED, error);
    }
    {
      BackendScope scope(window.Get());
      result = module.EditMotionSequence(&setup, &motion, parameters);
    }
    if (scripted) {
      std::cout << "result " << result << '\n';
      std::cout.flush();
    }
  }
  // The edits are written even when the transcript could not be; both failures are reported.
  std::string writeError;
  if (result == 1) {
    writeError = WriteFileAtomically(filePath, parameters.Str());
    if (!writeError.empty()) {
      ReportError(EXIT_JOB_FAILED, filePath, writeError);
    }
  }
  if (!transcriptError.empty()) {
    return Fail(EXIT_JOB_FAILED, transcriptError);
  }
  return result == 1 && writeError.empty() ? EXIT_DONE : EXIT_JOB_FAILED;
}

}  // namespace

void AddEditCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<EditOptions>();
  CLI::App* command = AddCommand(
      program, "edit", "Edit a motion in the editor", "contour edit examples/speed-profile.motion",
      "  0 OK: the file was written\n"
      "  1 Cancel, the file could not be written, or the window could not open\n"
      "  2 a usage error, no display, or an input, script or setup that cannot be read");
  AddSetupOption(*command, o->setup);
  AddModuleOption(*command, o->module);
  command->add_flag("--headless", o->headless,
                    "Run the editor without a window, playing --script (else it opens a window)");
  command
      ->add_option("--script", o->scriptPath,
                   "The user actions to play, one a line, in the window or with --headless")
      ->type_name("SCRIPT");
  AddArgument(*command, "FILE", o->filePath,
              "The motion's parameter text; a missing file starts anew")
      ->required();
  command->callback([o, &run] { run = [o] { return RunEdit(*o); }; });
}

}  // namespace contour::app
