// Whole reads of files and of standard input held to a size limit, and reads of files in pieces.
#include "framework/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "framework/large_buffer.h"

namespace contour {

namespace {

std::string Failure(const std::string& path, const char* what, int error) {
  return "cannot " + std::string(what) + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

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
