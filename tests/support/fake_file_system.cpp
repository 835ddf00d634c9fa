// The fake file system that tests and fuzz targets read through.
#include "tests/support/fake_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace contour::testing {

int FakeFileSystem::OpenForReading(const char*) {
  if (openError != 0) {
    errno = openError;
    return -1;
  }
  // Each successful open restarts the text and the counts, so failAfterReads is measured from the
  // latest open.
  m_nAt = 0;
  m_nServed = 0;
  m_nReads = 0;
  closed = false;
  return 7;
}

long FakeFileSystem::Read(int, void* buffer, std::size_t size) {
  const int done = m_nReads++;
  if (outOfMemoryAfterReads >= 0 && done >= outOfMemoryAfterReads) {
    throw std::bad_alloc();
  }
  if (failAfterReads >= 0 && done >= failAfterReads) {
    errno = EIO;
    return -1;
  }
  // The rewind waits for the next read, so one read never joins the end of content to its start.
  if (m_nAt == content.size() && endless) {
    m_nAt = 0;
  }
  // The smallest limit wins, and 0 is the end of the file: with largestRead 4, ten bytes come as
  // 4, 4, 2 and 0.
  const std::size_t take =
      std::min({size, largestRead, content.size() - m_nAt, totalBytes - m_nServed});
  std::memcpy(buffer, content.data() + m_nAt, take);
  m_nAt += take;
  m_nServed += take;
  return static_cast<long>(take);
}

void FakeFileSystem::Close(int) {
  closed = true;
}

long long FakeFileSystem::FileSize(int) {
  return fileSize;
}

}  // namespace contour::testing
