// Files opened for reading, and the file-system seam that tests replace.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "framework/cstring.h"
#include "framework/export.h"

namespace contour {

// The system calls a file is read through; tests put a layer here that injects faults.
class FRAMEWORK_API IFileSystem {
 public:
  virtual ~IFileSystem();
  // Opens path for reading; returns a descriptor, or -1 with errno set.
  virtual int OpenForReading(const char* path) = 0;
  // Reads up to size bytes; returns the count, 0 at the end, or -1 with errno set.
  virtual long Read(int descriptor, void* buffer, std::size_t size) = 0;
  // Closes the descriptor.
  virtual void Close(int descriptor) = 0;
  // Returns the size of the regular file open on the descriptor, kNotRegularFile when it is not
  // a regular file, or kUnknownSize when the file system cannot tell (the default).
  virtual long long FileSize(int descriptor);

  // What FileSize returns for a descriptor that is not a regular file.
  static constexpr long long kNotRegularFile = -1;
  // What FileSize returns when the size is not known.
  static constexpr long long kUnknownSize = -2;
};

// Makes the file system that files use (null: the real one). Not owned.
FRAMEWORK_API void SetFileSystem(IFileSystem* fileSystem);

}  // namespace contour

// A file opened for reading. Others may read it while it is open; writers that take the
// system's advisory lock are kept out. Reads are buffered.
class FRAMEWORK_API CFile {
 public:
  // Read-only access; with shareDenyWrite others may read but not write.
  enum OpenFlags { modeRead = 0x0000, shareDenyWrite = 0x0020 };

  CFile() = default;
  // Opens the file; throws CFileException (by pointer) when it cannot.
  CFile(const char* fileName, unsigned flags);
  ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens the file; throws CFileException (by pointer) when it cannot, or when what the name
  // gives is not a regular file (a FIFO, a device), which could block or never end.
  void Open(const char* fileName, unsigned flags);
  // Returns the size of the open file in bytes, or -1 when it is not known.
  long long GetLength() const;
  // Appends the next line to line: the bytes up to and including a line feed, or up to the end
  // of the file, but no more than maxBytes of them, so that a file without line feeds cannot
  // fill memory; the rest of a longer line is left for the next call. Returns false when no
  // byte was left. Throws CFileException (by pointer) when reading fails.
  bool ReadLine(std::string& line, std::size_t maxBytes = static_cast<std::size_t>(-1));
  // Reads up to count bytes into buffer: those that ReadLine left in its buffer first, then
  // straight from the file in one read. Returns how many it gave, 0 at the end of the file.
  // Throws CFileException (by pointer) when reading fails.
  std::size_t Read(void* buffer, std::size_t count);
  // Closes the file; safe to call when it is not open.
  void Close();
  // Returns the name the file was opened with.
  CString GetFilePath() const { return m_strName; }

 private:
  int m_nDescriptor = -1;
  CString m_strName;
  std::unique_ptr<char[]> m_Buffer;
  std::size_t m_nBufferStart = 0;
  std::size_t m_nBufferEnd = 0;
};
