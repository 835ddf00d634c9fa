#include "framework/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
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

// Creates the file that receives the new content. An unnamed file in the folder (O_TMPFILE)
// leaves nothing behind when the process dies before it is linked; where the file system has
// none, a named temporary file takes its place.
int CreateTemporary(const std::string& folder, const std::string& path, std::string& named) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    named.clear();
    return fd;
  }
  std::string pattern = FolderOf(path) + "/." + path.substr(path.rfind('/') + 1) + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int named_fd = mkstemp(name.data());
  if (named_fd >= 0) {
    named = name.data();
  }
  return named_fd;
}

}  // namespace

std::string WriteFileAtomically(const std::string& path, std::string_view data) {
  const std::string folder = FolderOf(path);
  std::string named;
  const int fd = CreateTemporary(folder, path, named);
  if (fd < 0) {
    return Failure(path, "write", errno);
  }
  auto abandon = [&](const char* what) {
    const int error = errno;
    close(fd);
    if (!named.empty()) {
      unlink(named.c_str());
    }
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
  if (named.empty()) {
    // The unnamed file gets a name only now that it is whole, then takes the target's place.
    std::string pattern = folder + "/." + path.substr(path.rfind('/') + 1) + ".new-";
    for (int attempt = 0; attempt < 100 && named.empty(); ++attempt) {
      const std::string candidate =
          pattern + std::to_string(getpid()) + "-" + std::to_string(attempt);
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named = candidate;
      } else if (errno != EEXIST) {
        return abandon("write");
      }
    }
    if (named.empty()) {
      return abandon("write");
    }
  }
  if (close(fd) != 0) {
    const int error = errno;
    unlink(named.c_str());
    return Failure(path, "write", error);
  }
  if (rename(named.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(named.c_str());
    return Failure(path, "replace", error);
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

std::string TooLargeMessage(const std::string& name, std::size_t maxBytes) {
  return name + " is larger than the limit of " + std::to_string(maxBytes) + " bytes (" +
         std::to_string(maxBytes >> 20) + " MiB)";
}

std::string ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes) {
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
  if (info.st_size > 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    close(fd);
    return TooLargeMessage("\"" + path + "\"", maxBytes);
  }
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
    // A file that grows while it is read, or one whose size the system does not tell, is
    // held to the limit as well.
    if (data.size() + static_cast<std::size_t>(got) > maxBytes) {
      close(fd);
      data.clear();
      return TooLargeMessage("\"" + path + "\"", maxBytes);
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return {};
}
