// The drawing library of report figures, loaded by its file name and called by its entry point.
#include "workbench/plot/drawing_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>

#include <mutex>

namespace contour::workbench {

namespace {

// Qt's objects belong to one thread at a time; every drawing of the process takes turns.
std::mutex& DrawingTurn() {
  static std::mutex turn;
  return turn;
}

}  // namespace

DrawingLibrary::~DrawingLibrary() {
  if (m_pHandle != nullptr) {
    dlclose(m_pHandle);
  }
}

std::string DrawingLibrary::Open(const std::string& path) {
  // Without the drawing the program and the module still work: it comes in a part of its own.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 && errno == ENOENT) {
    return "the plotting library \"" + path +
           "\" is not installed (it comes with the Qt part, the Debian package contour-qt)";
  }
  m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m_pHandle == nullptr) {
    const char* cause = dlerror();
    return "cannot load the plotting library \"" + path +
           "\": " + (cause != nullptr ? cause : "unknown error");
  }
  dlerror();
  m_Render = reinterpret_cast<RenderReportFigureFn>(dlsym(m_pHandle, kRenderReportFigureName));
  if (m_Render == nullptr) {
    return "the plotting library \"" + path + "\" has no entry point " + kRenderReportFigureName;
  }
  return {};
}

std::string DrawingLibrary::Render(const ReportFigure& figure, std::string& bytes) {
  if (m_Render == nullptr) {
    return "the plotting library is not loaded";
  }
  char error[512] = {};
  const std::lock_guard<std::mutex> turn(DrawingTurn());
  if (m_Render(&figure, &bytes, error, static_cast<int>(sizeof error)) != 1) {
    return error[0] != '\0' ? std::string(error) : "the figure cannot be drawn";
  }
  return {};
}

}  // namespace contour::workbench
