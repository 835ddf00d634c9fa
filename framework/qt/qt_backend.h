#pragma once

// The entry point of the Qt 6 Widgets backend, libcontour_qt.so. The host program loads the
// library at run time, only when a window is needed, and finds this one function by name
// (kCreateQtBackendName); everything else in the library is hidden.

class IUiBackend;

extern "C" {

// Creates the backend that runs dialogs in real windows, and the QApplication that it needs
// unless one exists already. argc and argv are the program's arguments as QApplication takes
// them: both must stay valid for as long as the backend lives. On success it returns the
// backend, which the caller owns and deletes (through IUiBackend's virtual destructor) before
// it unloads the library; the QApplication goes with it. On failure, for example when there is
// no display to connect to, it returns null and writes a message of at most errorSize - 1 bytes,
// zero-terminated, to error (when error is not null and errorSize is positive).
__attribute__((visibility("default"))) IUiBackend* CreateQtBackend(int* argc, char** argv,
                                                                   char* error, int errorSize);

}  // extern "C"

// The signature of CreateQtBackend, for a host that finds it by name.
using CreateQtBackendFn = IUiBackend* (*)(int* argc, char** argv, char* error, int errorSize);

// The name under which the library exports CreateQtBackend.
inline constexpr const char* kCreateQtBackendName = "CreateQtBackend";
