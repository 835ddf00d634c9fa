// Reading the inputs and writing the outputs of the workbench commands.
#pragma once

#include <string>

#include "workbench/fault_text.h"

namespace CLI {
class App;
}

namespace contour::app {

// Reads a whole input, a file or "-" for standard input, into text. Returns an empty string on
// success, else the message that names the input and the cause.
std::string ReadTextInput(const std::string& path, std::string& text);

// Writes text whole or not at all to path, or to standard output when path is "-". Returns an
// empty string on success, else the message.
std::string WriteTextOutput(const std::string& path, const std::string& text);

// Adds --setup SETUP to a command that reads no module.
void AddSetupOption(CLI::App& command, std::string& setup);

// Returns a double as the shortest text that reads back to the same value.
std::string Number(double value);

// Returns a double to ten significant digits, for reports read by people.
using workbench::Readable;

}  // namespace contour::app
