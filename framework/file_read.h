// Whole reads of files and of standard input held to a size limit, and reads of files in pieces.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "framework/export.h"

namespace contour {

// The largest input file that the programs read whole: 256 MiB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// What a whole-file read ran into, for a caller that words its own message.
enum class ReadFailure {
  kNone,        // The whole file was read.
  kOpen,        // The file could not be opened; the error number says why.
  kStatus,      // The file's status could not be read; the error number says why.
  kFolder,      // The path names a folder.
  kNotRegular,  // The path names something other than a regular file, and only one is taken.
  kNoWriter,    // The path names a FIFO that no program writes to, which would wait forever.
  kTooLarge,    // The file holds more than the limit.
  kRead,        // Reading failed; the error number says why.
};

// The one reader of whole files: reads the file at path into data, refusing one larger than
// maxBytes, a folder, and, when regularOnly, anything that is not a regular file. A FIFO is
// opened without waiting: one that no program holds open for writing is refused at once
// (kNoWriter), while a pipe that has a writer (a process substitution such as <(...), a FIFO
// being written) is read to its end. The bytes of a regular file are read straight into data.
// Returns kNone, or what failed with the system's error number in error. A file that is read
// and fails leaves data empty; one that cannot be opened or is refused leaves it as it was.
[[nodiscard]] FRAMEWORK_API ReadFailure ReadFileInto(const std::string& path, std::string& data,
                                                     std::size_t maxBytes, bool regularOnly,
                                                     int& error);

// Reads the whole file at path into data, refusing one larger than maxBytes. Returns an empty
// string on success, else a message that names the path and the cause.
[[nodiscard]] FRAMEWORK_API std::string ReadWholeFile(const std::string& path, std::string& data,
                                                      std::size_t maxBytes = kMaxInputBytes);

// Reads the file at path to its end a piece at a time, into room of pieceBytes (at least 1) that
// is used again for every piece, and hands each piece to onPiece in order; more than maxBytes in
// all is refused, and a FIFO without a writer as ReadFileInto refuses it. Returns what
// ReadWholeFile returns for the same file, in the same words: an empty string, or the message that
// names the path and the cause. A file whose size is known to be too large is refused before any
// piece; one that fails while it is read is refused after the pieces before the failure, which the
// caller then gives up.
[[nodiscard]] FRAMEWORK_API std::string ReadFileInPieces(
    const std::string& path, std::size_t pieceBytes,
    const std::function<void(std::string_view)>& onPiece, std::size_t maxBytes = kMaxInputBytes);

// Reads standard input to its end a piece at a time, as ReadFileInPieces reads a file; returns
// an empty string, else "cannot read standard input: CAUSE" or the message of TooLargeMessage.
[[nodiscard]] FRAMEWORK_API std::string ReadStandardInputInPieces(
    std::size_t pieceBytes, const std::function<void(std::string_view)>& onPiece,
    std::size_t maxBytes = kMaxInputBytes);

// The message of a FIFO that no program writes to, for the file at path.
[[nodiscard]] FRAMEWORK_API std::string NoWriterMessage(const std::string& path);

// Reads standard input to its end into data, refusing more than maxBytes. Returns an empty
// string on success, else "cannot read standard input: CAUSE" or the message of TooLargeMessage.
[[nodiscard]] FRAMEWORK_API std::string ReadStandardInput(std::string& data,
                                                          std::size_t maxBytes = kMaxInputBytes);

// Returns the message for an input larger than maxBytes; name says what it is.
[[nodiscard]] FRAMEWORK_API std::string TooLargeMessage(const std::string& name,
                                                        std::size_t maxBytes);

}  // namespace contour
