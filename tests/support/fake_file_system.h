// A file system for tests and fuzz targets that serves one text for any path and fails where
// it is told to, so that nothing a test reads or fakes reaches the disk.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "framework/file.h"

namespace contour::testing {

// Serves content for any path opened for reading, failing where it is told to.
class FakeFileSystem : public contour::IFileSystem {
 public:
  // The text every opened path reads as.
  std::string content;
  // The error number that opening fails with (0: opening succeeds).
  int openError = 0;
  // Reading fails with EIO from the read after this many reads (-1: never).
  int failAfterReads = -1;
  // Memory runs out at the read after this many reads (-1: never).
  int outOfMemoryAfterReads = -1;
  // Serves content again and again, without end.
  bool endless = false;
  // The most bytes the file gives in all, so that an endless content makes a file of this size.
  std::size_t totalBytes = std::numeric_limits<std::size_t>::max();
  // The most bytes one read gives, to make a reader cross its buffer's edges.
  std::size_t largestRead = std::numeric_limits<std::size_t>::max();
  // Whether the last opened descriptor was closed.
  bool closed = false;
  // What FileSize tells: a size, IFileSystem::kNotRegularFile or IFileSystem::kUnknownSize.
  long long fileSize = contour::IFileSystem::kUnknownSize;

  int OpenForReading(const char* path) override;
  long Read(int descriptor, void* buffer, std::size_t size) override;
  void Close(int descriptor) override;
  long long FileSize(int descriptor) override;

 private:
  std::size_t m_nAt = 0;
  std::size_t m_nServed = 0;
  int m_nReads = 0;
};

}  // namespace contour::testing
