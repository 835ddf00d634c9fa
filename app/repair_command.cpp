// The repair command: long steps split on their straight line, points in one time unit merged.
#include "app/repair_command.h"

#include "app/command_line.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "workbench/record_repair.h"

namespace contour {

namespace {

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
  // The option must exist before it can be removed, so this follows AddCommonOptions. The repair
  // works on the record in this program and has no module to choose.
  command->remove_option(command->get_option("--module"));
  contour::AddRewriteArguments(*command, arguments.m_strOutput, arguments.m_strMotion);
  return command;
}

int RepairRecord(const std::string& name, CInternalData& data, std::string& report) {
  const workbench::RecordRepair repair = workbench::RepairRecord(data);
  if (!repair.ok()) {
    // The faults can take several lines. The line end before "nothing written" makes it a line of
    // its own, which FormatReport gives the same prefix as the others.
    return ReportError(EXIT_JOB_FAILED, name, repair.faults + "\nnothing written");
  }
  report += repair.report;
  return EXIT_DONE;
}

int RunRepair(const CommonOptions& options, const RepairArguments& arguments) {
  // RepairRecord has the shape of a RecordChange and is passed as it is. Its nonzero code stops
  // RewriteMotion before the output is touched.
  return contour::RewriteMotion(options.m_strSetup, arguments.m_strMotion, arguments.m_strOutput,
                                RepairRecord);
}

}  // namespace contour
