// Files opened for reading, read through the file-system seam in buffered lines.
#include "framework/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/exceptions.h"

namespace contour {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

class RealFileSystem : public IFileSystem {
 public:
  int OpenForReading(const char* path) override {
    // Opening a FIFO without a writer would wait for one for ever; without blocking it opens at
    // once, and CFile refuses it as not a regular file.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
      return -1;
    }
    // A folder opens on this system but cannot be read as a file: refuse it as opening fails.
    struct stat info {};
    if (fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
      close(descriptor);
      errno = EISDIR;
      return -1;
    }
    return descriptor;
  }
  long Read(int descriptor, void* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = read(descriptor, buffer, size);
      if (got >= 0 || errno != EINTR) {
        return static_cast<long>(got);
      }
    }
  }
  void Close(int descriptor) override { close(descriptor); }
  long long FileSize(int descriptor) override {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
      return kUnknownSize;
    }
    return S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : kNotRegularFile;
  }
};

RealFileSystem g_RealFileSystem;
IFileSystem* g_pFileSystem = &g_RealFileSystem;

}  // namespace

IFileSystem::~IFileSystem() = default;

long long IFileSystem::FileSize(int /*descriptor*/) {
  return kUnknownSize;
}

void SetFileSystem(IFileSystem* fileSystem) {
  g_pFileSystem = fileSystem ? fileSystem : &g_RealFileSystem;
}

}  // namespace contour

using contour::g_pFileSystem;
using contour::g_RealFileSystem;
using contour::IFileSystem;
using contour::kBufferSize;

CFile::CFile(const char* fileName, unsigned flags) {
  Open(fileName, flags);
}

CFile::~CFile() {
  Close();
}

void CFile::Open(const char* fileName, unsigned flags) {
  Close();
  m_strName = CString(fileName);
  const int descriptor = g_pFileSystem->OpenForReading(fileName);
  if (descriptor < 0) {
    throw new CFileException(CFileException::opening, m_strName, errno);
  }
  if (g_pFileSystem->FileSize(descriptor) == IFileSystem::kNotRegularFile) {
    g_pFileSystem->Close(descriptor);
    throw new CFileException(CFileException::notRegular, m_strName, 0);
  }
  if ((flags & shareDenyWrite) != 0 && g_pFileSystem == &g_RealFileSystem) {
    // The system has no share modes; its advisory lock keeps out writers that ask for it.
    flock(descriptor, LOCK_SH | LOCK_NB);
  }
  m_nDescriptor = descriptor;
  m_Buffer = std::make_unique<char[]>(kBufferSize);
  m_nBufferStart = m_nBufferEnd = 0;
}

long long CFile::GetLength() const {
  if (m_nDescriptor < 0) {
    return -1;
  }
  const long long size = g_pFileSystem->FileSize(m_nDescriptor);
  return size >= 0 ? size : -1;
}

bool CFile::ReadLine(std::string& line, std::size_t maxBytes) {
  bool any = false;
  std::size_t taken = 0;
  for (;;) {
    if (taken == maxBytes) {
      return any;
    }
    if (m_nBufferStart == m_nBufferEnd) {
      const long got = g_pFileSystem->Read(m_nDescriptor, m_Buffer.get(), kBufferSize);
      if (got < 0) {
        throw new CFileException(CFileException::reading, m_strName, errno);
      }
      if (got == 0) {
        return any;
      }
      m_nBufferStart = 0;
      m_nBufferEnd = static_cast<std::size_t>(got);
    }
    const char* start = m_Buffer.get() + m_nBufferStart;
    const std::size_t available = std::min(m_nBufferEnd - m_nBufferStart, maxBytes - taken);
    const void* feed = std::memchr(start, '\n', available);
    const std::size_t take =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1 : available;
    line.append(start, take);
    m_nBufferStart += take;
    taken += take;
    any = true;
    if (feed) {
      return true;
    }
  }
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  if (m_nBufferStart != m_nBufferEnd) {
    const std::size_t take = std::min(m_nBufferEnd - m_nBufferStart, count);
    std::memcpy(buffer, m_Buffer.get() + m_nBufferStart, take);
    m_nBufferStart += take;
    return take;
  }
  if (count == 0) {
    return 0;
  }
  const long got = g_pFileSystem->Read(m_nDescriptor, buffer, count);
  if (got < 0) {
    throw new CFileException(CFileException::reading, m_strName, errno);
  }
  // A file system that claims more than it was asked for cannot make the caller overrun its
  // buffer.
  return std::min(static_cast<std::size_t>(got), count);
}

void CFile::Close() {
  if (m_nDescriptor >= 0) {
    g_pFileSystem->Close(m_nDescriptor);
    m_nDescriptor = -1;
  }
  m_Buffer.reset();
}
