// Whole reads of files and of standard input held to a size limit, and reads of files in pieces.
#include "framework/file_read.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "framework/excerpt.h"
#include "framework/large_buffer.h"

namespace contour {

namespace {

std::string Failure(const std::string& path, const char* what, int error) {
  return "cannot " + std::string(what) + " \"" + Escaped(path) + "\": " + std::strerror(error);
}

// How long a FIFO without a writer is given for one to come: a writer that waits in its own
// open is woken by the reader's and arrives within it, while a user waits for no more.
constexpr int kWriterGraceMs = 200;

}  // namespace

std::string NoWriterMessage(const std::string& path) {
  return "cannot read \"" + Escaped(path) +
         "\": a FIFO that no program writes to; start its writer first, or give a file";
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

// Opens path for reading without waiting for the writer of a FIFO, fills info (known says
// whether it could be read) and refuses, as ReadFileInto does, a folder, anything but a regular
// file when regularOnly, and a named FIFO that nobody writes to. A test of a FIFO may take its
// first byte, which is then in probe. On success fd reads blocking from then on.
ReadFailure OpenToRead(const std::string& path, bool regularOnly, int& fd, struct stat& info,
                       bool& known, std::string& probe, int& error) {
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return ReadFailure::kOpen;
  }
  auto refuse = [&fd](ReadFailure failure) {
    close(fd);
    fd = -1;
    return failure;
  };
  known = fstat(fd, &info) == 0;
  if (!known && regularOnly) {
    error = errno;
    return refuse(ReadFailure::kStatus);
  }
  if (known && S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return refuse(regularOnly ? ReadFailure::kNotRegular : ReadFailure::kFolder);
  }
  if (regularOnly && !S_ISREG(info.st_mode)) {
    error = 0;
    return refuse(ReadFailure::kNotRegular);
  }
  if (known && S_ISFIFO(info.st_mode)) {
    // A read that would wait says a writer holds the FIFO open; the end at once says none
    // does. A pipe without a name ends only when its writer is gone, so its end is the input's;
    // a named FIFO gets a moment for a writer that is opening it.
    struct statfs system {};
    const bool named = fstatfs(fd, &system) != 0 || system.f_type != PIPEFS_MAGIC;
    for (bool waited = false;;) {
      char first = 0;
      const ssize_t got = read(fd, &first, 1);
      if (got == 1) {
        probe.assign(1, first);
        break;
      }
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      }
      if (got < 0 && errno != EINTR) {
        error = errno;
        return refuse(ReadFailure::kRead);
      }
      if (got == 0) {
        if (!named) {
          break;
        }
        if (waited) {
          error = 0;
          return refuse(ReadFailure::kNoWriter);
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, kWriterGraceMs);
        waited = true;
      }
    }
  }
  // What is not a regular file is read blocking from here on; a regular file ignores the flag.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) {
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return ReadFailure::kNone;
}

}  // namespace

ReadFailure ReadFileInto(const std::string& path, std::string& data, std::size_t maxBytes,
                         bool regularOnly, int& error) {
  int fd = -1;
  struct stat info {};
  bool known = false;
  std::string probe;
  const ReadFailure opened = OpenToRead(path, regularOnly, fd, info, known, probe, error);
  if (opened != ReadFailure::kNone) {
    return opened;
  }
  // A file that grows while it is read, or one whose size the system does not tell, is held to
  // the limit as well.
  const std::size_t expected = known && S_ISREG(info.st_mode) && info.st_size > 0
                                   ? static_cast<std::size_t>(info.st_size)
                                   : 0;
  ReadOutcome outcome = ReadToEnd(fd, data, expected, maxBytes, error);
  close(fd);
  if (outcome == ReadOutcome::kDone && !probe.empty()) {
    // The byte that the test of the FIFO took comes first; a FIFO is seldom long.
    if (data.size() + probe.size() > maxBytes) {
      std::string().swap(data);
      outcome = ReadOutcome::kTooLarge;
    } else {
      data.insert(0, probe);
    }
  }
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
      return TooLargeMessage(QuotedName(path), maxBytes);
    case ReadFailure::kNoWriter:
      return NoWriterMessage(path);
    default:
      return Failure(path, "read", error);
  }
}

namespace {

// Reads fd to its end a piece at a time into room of pieceBytes, as ReadFileInPieces does, after
// first (bytes already taken from it); name is what a refusal calls the input. Does not close
// fd.
std::string ReadPieces(int fd, const std::string& name, std::string_view first,
                       std::size_t pieceBytes, const std::function<void(std::string_view)>& onPiece,
                       std::size_t maxBytes, const std::function<std::string(int)>& failure) {
  std::size_t total = first.size();
  if (total > maxBytes) {
    return TooLargeMessage(name, maxBytes);
  }
  if (!first.empty()) {
    onPiece(first);
  }
  // The room is made without being initialised; each read overwrites what it hands over.
  std::string room;
  room.resize_and_overwrite(std::max<std::size_t>(pieceBytes, 1),
                            [](char*, std::size_t size) { return size; });
  for (;;) {
    const ssize_t got = ReadRetrying(fd, room.data(), room.size());
    if (got < 0) {
      return failure(errno);
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::size_t>(got);
    if (total > maxBytes) {
      return TooLargeMessage(name, maxBytes);
    }
    onPiece(std::string_view(room.data(), static_cast<std::size_t>(got)));
  }
  return {};
}

}  // namespace

std::string ReadFileInPieces(const std::string& path, std::size_t pieceBytes,
                             const std::function<void(std::string_view)>& onPiece,
                             std::size_t maxBytes) {
  // The same opening and refusals as ReadFileInto for a file that need not be regular.
  int fd = -1;
  struct stat info {};
  bool known = false;
  std::string probe;
  int error = 0;
  switch (OpenToRead(path, false, fd, info, known, probe, error)) {
    case ReadFailure::kNone:
      break;
    case ReadFailure::kNoWriter:
      return NoWriterMessage(path);
    default:
      return Failure(path, "read", error);
  }
  const std::string name = QuotedName(path);
  if (known && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    close(fd);
    return TooLargeMessage(name, maxBytes);
  }
  const std::string outcome =
      ReadPieces(fd, name, probe, pieceBytes, onPiece, maxBytes,
                 [&path](int cause) { return Failure(path, "read", cause); });
  close(fd);
  return outcome;
}

std::string ReadStandardInputInPieces(std::size_t pieceBytes,
                                      const std::function<void(std::string_view)>& onPiece,
                                      std::size_t maxBytes) {
  struct stat info {};
  if (fstat(STDIN_FILENO, &info) == 0 && S_ISFIFO(info.st_mode)) {
    // A larger pipe lets the writer run ahead, as for a whole read.
    fcntl(STDIN_FILENO, F_SETPIPE_SZ, 1 << 20);
  }
  return ReadPieces(
      STDIN_FILENO, "standard input", {}, pieceBytes, onPiece, maxBytes,
      [](int cause) { return std::string("cannot read standard input: ") + std::strerror(cause); });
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
