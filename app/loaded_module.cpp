#include "app/loaded_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

// The module's file name, which the drive host also loads it by.
constexpr const char* kModuleFileName = "libcontouring.so";

template <typename Function>
void Find(void* handle, const std::string& path, const char* name, Function& function) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    throw ModuleError("module \"" + path + "\" has no entry point " + name);
  }
  function = reinterpret_cast<Function>(symbol);
}

}  // namespace

LoadedModule::LoadedModule(const std::string& path) : m_strPath(path) {
  m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_pHandle == nullptr) {
    const char* cause = dlerror();
    throw ModuleError("cannot load module \"" + path + "\": " + (cause ? cause : "unknown error"));
  }
  try {
    Find(m_pHandle, path, "GetClassName", GetClassName);
    Find(m_pHandle, path, "GetName", GetName);
    Find(m_pHandle, path, "GetOrderID", GetOrderID);
    Find(m_pHandle, path, "IsEnabled", IsEnabled);
    Find(m_pHandle, path, "GetDefaultParameters", GetDefaultParameters);
    Find(m_pHandle, path, "TranslateMotionSequence", TranslateMotionSequence);
    Find(m_pHandle, path, "EditMotionSequence", EditMotionSequence);
  } catch (...) {
    dlclose(m_pHandle);
    throw;
  }
}

LoadedModule::~LoadedModule() {
  dlclose(m_pHandle);
}

std::string DefaultModulePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string folder = ".";
  if (length > 0) {
    std::string self(buffer, static_cast<std::size_t>(length));
    const auto slash = self.rfind('/');
    if (slash != std::string::npos) {
      folder = self.substr(0, slash);
    }
  }
  // The build tree keeps the module beside the program; an installed program finds it in the
  // private library folder of its own prefix, wherever that prefix was installed.
  const std::string beside = folder + "/" + kModuleFileName;
  struct stat info {};
  if (stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    return beside;
  }
  // The build defines where, relative to the program's folder, it installs the module.
  return folder + "/" + CONTOUR_MODULE_FOLDER_FROM_PROGRAM + "/" + kModuleFileName;
}
