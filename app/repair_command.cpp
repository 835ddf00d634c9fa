// The repair command: long steps split on their straight line, points in one time unit merged.
#include "app/repair_command.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "app/command_line.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "model/fixed_point.h"
#include "workbench/repair.h"

namespace contour {

namespace {

using contour::CheckMessage;
using contour::ParameterText;
using contour::PointText;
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

namespace {

// Finds a value of the array's unit, put at index, whose conversion gives target; tries the
// quotient and its nearest neighbours among the doubles.
template <class Convert>
bool PlaceValue(CQX_ArrayParameter& array, int index, double quotient, std::int64_t target,
                Convert convert) {
  double below = quotient;
  double above = quotient;
  for (int tries = 0; tries < 8; ++tries) {
    for (const double candidate : {above, below}) {
      array.Values()[static_cast<std::size_t>(index)] = candidate;
      if (convert(array.GetValueInInternalUnit(index)) == target) {
        return true;
      }
    }
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  return false;
}

}  // namespace

int RepairRecord(const std::string& name, CInternalData& data, std::string& report) {
  const contour::workbench::FixedTrajectory points = contour::ConvertedPoints(data);
  const contour::workbench::Repair repair =
      contour::workbench::RepairTrajectory(points, contour::ReferencePrecision(data));
  if (!repair.ok()) {
    std::string message;
    for (const auto& fault : repair.faults) {
      message += PointText(data, fault.point) + ": " + fault.message + "\n";
    }
    message += "nothing written";
    return ReportError(EXIT_JOB_FAILED, name, message);
  }

  // The repaired list: the original values where a point is kept, and values of the file's
  // units that convert exactly to the inserted points.
  std::ostringstream lines;
  for (const auto& note : repair.repairs) {
    lines << PointText(data, note.point) << ": " << note.message << '\n';
  }
  const std::vector<double> times = data.m_Time.Values();
  const std::vector<double> references = data.m_Reference.Values();
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const double timeToIU = contour::SelectedUnitToIU(data.m_Time);
  const double referenceToIU = contour::SelectedUnitToIU(data.m_Reference);
  const int count = static_cast<int>(repair.points.size());
  data.m_Time.SetValuesCount(count);
  data.m_Reference.SetValuesCount(count);
  for (int k = 0; k < count; ++k) {
    const auto& point = repair.points[static_cast<std::size_t>(k)];
    if (!point.inserted) {
      data.m_Time.Values()[static_cast<std::size_t>(k)] = times[point.source];
      data.m_Reference.Values()[static_cast<std::size_t>(k)] = references[point.source];
      continue;
    }
    const bool placed =
        PlaceValue(data.m_Time, k, static_cast<double>(point.time) / timeToIU, point.time,
                   [](double v) { return static_cast<std::int64_t>(TimeToUnits(v)); }) &&
        PlaceValue(data.m_Reference, k,
                   static_cast<double>(point.reference) / 65536.0 / referenceToIU, point.reference,
                   [fixed](double v) { return ReferenceToFixed(v, fixed); });
    if (!placed) {
      return ReportError(EXIT_JOB_FAILED, name,
                         "the point inserted at " + std::to_string(point.time) +
                             " units has no value in the file's units that converts back to "
                             "it; nothing written");
    }
  }
  const std::string check = CheckMessage(data);
  if (!check.empty()) {
    return ReportError(
        EXIT_JOB_FAILED, name,
        "the repaired list still fails the point check: " + check + "\nnothing written");
  }
  lines << count << " points written of " << points.times.size() << " read\n";
  report += lines.str();
  return EXIT_DONE;
}

int RunRepair(const CommonOptions& options, const RepairArguments& arguments) {
  const std::string& name = arguments.m_strMotion;
  if (contour::IsSameFile(name, arguments.m_strOutput)) {
    return ReportError(EXIT_USAGE, name,
                       "the output \"" + arguments.m_strOutput +
                           "\" is the input file itself; write the motion to another file");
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
