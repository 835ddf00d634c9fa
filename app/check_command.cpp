// The check command: every fault of a motion's points, not only the first, and every value that
// the conversion to drive units changes.
#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/report.h"
#include "app/workbench_commands.h"
#include "app/workbench_io.h"
#include "framework/fixed_text.h"
#include "host/setup.h"
#include "model/fixed_point.h"
#include "workbench/check.h"
#include "workbench/check_fields.h"
#include "workbench/fault_text.h"

namespace contour::app {

namespace {

// Checks one motion and prints what it finds, as text or as one JSON object. AddCheckCommand binds
// these options to the command line and leaves a job in run, which calls RunCheck later. RunCheck
// reads the file, has CheckMotion judge it against the setup, and gathers the whole report in
// memory before writing it once. Faults alone decide between exit codes 0 and 1 once the report is
// out; warnings never do.
struct CheckOptions {
  std::string setup = "default";
  bool json = false;
  std::string path;
};

using workbench::DescribeFault;

// Returns the fields of a fault or a warning as a JSON object, in their order.
nlohmann::ordered_json FieldsJson(const std::vector<workbench::CheckField>& fields) {
  // Starting from an explicit object makes an empty field list print as {} and not as null.
  nlohmann::ordered_json item = nlohmann::ordered_json::object();
  for (const workbench::CheckField& field : fields) {
    std::visit(
        [&](const auto& value) {
          // A field without a value stays in the object as null, so its key does not vanish. The
          // test is made at compile time for each alternative of the variant, so the plain
          // assignment below is never built for monostate.
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
            item[field.name] = nullptr;
          } else {
            item[field.name] = value;
          }
        },
        field.value);
  }
  return item;
}

// Splits the reading's error text into its lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    // Either character ends a line and empty lines are dropped, so "a\r\n\r\nb" gives just "a" and
    // "b".
    if (c == '\r' || c == '\n') {
      if (!line.empty()) {
        lines.push_back(line);
      }
      line.clear();
    } else {
      line += c;
    }
  }
  // The last line may have no line end, and would be lost without this step.
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

int RunCheck(const CheckOptions& o) {
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  const std::string name = o.path;
  std::string input;
  const std::string error = ReadTextInput(o.path, input);
  if (!error.empty()) {
    // Input that cannot be read at all ends here with 2; text that was read but is faulty goes
    // through the report and ends with 1.
    return contour::ReportError(EXIT_USAGE, name, error);
  }
  workbench::CheckReport report = workbench::CheckMotion(setup, input);
  // A reading fault of several messages becomes one fault a message.
  if (!report.faults.empty() && report.faults.front().kind == workbench::CheckFaultKind::kRead) {
    std::vector<workbench::CheckFault> faults;
    for (const std::string& line : Lines(report.faults.front().message)) {
      // Only the message is set. The kind and the other members keep the defaults of CheckFault,
      // and the output below reads them.
      workbench::CheckFault fault;
      fault.message = line;
      faults.push_back(fault);
    }
    // The summary counts this new list, so a message of three lines counts as three faults.
    report.faults = faults;
  }
  const workbench::MotionPoints& m = report.motion;
  std::ostringstream text;
  if (o.json) {
    nlohmann::ordered_json faults = nlohmann::ordered_json::array();
    for (const workbench::CheckFault& fault : report.faults) {
      faults.push_back(FieldsJson(workbench::FaultFields(report, fault)));
    }
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const workbench::CheckWarning& warning : report.warnings) {
      warnings.push_back(FieldsJson(workbench::WarningFields(warning)));
    }
    nlohmann::ordered_json out = {
        {"file", name}, {"points", report.points}, {"faults", faults}, {"warnings", warnings}};
    // The two branches together leave the units out only when the first fault is a reading fault.
    if (!report.faults.empty() && report.faults.front().kind != workbench::CheckFaultKind::kRead) {
      out["time_unit"] = m.timeUnit;
      out["reference_unit"] = m.referenceUnit;
    } else if (report.faults.empty()) {
      out["time_unit"] = m.timeUnit;
      out["reference_unit"] = m.referenceUnit;
    }
    text << out.dump(2) << '\n';
  } else {
    for (const workbench::CheckFault& fault : report.faults) {
      text << name << ": ";
      // A fault that belongs to no single point is printed without a point number.
      if (fault.hasPoint) {
        text << "point " << fault.point << ": ";
      }
      text << workbench::FaultKindName(fault.kind) << ": " << DescribeFault(report, fault) << '\n';
    }
    for (const workbench::CheckWarning& warning : report.warnings) {
      // The given and the used value share one unit, chosen by whether the warning is about a time
      // or a reference.
      const std::string& unit = warning.isTime ? m.timeUnit : m.referenceUnit;
      text << name << ": point " << warning.point
           << ": warning: " << (warning.isTime ? "time " : "reference ") << Readable(warning.given)
           << ' ' << unit << " is used as " << Readable(warning.used) << ' ' << unit << '\n';
    }
    // The summary comes last even when nothing was found, and zero takes the plural: "move.motion:
    // 12 points, 1 fault, 0 warnings".
    text << name << ": " << report.points << " points, " << report.faults.size()
         << (report.faults.size() == 1 ? " fault, " : " faults, ") << report.warnings.size()
         << (report.warnings.size() == 1 ? " warning\n" : " warnings\n");
  }
  const std::string failed = WriteTextOutput("-", text.str());
  if (!failed.empty()) {
    return contour::ReportError(EXIT_JOB_FAILED, "", failed);
  }
  // The same rule holds for text and JSON, so a script can rely on the exit code without reading
  // the output.
  return report.faults.empty() ? EXIT_DONE : EXIT_JOB_FAILED;
}

}  // namespace

// The parser writes into the options after this function has returned, so they live in a shared
// pointer that the callback holds. The callback only stores the job, with its own share of the
// options; run is captured by reference and must outlive the parsing.
void AddCheckCommand(CLI::App& program, CommandRun& run) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = contour::AddCommand(
      program, "check", "Report every fault of a motion's points and every value it rounds",
      "contour check --json move.motion",
      "  0 no fault (there may be warnings)\n"
      "  1 faults, reading faults included\n"
      "  2 a usage error, or a file or setup that cannot be read");
  AddSetupOption(*command, options->setup);
  command->add_flag("--json", options->json, "Print one JSON object instead of lines of text");
  contour::AddArgument(*command, "FILE", options->path,
                       "The motion's parameter text; - for standard input")
      ->required();
  command->callback([options, &run] { run = [options] { return RunCheck(*options); }; });
}

}  // namespace contour::app
