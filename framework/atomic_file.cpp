#include "framework/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string Failure(const std::string& path, const char* what, int error) {
  return "cannot " + std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view data) {
  const std::string folder = FolderOf(path);
  std::string pattern = path + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    return Failure(path, "write", errno);
  }
  const std::string temporary(name.data());
  auto abandon = [&](const char* what) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    return Failure(path, what, error);
  };

  struct stat existing {};
  mode_t mode = 0666;
  if (stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  if (fchmod(fd, mode) != 0) {
    return abandon("set the permissions of");
  }

  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t written = write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return abandon("write");
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
  if (fsync(fd) != 0) {
    return abandon("write");
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Failure(path, "write", error);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Failure(path, "replace", error);
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

std::string ReadWholeFile(const std::string& path, std::string& data) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    return Failure(path, "read", errno);
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return Failure(path, "read", EISDIR);
  }
  data.clear();
  if (info.st_size > 0) {
    data.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int error = errno;
      close(fd);
      return Failure(path, "read", error);
    }
    if (got == 0) {
      break;
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return {};
}
