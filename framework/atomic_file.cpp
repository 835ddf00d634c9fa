// Whole-or-nothing writes of files, and the rule for what a write may replace.
#include "framework/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "framework/excerpt.h"

namespace contour {

namespace {

// The prefix of the temporary names that writes give their files. It is short, so that a target
// name of the longest length the system allows still leaves room for it in the folder.
constexpr std::string_view kTemporaryPrefix = ".contour-";

// The most symbolic links followed from the path to the file that a write replaces.
constexpr int kMaxLinks = 40;

std::string Failure(const std::string& path, const char* what, int error) {
  return "cannot " + std::string(what) + " \"" + Escaped(path) + "\": " + std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Returns six letters and digits that make a temporary name unlikely to be taken already.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand generator(std::random_device{}());
  std::string suffix(6, 'a');
  for (char& c : suffix) {
    c = kLetters[generator() % (sizeof kLetters - 1)];
  }
  return suffix;
}

// Returns the temporary name prefix of this process: ".contour-PID-". A leftover whose process
// has ended can then be told from the file of a write that is still going on.
std::string OwnPrefix() {
  return std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
}

// Removes the temporary files that writes of ended processes left in folder: a process killed
// between naming its file and the rename leaves one. Only regular files of this naming
// (".contour-PID-XXXXXX") whose process no longer runs are removed.
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) {
      continue;
    }
    std::string_view rest = name.substr(kTemporaryPrefix.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || rest.size() != dash + 7) {
      continue;
    }
    long pid = 0;
    bool digits = true;
    for (const char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9';
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid <= 0 || pid == getpid()) {
      continue;
    }
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
      continue;
    }
    struct stat info {};
    if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      unlinkat(dirFd, entry->d_name, 0);
    }
  }
  closedir(dir);
}

// Finds the file that a write to path replaces: path itself, or the file at the end of its
// symbolic links, so that a link stays a link and its target gets the new content. Sets exists
// and info when that file exists. Returns an empty string, else the message that refuses the
// write: a path that exists and is not a regular file is never replaced.
std::string ResolveTarget(const std::string& path, std::string& target, bool& exists,
                          struct stat& info) {
  target = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) {
        exists = false;
        return {};
      }
      return Failure(path, "write", errno);
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      if (!S_ISREG(info.st_mode)) {
        return "cannot replace \"" + Escaped(path) + "\": not a regular file";
      }
      return {};
    }
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) {
      return Failure(path, "write", errno);
    }
    if (static_cast<std::size_t>(length) >= link.size()) {
      // The link grew while it was read; it is read again, as one more step of the count.
      continue;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
  }
  return Failure(path, "write", ELOOP);
}

// Creates the file that receives the new content. An unnamed file in the folder (O_TMPFILE)
// leaves nothing behind when the process dies before it is linked; where the file system has
// none, a named temporary file takes its place.
int CreateTemporary(const std::string& folder, std::string& named) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    named.clear();
    return fd;
  }
  std::string pattern = folder + "/" + OwnPrefix() + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int namedFd = mkostemp(name.data(), O_CLOEXEC);
  if (namedFd >= 0) {
    named = name.data();
  }
  return namedFd;
}

// Writes all of data to fd; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t written = write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::string CheckReplaceable(const std::string& path) {
  std::string target;
  bool exists = false;
  struct stat info {};
  return ResolveTarget(path, target, exists, info);
}

std::string WriteFileAtomically(const std::string& path, std::string_view data) {
  std::string target;
  bool exists = false;
  struct stat existing {};
  std::string refusal = ResolveTarget(path, target, exists, existing);
  if (!refusal.empty()) {
    return refusal;
  }
  const std::string folder = FolderOf(target);
  RemoveLeftovers(folder);
  std::string named;
  const int fd = CreateTemporary(folder, named);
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

  mode_t mode = 0666;
  if (exists) {
    mode = existing.st_mode & 07777;
    // The owner and group stay those of the file replaced where this process may give them; a
    // writer that is not the owner keeps its own, as editors do. The owner is set before the
    // mode, because a change of owner clears the set-user and set-group bits.
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0 && errno != EPERM) {
      return abandon("set the owner of");
    }
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  if (fchmod(fd, mode) != 0) {
    return abandon("set the permissions of");
  }
  if (!WriteAll(fd, data) || fsync(fd) != 0) {
    return abandon("write");
  }
  if (named.empty()) {
    // The unnamed file gets a name only now that it is whole, then takes the target's place.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100 && named.empty(); ++attempt) {
      const std::string candidate = folder + "/" + OwnPrefix() + RandomSuffix();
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
  // What is at the path may have changed while the content was written; the rule is checked
  // again just before the rename.
  std::string again;
  bool existsNow = false;
  struct stat now {};
  refusal = ResolveTarget(path, again, existsNow, now);
  if (refusal.empty() && again != target) {
    refusal = Failure(path, "replace", EAGAIN);
  }
  if (!refusal.empty()) {
    unlink(named.c_str());
    return refusal;
  }
  if (rename(named.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(named.c_str());
    return Failure(path, "replace", error);
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return {};
}

}  // namespace contour
