// The one reader and the one writer of the host program's inputs and outputs: a file, or "-"
// for standard input and standard output.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "framework/file_read.h"

namespace contour::app {

// Reads the whole input named by path, a file or "-" for standard input, into text. Returns an
// empty string on success, else the message that names the input and the cause.
[[nodiscard]] std::string ReadInput(const std::string& path, std::string& text);

// Hands the input named by path, a file or "-" for standard input, to onPiece a piece of at most
// pieceBytes at a time, so that a long input is never held whole; more than maxBytes in all is
// refused. Returns what ReadInput returns for the same input, in the same words.
[[nodiscard]] std::string ReadInputInPieces(const std::string& path, std::size_t pieceBytes,
                                            const std::function<void(std::string_view)>& onPiece,
                                            std::size_t maxBytes = kMaxInputBytes);

// Writes text to the output named by path: standard output for "-" or an empty path, else a
// file, whole or not at all. Returns an empty string on success, else the message.
[[nodiscard]] std::string WriteOutput(const std::string& path, std::string_view text);

// Writes text as WriteOutput does; returns EXIT_DONE, or EXIT_JOB_FAILED after the failure has
// been reported about the output ("contour: OUT: ...", for standard output without a name).
[[nodiscard]] int WriteOutputOrReport(const std::string& path, std::string_view text);

// Returns whether output names standard output rather than a file.
[[nodiscard]] bool IsStandardOutput(const std::string& output);

// Returns whether the output path names the input (the same device and inode); for the input
// "-", the file that standard input was redirected from. Standard output is no input's file.
[[nodiscard]] bool IsSameFile(const std::string& input, const std::string& output);

// Refuses, before any work, an output file that would lose an input or that no file can take
// the place of: the output being one of the inputs (the same file or a link to it; an empty
// input is none), or a folder, a FIFO, a device or a loop of links. what names what would be
// written ("the code"). Standard output is always taken. Returns EXIT_DONE, or EXIT_USAGE
// after the refusal has been reported about the output: "contour: OUT: MESSAGE".
[[nodiscard]] int RefuseOutput(const std::string& output, std::initializer_list<std::string> inputs,
                               const char* what);

}  // namespace contour::app
