// The drawing of report figures into picture files through the Qt plot library.
#include "app/report_picture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "app/io.h"
#include "app/loaded_module.h"
#include "workbench/plot/drawing_library.h"

namespace contour::app {

namespace {

// Returns whether name ends in suffix, whatever the case of its letters.
bool EndsWith(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// Reads one side of the size: digits only, within the limits.
bool ParseSide(std::string_view text, int& side) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side >= kMinPictureSide &&
         side <= kMaxPictureSide;
}

// Returns the file name of the drawing library installed beside the module, under its versioned
// name, CONTOUR_PLOT_LIBRARY_FILE, which the build defines.
std::string DrawingLibraryPath() {
  const std::string module = DefaultModulePath();
  return module.substr(0, module.rfind('/') + 1) + CONTOUR_PLOT_LIBRARY_FILE;
}

// How a drawing ended.
enum class DrawingOutcome {
  kDrawn,        // The bytes hold the picture.
  kNoLibrary,    // The library could not be loaded; the message says why.
  kOutOfMemory,  // Memory ran out while the picture was drawn.
  kFailed,       // The library could not draw; the message says why.
};

// The first byte that the child writes to the pipe, before the picture or the message.
constexpr char kDrawnMark = 'D';
constexpr char kFailedMark = 'F';
constexpr char kNoLibraryMark = 'L';
constexpr char kOutOfMemoryMark = 'M';

// Writes all of size bytes to fd; false when a write fails.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Sends the mark and the text to the parent and ends the child without running the handlers
// that Qt leaves for the exit, which have nothing to tidy in a process that ends here.
[[noreturn]] void Answer(int fd, char mark, const std::string& text) {
  const bool sent = WriteAll(fd, &mark, 1) && WriteAll(fd, text.data(), text.size());
  _exit(sent ? 0 : 1);
}

// The child: loads the library, draws the figure and answers through fd.
[[noreturn]] void DrawInChild(const workbench::ReportFigure& figure, int fd) {
  try {
    // The library draws offscreen whatever the environment says: plotting needs no display.
    workbench::DrawingLibrary library;
    const std::string refused = library.Open(DrawingLibraryPath());
    if (!refused.empty()) {
      Answer(fd, kNoLibraryMark, refused);
    }
    std::string bytes;
    const std::string failed = library.Render(figure, bytes);
    if (!failed.empty()) {
      Answer(fd, failed == "out of memory" ? kOutOfMemoryMark : kFailedMark, failed);
    }
    Answer(fd, kDrawnMark, bytes);
  } catch (const std::bad_alloc&) {
    Answer(fd, kOutOfMemoryMark, "out of memory");
  } catch (...) {
    Answer(fd, kFailedMark, "the figure cannot be drawn");
  }
}

// Returns whether the process may use only part of the memory: a limit of its address space
// or of its data, under which a library's crash is most likely an allocation it did not check.
bool MemoryIsLimited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      return true;
    }
  }
  return false;
}

// Draws figure into bytes with the plot library. The library, Qt and the fonts are loaded in a
// child process, so that whatever they do when memory runs out (throw through Qt, crash in a
// library that does not check its allocations, wait for a thread that could not be started) ends
// only the child: the program itself reads the picture from a pipe, or is told why there is
// none. Returns the outcome; message says what failed.
DrawingOutcome DrawFigure(const workbench::ReportFigure& figure, std::string& bytes,
                          std::string& message) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    message = "out of memory";
    return DrawingOutcome::kOutOfMemory;
  }
  const pid_t child = fork();
  if (child < 0) {
    const int cause = errno;
    close(fds[0]);
    close(fds[1]);
    // A process that cannot be made for want of memory is the same failure as an allocation.
    if (cause == ENOMEM || cause == EAGAIN) {
      message = "out of memory";
      return DrawingOutcome::kOutOfMemory;
    }
    message = std::string("cannot start the drawing: ") + std::strerror(cause);
    return DrawingOutcome::kFailed;
  }
  if (child == 0) {
    close(fds[0]);
    // What the libraries print as they fail (the C++ runtime's last words, libpng's notices)
    // is not the program's to show; the answer through the pipe tells what happened.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    DrawInChild(figure, fds[1]);
  }
  close(fds[1]);
  std::string answer;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!answer.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    const char mark = answer.front();
    if (mark == kDrawnMark) {
      bytes.assign(answer, 1);
      return DrawingOutcome::kDrawn;
    }
    message.assign(answer, 1);
    switch (mark) {
      case kOutOfMemoryMark:
        return DrawingOutcome::kOutOfMemory;
      case kNoLibraryMark:
        return DrawingOutcome::kNoLibrary;
      default:
        return DrawingOutcome::kFailed;
    }
  }
  // The child ended without its answer: it crashed or was killed.
  std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) + " (" +
                                              strsignal(WTERMSIG(status)) + ")"
                                        : "exit status " + std::to_string(WEXITSTATUS(status));
  if (MemoryIsLimited()) {
    // Under a memory limit that is what ends a library in the middle of a drawing; the words
    // are those of every other command that runs out.
    message = "out of memory";
    return DrawingOutcome::kOutOfMemory;
  }
  message = "the drawing ended by " + how + " before the picture was made";
  return DrawingOutcome::kFailed;
}

}  // namespace

bool PictureFormat(const std::string& name, workbench::FigureFormat& format) {
  if (EndsWith(name, ".png")) {
    format = workbench::FigureFormat::Png;
  } else if (EndsWith(name, ".svg")) {
    format = workbench::FigureFormat::Svg;
  } else if (EndsWith(name, ".pdf")) {
    format = workbench::FigureFormat::Pdf;
  } else {
    return false;
  }
  return true;
}

bool ParsePictureSize(const std::string& text, int& width, int& height) {
  const auto cross = text.find('x');
  if (cross == std::string::npos) {
    return false;
  }
  const std::string_view all(text);
  return ParseSide(all.substr(0, cross), width) && ParseSide(all.substr(cross + 1), height);
}

std::string DrawPicture(const workbench::ReportFigure& figure, const std::string& output,
                        bool& libraryFault) {
  libraryFault = false;
  std::string bytes;
  std::string error;
  switch (DrawFigure(figure, bytes, error)) {
    case DrawingOutcome::kDrawn:
      return WriteOutput(output, bytes);
    case DrawingOutcome::kOutOfMemory:
      // Memory that runs out in the drawing is reported as memory that runs out anywhere else.
      throw std::bad_alloc();
    case DrawingOutcome::kNoLibrary:
      libraryFault = true;
      break;
    case DrawingOutcome::kFailed:
      break;
  }
  return error;
}

}  // namespace contour::app
