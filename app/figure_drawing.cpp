// The drawing of report figures by the Qt plot library in a child process.
#include "app/figure_drawing.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/loaded_module.h"
#include "workbench/plot/qt/report_renderer.h"

namespace contour::app {

namespace {

// The first byte that the child writes to the pipe, before the picture or the message.
constexpr char kDrawnMark = 'D';
constexpr char kFailedMark = 'F';
constexpr char kOutOfMemoryMark = 'M';

// Returns the file name of the drawing library installed beside the module, under its versioned
// name, CONTOUR_PLOT_LIBRARY_FILE, which the build defines.
std::string DrawingLibraryPath() {
  const std::string module = DefaultModulePath();
  return module.substr(0, module.rfind('/') + 1) + CONTOUR_PLOT_LIBRARY_FILE;
}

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
    // The figure is drawn offscreen whatever the environment says: plotting needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string path = DrawingLibraryPath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* cause = dlerror();
      Answer(fd, kFailedMark,
             "cannot load the plotting library \"" + path +
                 "\": " + (cause != nullptr ? cause : "unknown error"));
    }
    const auto render =
        reinterpret_cast<RenderReportFigureFn>(dlsym(handle, kRenderReportFigureName));
    if (render == nullptr) {
      Answer(fd, kFailedMark,
             "the plotting library \"" + path + "\" has no entry point " + kRenderReportFigureName);
    }
    std::string bytes;
    char error[512] = {};
    if (render(&figure, &bytes, error, static_cast<int>(sizeof error)) != 1) {
      const std::string cause =
          error[0] != '\0' ? std::string(error) : "the figure cannot be drawn";
      Answer(fd, cause == "out of memory" ? kOutOfMemoryMark : kFailedMark, cause);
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

}  // namespace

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
    return mark == kOutOfMemoryMark ? DrawingOutcome::kOutOfMemory : DrawingOutcome::kFailed;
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

}  // namespace contour::app
