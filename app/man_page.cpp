// The manual page of the host program in roff, made from its commands, their options, examples
// and exit statuses, so that it says what the program's help says.
#include "app/man_page.h"

#include "app/help_format.h"

#include <sstream>
#include <vector>

namespace contour::app {

namespace {

// The widest example line within an indented section of an 80-column page: the page's indent of
// seven columns and a section's of seven more.
constexpr std::size_t kExampleWidth = 80 - 14;

// The first words of the lines of a command's footer that AddCommand writes.
constexpr std::string_view kExample = "Example: ";
constexpr std::string_view kExitStatus = "Exit status:";

// What the page says of the program as a whole, ahead of its commands.
constexpr const char* kDescription =
    "contour is the host program of the contouring module, a plug-in of a drive configuration "
    "host. A contouring motion is a reference trajectory (position, speed, current or voltage) "
    "given as points (time, reference) in its parameter text; the module checks the points and "
    "turns them into the drive's motion-language code: straight segments, each a whole number "
    "of time units with a constant 16.16 fixed-point increment, landing exactly on every point. "
    "Around the module, contour imports trajectories from CSV files, checks every point, "
    "replays code as the drive runs it to prove that every point is reached, draws report "
    "figures, simplifies and repairs motions, and edits them in a window.";

constexpr const char* kConventions =
    "Every input is a file or \\- for standard input; every file written with \\-o is written "
    "whole or not at all and never over an input, and \\-o \\- writes to standard output. "
    "Errors go to standard error as lines \\fBcontour: \\fINAME\\fB: \\fIMESSAGE\\fR, one for "
    "each line of the message, where NAME is the input. Without \\-\\-setup a command uses the "
    "built\\-in setup default; a value with a / or ending in .json names a setup file.";

// Escapes text for roff: a backslash, a hyphen (which roff may set as a dash), and a line that
// would read as a request.
std::string Roff(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

// Returns the lines of text without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The example and the exit statuses of a command, read from the footer that AddCommand writes.
struct Footer {
  std::string example;
  // Each exit status with what it means.
  std::vector<std::pair<std::string, std::string>> statuses;
};

Footer ReadFooter(const CLI::App& command) {
  Footer footer;
  bool statuses = false;
  for (const std::string& line : Lines(command.get_footer())) {
    if (line.compare(0, kExample.size(), kExample) == 0) {
      footer.example = line.substr(kExample.size());
    } else if (line == kExitStatus) {
      statuses = true;
    } else if (statuses && line.size() > 4 && line.compare(0, 2, "  ") == 0) {
      const std::size_t space = line.find(' ', 2);
      if (space != std::string::npos) {
        footer.statuses.emplace_back(line.substr(2, space - 2), line.substr(space + 1));
      }
    }
  }
  return footer;
}

// Returns the commands of app, in the order that help lists them.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App*) { return true; });
}

// Appends the synopsis line of a command: its path in bold, its options and arguments.
void AppendSynopsis(std::string& page, const CLI::Formatter& formatter, const CLI::App& command,
                    const std::string& path) {
  std::string usage = formatter.make_usage(&command, path);
  // The formatter writes "Usage: PATH ..." and a line end.
  usage = usage.substr(usage.find(path) + path.size());
  while (!usage.empty() && (usage.back() == '\n' || usage.back() == ' ')) {
    usage.pop_back();
  }
  page += ".br\n.B " + Roff(path) + "\n";
  if (!usage.empty()) {
    page += Roff(usage.substr(1)) + "\n";
  }
}

// Appends an option or an argument as a tagged paragraph: its names in bold, its value's name in
// italics, its description.
void AppendOption(std::string& page, const CLI::Option& option) {
  const std::string value = option.get_type_name();
  page += ".TP\n\\fB" + Roff(option.get_name(false, true)) + "\\fR";
  if (!value.empty() && option.nonpositional()) {
    page += " \\fI" + Roff(value) + "\\fR";
  }
  page += "\n" + Roff(option.get_description()) + "\n";
}

// Appends the section of one command: what it does, how it is called, its arguments and
// options, its example and its exit statuses; then the sections of its own commands.
void AppendCommand(std::string& page, const CLI::Formatter& formatter, const CLI::App& command,
                   const std::string& path) {
  page += ".SS " + Roff(path.substr(path.find(' ') + 1)) + "\n";
  page += Roff(command.get_description()) + ".\n";
  std::string usage = formatter.make_usage(&command, path);
  usage = usage.substr(usage.find(path));
  while (!usage.empty() && usage.back() == '\n') {
    usage.pop_back();
  }
  page += ".PP\nUsage: \\fB" + Roff(usage) + "\\fR\n";
  const auto positionals =
      command.get_options([](const CLI::Option* o) { return o->get_positional(); });
  const auto options = command.get_options([](const CLI::Option* o) { return o->nonpositional(); });
  if (!positionals.empty()) {
    page += ".PP\nArguments:\n.RS\n";
    for (const CLI::Option* option : positionals) {
      AppendOption(page, *option);
    }
    page += ".RE\n";
  }
  if (!options.empty()) {
    page += ".PP\nOptions:\n.RS\n";
    for (const CLI::Option* option : options) {
      AppendOption(page, *option);
    }
    page += ".RE\n";
  }
  const Footer footer = ReadFooter(command);
  if (!footer.example.empty()) {
    page += ".PP\nExample:\n.RS\n.EX\n" + Roff(WrapCommandLine(footer.example, kExampleWidth)) +
            "\n.EE\n.RE\n";
  }
  if (!footer.statuses.empty()) {
    page += ".PP\nExit status:\n.RS\n";
    for (const auto& [status, meaning] : footer.statuses) {
      page += ".TP\n.B " + Roff(status) + "\n" + Roff(meaning) + "\n";
    }
    page += ".RE\n";
  }
  for (const CLI::App* inner : Commands(command)) {
    AppendCommand(page, formatter, *inner, path + " " + inner->get_name());
  }
}

// Appends the example of every command, a paragraph each, commands of commands included.
void AppendExamples(std::string& page, const CLI::App& app) {
  for (const CLI::App* command : Commands(app)) {
    const Footer footer = ReadFooter(*command);
    if (!footer.example.empty()) {
      page += ".PP\n" + Roff(command->get_description()) + ":\n.RS\n.EX\n" +
              Roff(WrapCommandLine(footer.example, kExampleWidth)) + "\n.EE\n.RE\n";
    }
    AppendExamples(page, *command);
  }
}

// Appends the synopsis of every command, commands of commands included.
void AppendSynopses(std::string& page, const CLI::Formatter& formatter, const CLI::App& app,
                    const std::string& path) {
  for (const CLI::App* command : Commands(app)) {
    const std::string inner = path + " " + command->get_name();
    if (Commands(*command).empty()) {
      AppendSynopsis(page, formatter, *command, inner);
    }
    AppendSynopses(page, formatter, *command, inner);
  }
}

}  // namespace

std::string ManPage(const CLI::App& program, const std::string& version) {
  const auto* formatter = dynamic_cast<const CLI::Formatter*>(program.get_formatter().get());
  const CLI::Formatter fallback;
  const CLI::Formatter& format = formatter != nullptr ? *formatter : fallback;
  const std::string name = program.get_name();
  std::string summary = program.get_description();
  if (summary.compare(0, name.size() + 2, name + ": ") == 0) {
    summary = summary.substr(name.size() + 2);
  }
  std::string page = ".TH CONTOUR 1 \"\" \"" + Roff(version) + "\" \"User Commands\"\n";
  page += ".SH NAME\n" + Roff(name) + " \\- " + Roff(summary) + "\n";
  page +=
      ".SH SYNOPSIS\n.B " + Roff(name) + "\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n";
  AppendSynopses(page, format, program, name);
  page += ".br\n.B " + Roff(name) + "\n\\-\\-version\n";
  page += ".SH DESCRIPTION\n" + std::string(kDescription) + "\n.PP\n" + kConventions + "\n";
  page += ".SH OPTIONS\n";
  for (const CLI::Option* option : program.get_options()) {
    AppendOption(page, *option);
  }
  page += ".SH COMMANDS\n";
  for (const CLI::App* command : Commands(program)) {
    AppendCommand(page, format, *command, name + " " + command->get_name());
  }
  page +=
      ".SH \"EXIT STATUS\"\n.TP\n.B 0\ndone\n.TP\n.B 1\nthe job failed: the motion was refused, "
      "or an output could not be written\n.TP\n.B 2\na usage error, or an input or setup that "
      "cannot be read\n.PP\nEach command's section says what its statuses mean for it.\n";
  page +=
      ".SH ENVIRONMENT\n.TP\n.B DISPLAY\n.TQ\n.B WAYLAND_DISPLAY\n.TQ\n.B QT_QPA_PLATFORM\n"
      "\\fBcontour edit\\fR opens its window only where one of these names a display or a Qt "
      "platform; without them it says so and exits 2, and \\fB\\-\\-headless\\fR plays a script "
      "instead. \\fBcontour plot\\fR draws offscreen whatever they say.\n";
  const std::string folder = Roff(CONTOUR_PRIVATE_LIBRARY_FOLDER) + "/";
  page +=
      ".SH FILES\nUnder the prefix that the program is installed in (/usr in the Debian "
      "package):\n.TP\n.I " +
      folder +
      "libcontouring.so\nThe contouring module, in the program's private library folder; "
      "\\fB\\-\\-module\\fR loads another one.\n";
  page += ".TP\n.I " + folder + Roff(CONTOUR_WINDOW_BACKEND_FILE) +
          "\nThe editor's window, loaded only by \\fBcontour edit\\fR without "
          "\\fB\\-\\-headless\\fR (Debian package contour\\-qt).\n";
  page += ".TP\n.I " + folder + Roff(CONTOUR_PLOT_LIBRARY_FILE) +
          "\nThe drawing of report figures, loaded only by \\fBcontour plot\\fR (Debian package "
          "contour\\-qt).\n";
  page +=
      ".TP\n.I share/bash\\-completion/completions/contour\nThe completion of commands, "
      "options, setups, units and files in bash.\n";
  page += ".SH EXAMPLES\n";
  AppendExamples(page, program);
  page +=
      ".SH \"SEE ALSO\"\nThe documents installed with the program in "
      "share/doc/contour/: README.md, workbench.md (import, check, verify, plot, simplify, "
      "repair), setup.md (setup files), parameter\\-text.md, editor\\-scripts.md, python.md "
      "(the Python module contouring) and reliability.md.\n";
  return page;
}

}  // namespace contour::app
