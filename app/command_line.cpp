// Help, version and usage errors of the host program, the same for every command.
#include "app/command_line.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/exit_status.h"
#include "app/help_format.h"
#include "app/io.h"
#include "app/report.h"
#include "codegen/segment_lines.h"
#include "contour_version.h"
#include "framework/csv_reader.h"
#include "framework/excerpt.h"
#include "host/setup.h"

namespace contour::app {

namespace {

// The group under which help lists the commands.
constexpr const char* kCommandsGroup = "Commands";

// CLI11's formatter whose help texts are wrapped to the width of a terminal (WrapHelp).
class HelpFormatter : public CLI::Formatter {
 public:
  // Returns CLI11's help of app, wrapped.
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    return WrapHelp(CLI::Formatter::make_help(app, std::move(name), mode), kHelpWidth,
                    get_column_width());
  }
};

std::string CommandList(const CLI::App& app) {
  std::string names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    names += names.empty() ? command->get_name() : ", " + command->get_name();
  }
  return names;
}

std::string BuiltInSetupList() {
  std::string names;
  for (const std::string& name : CQX_Setup::PresetNames()) {
    names += names.empty() ? name : ", " + name;
  }
  return names;
}

// Returns the innermost command that was being read when parsing stopped (app itself at the
// top level) and appends the names of the commands on the way to path.
const CLI::App* DeepestCommandParsed(const CLI::App& app, std::string& path) {
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->parsed()) {
      path += " " + command->get_name();
      return DeepestCommandParsed(*command, path);
    }
  }
  return &app;
}

int UsageError(const std::string& message, const std::string& helpCommand) {
  return ReportError(EXIT_USAGE, "", message + "; see \"" + helpCommand + "\"");
}

}  // namespace

const CLI::App* FindCommand(const CLI::App& app, const std::string& name) {
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->get_name() == name) {
      return command;
    }
  }
  return nullptr;
}

std::string UnknownCommand(const CLI::App& parent, const std::string& path,
                           const std::string& word) {
  const std::string of = path == "contour" ? "" : " of " + path.substr(8);
  return "unknown command \"" + word + "\"; the commands" + of + " are: " + CommandList(parent);
}

void SetUpCommandLine(CLI::App& app) {
  // Set before any command is added, since each command takes its parent's formatter.
  app.formatter(std::make_shared<HelpFormatter>());
  app.get_formatter()->label("REQUIRED", "");
  app.get_formatter()->label("Positionals", "Arguments");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app.get_formatter()->label("SUBCOMMANDS", "COMMANDS");
  app.get_formatter()->column_width(24);
  app.set_version_flag("-V,--version", std::string("contour ") + CONTOUR_VERSION,
                       "Print the program's version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.require_subcommand(1);
  app.footer(
      "Run \"contour help COMMAND\" for the options of a command.\n"
      "Exit status: 0 done; 1 the job failed; 2 a usage error, or an input or setup\n"
      "that cannot be read.");
}

CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description,
                     const std::string& example, const std::string& exitCodes) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group(kCommandsGroup);
  command->set_help_flag("-h,--help", "Print this help and exit");
  command->footer("Example: " + example + "\nExit status:\n" + exitCodes);
  return command;
}

void AddSetupOption(CLI::App& command, std::string& setup) {
  command
      .add_option("--setup", setup,
                  "The drive setup: a built-in one (" + BuiltInSetupList() +
                      ") or a file, named with a / or ending in .json; without it, default")
      ->type_name("SETUP");
}

std::string SetupFile(const std::string& setup) {
  return CQX_Setup::NamesFile(setup) ? setup : std::string();
}

void AddModuleOption(CLI::App& command, std::string& module) {
  command
      .add_option("--module", module,
                  "The contouring module to load (default: the one installed with this program)")
      ->type_name("MODULE");
}

void AddRuleOption(CLI::App& command, std::string& rule) {
  command
      .add_option("--rule", rule,
                  "The segment rule: default, or two-rate (never reverses inside a segment)")
      ->type_name("RULE");
}

void AddQuietFlag(CLI::App& command, bool& quiet) {
  command.add_flag("-q,--quiet", quiet,
                   "Print no summary or warning on standard error; errors still show");
}

std::string OptionWithText(const std::string& option, const std::string& text) {
  return option + " " + (text.empty() ? std::string("\"\"") : Escaped(text));
}

int ParseNumberOption(const std::string& option, const std::string& text, double& value) {
  if (!ReadCsvNumber(text, false, value)) {
    return ReportError(EXIT_USAGE, OptionWithText(option, text),
                       "not a decimal number, such as 0.5, 12 or 2e-3");
  }
  return EXIT_DONE;
}

int ParseWholeOption(const std::string& option, const std::string& text, long long lowest,
                     long long highest, const char* wanted, long long& value) {
  double number = 0;
  // The range is checked on the double before it becomes an integer, where a value out of range
  // would be undefined.
  if (!ReadCsvNumber(text, false, number) || number != std::floor(number) ||
      number < static_cast<double>(lowest) || number > static_cast<double>(highest)) {
    return ReportError(EXIT_USAGE, OptionWithText(option, text), std::string("not ") + wanted);
  }
  value = static_cast<long long>(number);
  return EXIT_DONE;
}

int ParseRule(const std::string& text, codegen::SegmentRule& rule) {
  if (!codegen::ParseSegmentRule(text, rule)) {
    return ReportError(EXIT_USAGE, OptionWithText("--rule", text),
                       "the segment rule is default or two-rate");
  }
  return EXIT_DONE;
}

CLI::Option* AddArgument(CLI::App& command, const std::string& name, std::string& value,
                         const std::string& description) {
  return command.add_option(name, value, description)->type_name("");
}

void AddRewriteArguments(CLI::App& command, std::string& output, std::string& motion) {
  command
      .add_option("-o,--output", output,
                  "Write the motion to this file, whole or not at all; - for standard output")
      ->type_name("OUT");
  AddArgument(command, "MOTION", motion, "The motion's parameter text; - for standard input")
      ->required();
}

std::string RunSubject(const CLI::App& app) {
  std::string path;
  const CLI::App* command = DeepestCommandParsed(app, path);
  for (const CLI::Option* option : command->get_options()) {
    if (option->get_positional() && option->count() > 0 && !option->results().empty()) {
      return option->results().front();
    }
  }
  return {};
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
  // A first word that is not an option must name a command; say so before anything else, since
  // the parser would otherwise only report that a command is missing.
  if (argc > 1 && argv[1][0] != '-' && FindCommand(app, argv[1]) == nullptr) {
    return ReportError(EXIT_USAGE, "", UnknownCommand(app, "contour", argv[1]));
  }
  // Before the command only --help and --version may come.
  if (argc > 1 && argv[1][0] == '-' && app.get_option_no_throw(argv[1]) == nullptr) {
    return UsageError(std::string("unknown option \"") + argv[1] + "\"", "contour help");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Help and the version are output like any other: one that cannot be written is a failure.
    return WriteOutputOrReport("-", app.help());
  } catch (const CLI::CallForVersion&) {
    return WriteOutputOrReport("-", std::string("contour ") + CONTOUR_VERSION + "\n");
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) {
      return app.exit(error);
    }
    std::string path = "contour";
    const CLI::App* command = DeepestCommandParsed(app, path);
    if (command == &app && argc <= 1) {
      return UsageError("a command is required; the commands are: " + CommandList(app),
                        "contour help");
    }
    if (command != &app && !CommandList(*command).empty()) {
      // A command of commands: what follows it must be one of them.
      return UsageError("\"" + path + "\" needs one of its commands: " + CommandList(*command),
                        "contour help " + path.substr(8));
    }
    const std::string helpCommand =
        command == &app ? "contour help" : "contour help " + path.substr(8);
    // The parser lists every word it could not place, last first; the first of them says
    // what is wrong.
    const std::vector<std::string> extras = command->remaining();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !extras.empty()) {
      const std::string& word = extras.front();
      const bool option = word.size() > 1 && word[0] == '-';
      return UsageError(std::string(option ? "unknown option" : "unexpected argument") + " \"" +
                            word + "\"" + (command == &app ? "" : " of " + path.substr(8)),
                        helpCommand);
    }
    return UsageError(error.what(), helpCommand);
  }
  return std::nullopt;
}

}  // namespace contour::app
