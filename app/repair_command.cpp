// The repair command: long steps split on their straight line, points in one time unit merged.
#include "app/repair_command.h"

#include <iostream>

#include "app/command_line.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "workbench/record_repair.h"

namespace contour {

namespace {

using contour::ParameterText;
using contour::ReportError;

}  // namespace

CLI::App* AddRepairCommand(CLI::App& app, CommonOptions& options, RepairArguments& arguments) {
  CLI::App* command = contour::AddCommand(
      app, "repair", "Split long steps on their line and merge points that share a time unit",
      "contour repair -o mended.motion long-steps.motion",
      "  0 repaired (or nothing to repair) and written\n"
      "  1 something cannot be repaired (nothing is written), or the result could not be "
      "written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  contour::AddCommonOptions(*command, options);
  command->remove_option(command->get_option("--module"));
  command
      ->add_option("-o,--output", arguments.m_strOutput,
                   "Write the motion to this file, whole or not at all; - for standard output")
      ->type_name("OUT");
  contour::AddArgument(*command, "MOTION", arguments.m_strMotion,
                       "The motion's parameter text; - for standard input")
      ->required();
  return command;
}

int RepairRecord(const std::string& name, CInternalData& data, std::string& report) {
  const workbench::RecordRepair repair = workbench::RepairRecord(data);
  if (!repair.ok()) {
    return ReportError(EXIT_JOB_FAILED, name, repair.faults + "\nnothing written");
  }
  report += repair.report;
  return EXIT_DONE;
}

int RunRepair(const CommonOptions& options, const RepairArguments& arguments) {
  const std::string& name = arguments.m_strMotion;
  if (const int code =
          contour::RefuseOutputOntoInput(EXIT_USAGE, name, arguments.m_strOutput, "the motion");
      code != EXIT_DONE) {
    return code;
  }
  contour::MotionRecord record(options.m_strSetup);
  if (const int code = contour::ReadMotionRecord(name, record); code != EXIT_DONE) {
    return code;
  }
  std::string report;
  if (const int code = RepairRecord(name, record.data, report); code != EXIT_DONE) {
    return code;
  }
  if (const int code = contour::WriteOutput(arguments.m_strOutput, ParameterText(record.data));
      code != EXIT_DONE) {
    return code;
  }
  contour::Report(std::cerr, name, report);
  return EXIT_DONE;
}

}  // namespace contour
