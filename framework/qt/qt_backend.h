// The entry point of the Qt window backend, which the host program loads at run time.
#pragma once

// The entry points of the Qt 6 Widgets backend, libcontour_qt.so. The host program loads the
// library at run time, only when a window is needed, and finds one of them by name
// (kCreateQtBackendName, or kCreateQtScriptBackendName for a scripted run); everything else
// in the library is hidden.

#include <ostream>
#include <vector>

namespace contour {
class IUiBackend;
struct ScriptAction;
}  // namespace contour

extern "C" {

// Creates the backend that runs dialogs in real windows, and the QApplication that it needs
// unless one exists already. argc and argv are the program's arguments as QApplication takes
// them: both must stay valid for as long as the backend lives. On success it returns the
// backend, which the caller owns and deletes (through IUiBackend's virtual destructor) before
// it unloads the library; the QApplication goes with it. On failure, for example when there is
// no display to connect to, it returns null and writes a message of at most errorSize - 1 bytes,
// zero-terminated, to error (when error is not null and errorSize is positive).
__attribute__((visibility("default"))) contour::IUiBackend* CreateQtBackend(int* argc, char** argv,
                                                                            char* error,
                                                                            int errorSize);

// Creates a backend as CreateQtBackend does that plays the script's actions in the windows
// instead of waiting for a user, printing to out what a run without a window prints. actions
// and out must stay valid for as long as the backend lives.
__attribute__((visibility("default"))) contour::IUiBackend* CreateQtScriptBackend(
    int* argc, char** argv, const std::vector<contour::ScriptAction>* actions, std::ostream* out,
    char* error, int errorSize);

}  // extern "C"

namespace contour {

// The signature of CreateQtBackend, for a host that finds it by name.
using CreateQtBackendFn = IUiBackend* (*)(int* argc, char** argv, char* error, int errorSize);
// The signature of CreateQtScriptBackend.
using CreateQtScriptBackendFn = IUiBackend* (*)(int* argc, char** argv,
                                                const std::vector<ScriptAction>* actions,
                                                std::ostream* out, char* error, int errorSize);

// The names under which the library exports its two entry points.
inline constexpr const char* kCreateQtBackendName = "CreateQtBackend";
inline constexpr const char* kCreateQtScriptBackendName = "CreateQtScriptBackend";

}  // namespace contour
