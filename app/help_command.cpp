// The help command: the help of the program or of one command, which may be a command of a
// command ("help setup show").
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_status.h"
#include "app/io.h"
#include "app/man_page.h"
#include "app/report.h"
#include "contour_version.h"

namespace contour::app {

namespace {

// What help is asked for: the words that lead to a command, or the manual page.
struct HelpOptions {
  std::vector<std::string> words;
  bool man = false;
};

// Prints the help of the command that the words lead to from program, or of the program, or the
// manual page.
int RunHelp(const CLI::App& program, const HelpOptions& o) {
  const std::vector<std::string>& words = o.words;
  if (o.man) {
    if (!words.empty()) {
      return ReportError(EXIT_USAGE, "", "--man takes no command; the page holds every one");
    }
    std::cout << ManPage(program, std::string("contour ") + CONTOUR_VERSION);
    return std::cout.flush() ? EXIT_DONE : EXIT_JOB_FAILED;
  }
  // The topic and the words that lead to it, and the words that lead to its parent.
  const CLI::App* topic = &program;
  std::string path = program.get_name();
  std::string parentPath;
  for (const std::string& word : words) {
    const CLI::App* inner = FindCommand(*topic, word);
    if (inner == nullptr) {
      return ReportError(EXIT_USAGE, "", UnknownCommand(*topic, path, word));
    }
    parentPath = path;
    path += " " + word;
    topic = inner;
  }
  // The program's own help, not that of "help", which is the command that was chosen; written
  // as every output is, so that one that cannot be written is reported.
  return WriteOutputOrReport(
      "-", topic == &program ? program.get_formatter()->make_help(&program, program.get_name(),
                                                                  CLI::AppFormatMode::Normal)
                             : topic->help(parentPath));
}

}  // namespace

void AddHelpCommand(CLI::App& program, CommandRun& run) {
  auto o = std::make_shared<HelpOptions>();
  CLI::App* command = AddCommand(program, "help", "Print the help of the program or of one command",
                                 "contour help translate",
                                 "  0 the help was printed\n"
                                 "  2 no such command");
  command->add_option("COMMAND", o->words, "The command to explain")->type_name("");
  command->add_flag("--man", o->man, "Print the manual page of the program, in roff, instead");
  command->callback([o, &program, &run] { run = [o, &program] { return RunHelp(program, *o); }; });
}

}  // namespace contour::app
