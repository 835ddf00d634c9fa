// Whole-or-nothing writes of files, the rule for what a write may replace, and whole reads of
// files and of standard input.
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

#include "framework/large_buffer.h"

namespace contour {

namespace {

// The prefix of the temporary names that writes give their files. It is short, so that a target
// name of the longest length the system allows still leaves room for it in the folder.
constexpr std::string_view kTemporaryPrefix = ".contour-";

// The most symbolic links followed from the path to the file that a write replaces.
constexpr int kMaxLinks = 40;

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
        return "cannot replace \"" + path + "\": not a regular file";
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

std::string TooLargeMessage(const std::string& name, std::size_t maxBytes) {
  return name + " is larger than the limit of " + std::to_string(maxBytes) + " bytes (" +
         std::to_string(maxBytes >> 20) + " MiB)";
}

namespace {

// The most bytes that one read of a stream of unknown length asks for.
constexpr std::size_t kStreamStepBytes = std::size_t{1} << 20;
// The most room that is reserved at once for such a stream.
constexpr std::size_t kMostReservedBytes = std::size_t{1} << 30;

// How reading a descriptor to its end went.
enum class ReadOutcome { kDone, kFailed, kTooLarge };

// Reads up to size bytes from fd into buffer, again when a signal interrupts the read; returns
// the count read (0 at the end) or -1 with errno set.
ssize_t ReadRetrying(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

// Reads whatever is left of fd after the bytes already in data. A regular file usually has
// nothing left, which a small first read tells. A stream goes on: its room is reserved up to
// the limit at once, which takes address space but no memory until bytes arrive, so that the
// text is read straight into the string and never copied as it grows.
ReadOutcome ReadRest(int fd, std::string& data, std::size_t maxBytes, int& error) {
  char probe[4096];
  const ssize_t first = ReadRetrying(fd, probe, sizeof probe);
  if (first < 0) {
    error = errno;
    return ReadOutcome::kFailed;
  }
  if (first == 0) {
    return ReadOutcome::kDone;
  }
  if (data.size() + static_cast<std::size_t>(first) > maxBytes) {
    return ReadOutcome::kTooLarge;
  }
  try {
    ReserveLarge(data, std::min(maxBytes, kMostReservedBytes) + 1);
  } catch (const std::bad_alloc&) {
    // A system that does not lend address space ahead of use gets the string grown step by
    // step below, with the copies that growing takes.
  }
  data.append(probe, static_cast<std::size_t>(first));
  std::size_t filled = data.size();
  for (;;) {
    // The string is made longer a step at a time, in room that nothing initialises first, and
    // read into; one byte past the limit tells a text that is too large.
    const std::size_t step = std::min(kStreamStepBytes, maxBytes + 1 - filled);
    ssize_t got = 0;
    data.resize_and_overwrite(filled + step, [&](char* room, std::size_t) {
      got = ReadRetrying(fd, room + filled, step);
      error = got < 0 ? errno : 0;
      return got > 0 ? filled + static_cast<std::size_t>(got) : filled;
    });
    if (got < 0) {
      return ReadOutcome::kFailed;
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
    if (filled > maxBytes) {
      return ReadOutcome::kTooLarge;
    }
  }
  data.resize(filled);
  return ReadOutcome::kDone;
}

// Reads fd to its end into data, refusing more than maxBytes. The expected bytes, the size of a
// regular file, are read straight into the string; what follows them (a file that grew, or a
// stream whose length nobody knows) goes through ReadRest. On failure error holds the cause.
ReadOutcome ReadToEnd(int fd, std::string& data, std::size_t expected, std::size_t maxBytes,
                      int& error) {
  data.clear();
  if (expected > maxBytes) {
    return ReadOutcome::kTooLarge;
  }
  ReserveLarge(data, expected);
  // The bytes are read into room that nothing initialises first.
  bool failed = false;
  data.resize_and_overwrite(expected, [&](char* room, std::size_t) {
    std::size_t filled = 0;
    while (filled < expected) {
      const ssize_t got = read(fd, room + filled, expected - filled);
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        error = errno;
        failed = true;
        return std::size_t{0};
      }
      if (got == 0) {
        // The file shrank while it was read: what it holds now is all there is.
        break;
      }
      filled += static_cast<std::size_t>(got);
    }
    return filled;
  });
  if (failed) {
    return ReadOutcome::kFailed;
  }
  if (data.size() < expected) {
    return ReadOutcome::kDone;
  }
  const ReadOutcome outcome = ReadRest(fd, data, maxBytes, error);
  if (outcome != ReadOutcome::kDone) {
    // Nothing of a failed read is kept, nor the room reserved for it.
    std::string().swap(data);
  }
  return outcome;
}

}  // namespace

ReadFailure ReadFileInto(const std::string& path, std::string& data, std::size_t maxBytes,
                         bool regularOnly, int& error) {
  // Where only regular files are taken, a FIFO is opened without waiting for a writer, so that
  // it can be refused; a regular file ignores the flag.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) {
    error = errno;
    return ReadFailure::kOpen;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (!known && regularOnly) {
    error = errno;
    close(fd);
    return ReadFailure::kStatus;
  }
  if (known && S_ISDIR(info.st_mode)) {
    close(fd);
    error = EISDIR;
    return regularOnly ? ReadFailure::kNotRegular : ReadFailure::kFolder;
  }
  if (regularOnly && !S_ISREG(info.st_mode)) {
    close(fd);
    error = 0;
    return ReadFailure::kNotRegular;
  }
  // A file that grows while it is read, or one whose size the system does not tell, is held to
  // the limit as well.
  const std::size_t expected = known && S_ISREG(info.st_mode) && info.st_size > 0
                                   ? static_cast<std::size_t>(info.st_size)
                                   : 0;
  const ReadOutcome outcome = ReadToEnd(fd, data, expected, maxBytes, error);
  close(fd);
  if (outcome == ReadOutcome::kTooLarge) {
    return ReadFailure::kTooLarge;
  }
  if (outcome == ReadOutcome::kFailed) {
    return ReadFailure::kRead;
  }
  return ReadFailure::kNone;
}

std::string ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes) {
  int error = 0;
  switch (ReadFileInto(path, data, maxBytes, false, error)) {
    case ReadFailure::kNone:
      return {};
    case ReadFailure::kTooLarge:
      return TooLargeMessage("\"" + path + "\"", maxBytes);
    default:
      return Failure(path, "read", error);
  }
}

std::string ReadFileInPieces(const std::string& path, std::size_t pieceBytes,
                             const std::function<void(std::string_view)>& onPiece,
                             std::size_t maxBytes) {
  // The same opening and refusals as ReadFileInto for a file that need not be regular.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return Failure(path, "read", errno);
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    close(fd);
    return Failure(path, "read", EISDIR);
  }
  if (known && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    close(fd);
    return TooLargeMessage("\"" + path + "\"", maxBytes);
  }
  // The room is made without being initialised; each read overwrites what it hands over.
  std::string room;
  room.resize_and_overwrite(std::max<std::size_t>(pieceBytes, 1),
                            [](char*, std::size_t size) { return size; });
  std::size_t total = 0;
  for (;;) {
    const ssize_t got = ReadRetrying(fd, room.data(), room.size());
    if (got < 0) {
      const int error = errno;
      close(fd);
      return Failure(path, "read", error);
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::size_t>(got);
    if (total > maxBytes) {
      close(fd);
      return TooLargeMessage("\"" + path + "\"", maxBytes);
    }
    onPiece(std::string_view(room.data(), static_cast<std::size_t>(got)));
  }
  close(fd);
  return {};
}

std::string ReadStandardInput(std::string& data, std::size_t maxBytes) {
  // Standard input redirected from a regular file tells its size, less what was read of it
  // already; a pipe or a terminal does not.
  std::size_t expected = 0;
  struct stat info {};
  const bool known = fstat(STDIN_FILENO, &info) == 0;
  if (known && S_ISFIFO(info.st_mode)) {
    // A larger pipe lets the writer run ahead, so that the input arrives in fewer, larger
    // reads; where the system refuses, the pipe stays as it is.
    fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
  }
  if (known && S_ISREG(info.st_mode)) {
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at >= 0 && info.st_size > at) {
      expected = static_cast<std::size_t>(info.st_size - at);
    }
  }
  int error = 0;
  const ReadOutcome outcome = ReadToEnd(STDIN_FILENO, data, expected, maxBytes, error);
  if (outcome == ReadOutcome::kTooLarge) {
    return TooLargeMessage("standard input", maxBytes);
  }
  if (outcome == ReadOutcome::kFailed) {
    return std::string("cannot read standard input: ") + std::strerror(error);
  }
  return {};
}

}  // namespace contour
