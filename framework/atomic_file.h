#pragma once

#include <string>
#include <string_view>

#include "framework/export.h"

// Writes data to path whole or not at all: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over path. An existing file keeps its
// permissions. Returns an empty string on success, else a message that names the path and
// the cause; on failure path is left as it was.
FRAMEWORK_API std::string WriteFileAtomically(const std::string& path, std::string_view data);

// The largest input file that the programs read whole: 256 MiB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// Reads the whole file at path into data, refusing one larger than maxBytes. Returns an empty
// string on success, else a message that names the path and the cause.
FRAMEWORK_API std::string ReadWholeFile(const std::string& path, std::string& data,
                                        std::size_t maxBytes = kMaxInputBytes);

// Reads standard input to its end into data, refusing more than maxBytes. Returns an empty
// string on success, else "cannot read standard input: CAUSE" or the message of TooLargeMessage.
FRAMEWORK_API std::string ReadStandardInput(std::string& data,
                                            std::size_t maxBytes = kMaxInputBytes);

// Returns the message for an input larger than maxBytes; name says what it is.
FRAMEWORK_API std::string TooLargeMessage(const std::string& name, std::size_t maxBytes);
