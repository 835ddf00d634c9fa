// Reading and writing of the workbench commands' inputs and outputs, and their error lines.
#include "app/workbench_io.h"

#include <CLI/CLI.hpp>
#include <charconv>

#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/fixed_text.h"
#include "host/setup.h"

namespace contour::app {

std::string ReadTextInput(const std::string& path, std::string& text) {
  // The one reader of the program's inputs: a regular file or a redirected one is read straight
  // into a string of its size, a pipe in large reads, both held to the same limit.
  return path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
}

std::string WriteTextOutput(const std::string& path, const std::string& text) {
  return path == "-" ? WriteStandardOutput(text) : WriteFileAtomically(path, text);
}

void AddSetupOption(CLI::App& command, std::string& setup) {
  std::string presets;
  for (const std::string& name : CQX_Setup::PresetNames()) {
    presets += (presets.empty() ? "" : ", ") + name;
  }
  command
      .add_option("--setup", setup,
                  "The drive setup: a built-in one (" + presets +
                      ") or a file, named with a / or ending in .json; without it, default")
      ->type_name("SETUP");
}

std::string Number(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace contour::app
