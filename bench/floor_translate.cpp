// The floor of contour translate as a program of its own, so that whole processes can be
// compared: floor_translate --memory|--stream FILE writes the drive code of a generated point
// list to standard output. --memory keeps the whole code in one buffer and writes it at the end,
// as a translation must (the module hands the host the whole code); --stream writes it through
// a 64 KiB buffer. Exit status 0 when the code is whole, 1 when the list fails or cannot be
// written, 2 for a bad command line or a file that cannot be read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "bench/same_bytes_floor.h"
#include "framework/large_buffer.h"

namespace {

using contour::bench::FloorOutput;

// Writes size bytes at data to standard output; false when that fails.
bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, size);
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

// Empties a streaming buffer to standard output.
bool Flush(FloorOutput& output, void*) {
  const bool written = WriteAll(output.begin, static_cast<std::size_t>(output.at - output.begin));
  output.at = output.begin;
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[1] : "";
  if (mode != "--memory" && mode != "--stream") {
    std::fprintf(stderr, "usage: floor_translate --memory|--stream FILE\n");
    return 2;
  }
  // The file is read whole with read() into one buffer that nothing initialises first. Its large
  // buffers are advised as the program's are, so that both map their memory the same way.
  const int fd = open(argv[2], O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fprintf(stderr, "floor_translate: cannot read \"%s\"\n", argv[2]);
    return 2;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::unique_ptr<char[]> text(new char[size]);
  contour::AdviseLargeBuffer(text.get(), size);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, text.get() + filled, size - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      std::fprintf(stderr, "floor_translate: cannot read \"%s\"\n", argv[2]);
      return 2;
    }
    filled += static_cast<std::size_t>(got);
  }
  close(fd);

  const bool memory = mode == "--memory";
  const std::size_t capacity = memory ? contour::bench::FloorCodeBound(size) : std::size_t{1} << 16;
  const std::unique_ptr<char[]> buffer(new char[capacity]);
  contour::AdviseLargeBuffer(buffer.get(), capacity);
  FloorOutput output;
  output.begin = buffer.get();
  output.end = buffer.get() + capacity;
  output.at = output.begin;
  output.flush = memory ? nullptr : Flush;
  const std::string failure = contour::bench::WriteFloorCode(text.get(), size, output);
  if (!failure.empty()) {
    std::fprintf(stderr, "floor_translate: %s\n", failure.c_str());
    return 1;
  }
  if (!WriteAll(output.begin, static_cast<std::size_t>(output.at - output.begin))) {
    std::fprintf(stderr, "floor_translate: cannot write standard output\n");
    return 1;
  }
  return 0;
}
