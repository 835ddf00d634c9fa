// Loading a contouring module by file name and finding its entry points.
#include "app/loaded_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/excerpt.h"

namespace contour {

namespace {

// The module's file name, which the drive host also loads it by.
constexpr const char* kModuleFileName = "libcontouring.so";

template <typename Function>
void Find(void* handle, const std::string& path, const char* name, Function& function) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    throw ModuleError("module \"" + Escaped(path) + "\" has no entry point " + name);
  }
  function = reinterpret_cast<Function>(symbol);
}

// Reads size bytes at offset; false when the file ends before them or reading fails.
bool ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = pread(fd, p, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    p += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Returns the end of the furthest load segment of the 64-bit ELF file on fd, or 0 when the file
// is no such file or its segment table cannot be read (the loader then gives its own reason).
std::uint64_t LoadSegmentsEnd(int fd) {
  Elf64_Ehdr header{};
  if (!ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
    return 0;
  }
  std::uint64_t end = header.e_phoff + std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) {
    return end;
  }
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > end) {
      end = segment.p_offset + segment.p_filesz;
    }
  }
  return end;
}

// Refuses a module file that the loader would map beyond its end: touching those pages would
// end the program with a bus error instead of a message.
void CheckModuleFile(const std::string& path, const std::string& shown) {
  // Opened without waiting, so that a FIFO in the module's place is refused, not waited on.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    throw ModuleError("cannot load module \"" + Escaped(shown) + "\": " + std::strerror(errno));
  }
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const std::uint64_t end = regular ? LoadSegmentsEnd(fd) : 0;
  close(fd);
  if (!regular) {
    throw ModuleError("cannot load module \"" + Escaped(shown) + "\": not a regular file");
  }
  if (end > static_cast<std::uint64_t>(info.st_size)) {
    throw ModuleError("cannot load module \"" + Escaped(shown) + "\": the file is truncated (" +
                      std::to_string(info.st_size) + " bytes, its segments need " +
                      std::to_string(end) + ")");
  }
}

}  // namespace

LoadedModule::LoadedModule(const std::string& path) : m_strPath(path) {
  // The argument is a file name: without a slash the loader would search its own folders,
  // while the resources are read from the working folder, and two files could be used.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  CheckModuleFile(file, path);
  m_pHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_pHandle == nullptr) {
    const char* cause = dlerror();
    throw ModuleError("cannot load module \"" + Escaped(path) +
                      "\": " + (cause ? cause : "unknown error"));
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

std::string ModuleFile(const std::string& moduleOption) {
  return moduleOption.empty() ? DefaultModulePath() : moduleOption;
}

}  // namespace contour
