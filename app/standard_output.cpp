// Checked writing to standard output, through its descriptor.
#include "app/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace contour {

namespace {

std::string WriteFailure(int error) {
  return std::string("cannot write standard output: ") + std::strerror(error);
}

// Writes size bytes to standard output; returns 0, else the error number of the failure.
int WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

void ReserveStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // Opened the other way round from its use, the stand-in refuses every read or write with
    // the error of a closed descriptor.
    const int standIn = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (standIn >= 0 && standIn != fd) {
      dup2(standIn, fd);
      close(standIn);
    }
  }
}

std::string WriteStandardOutput(std::string_view data) {
  const int error = WriteAll(data.data(), data.size());
  return error == 0 ? std::string() : WriteFailure(error);
}

StandardOutputBuffer::StandardOutputBuffer() {
  setp(m_Buffer, m_Buffer + sizeof m_Buffer);
}

StandardOutputBuffer::~StandardOutputBuffer() {
  Drain();
}

bool StandardOutputBuffer::Drain() {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  setp(m_Buffer, m_Buffer + sizeof m_Buffer);
  if (!m_strError.empty()) {
    return false;
  }
  const int error = WriteAll(m_Buffer, size);
  if (error != 0) {
    m_strError = WriteFailure(error);
    return false;
  }
  return true;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  // After a failure the bytes are dropped rather than refused, so that the editor goes on and
  // its file is still written; the failure is reported once the run ends.
  Drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() {
  return Drain() ? 0 : -1;
}

std::string StandardOutputBuffer::Finish() {
  Drain();
  return m_strError;
}

}  // namespace contour
