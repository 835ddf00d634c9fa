// Whole-or-nothing writes of files and whole reads of files and of standard input.
#include "framework/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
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

namespace {

// The size of the blocks that a stream of unknown length is read into: large, so that a long
// input takes few blocks, and left untouched where no byte arrives.
constexpr std::size_t kStreamBlockBytes = std::size_t{16} << 20;

// How reading a descriptor to its end went.
enum class ReadOutcome { kDone, kFailed, kTooLarge };

// Reads whatever is left of fd after the expected bytes into data, in large blocks that are
// joined once at the end, so that the text is copied once rather than at every doubling.
ReadOutcome ReadRest(int fd, std::string& data, std::size_t maxBytes, int& error) {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t total = 0;
  std::size_t inBlock = kStreamBlockBytes;
  for (;;) {
    if (inBlock == kStreamBlockBytes) {
      blocks.emplace_back(new char[kStreamBlockBytes]);
      inBlock = 0;
    }
    const ssize_t got = read(fd, blocks.back().get() + inBlock, kStreamBlockBytes - inBlock);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      return ReadOutcome::kFailed;
    }
    if (got == 0) {
      break;
    }
    inBlock += static_cast<std::size_t>(got);
    total += static_cast<std::size_t>(got);
    if (data.size() + total > maxBytes) {
      return ReadOutcome::kTooLarge;
    }
  }
  data.reserve(data.size() + total);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::size_t length = i + 1 < blocks.size() ? kStreamBlockBytes : inBlock;
    data.append(blocks[i].get(), length);
  }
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
  data.resize(expected);
  std::size_t filled = 0;
  while (filled < expected) {
    const ssize_t got = read(fd, data.data() + filled, expected - filled);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      data.clear();
      return ReadOutcome::kFailed;
    }
    if (got == 0) {
      // The file shrank while it was read: what it holds now is all there is.
      data.resize(filled);
      return ReadOutcome::kDone;
    }
    filled += static_cast<std::size_t>(got);
  }
  const ReadOutcome outcome = ReadRest(fd, data, maxBytes, error);
  if (outcome != ReadOutcome::kDone) {
    data.clear();
  }
  return outcome;
}

}  // namespace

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
  // A file that grows while it is read, or one whose size the system does not tell, is held to
  // the limit as well.
  const std::size_t expected =
      S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  int error = 0;
  const ReadOutcome outcome = ReadToEnd(fd, data, expected, maxBytes, error);
  close(fd);
  if (outcome == ReadOutcome::kTooLarge) {
    return TooLargeMessage("\"" + path + "\"", maxBytes);
  }
  if (outcome == ReadOutcome::kFailed) {
    return Failure(path, "read", error);
  }
  return {};
}

std::string ReadStandardInput(std::string& data, std::size_t maxBytes) {
  // Standard input redirected from a regular file tells its size, less what was read of it
  // already; a pipe or a terminal does not.
  std::size_t expected = 0;
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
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
