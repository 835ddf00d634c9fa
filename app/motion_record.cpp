// Reading a motion into the module's record for the host program's tools, and their output.
#include "app/motion_record.h"

#include <sys/stat.h>

#include "app/commands.h"
#include "app/report.h"
#include "app/standard_output.h"
#include "framework/atomic_file.h"
#include "framework/fixed_text.h"
#include "host/parameter_text.h"
#include "model/fixed_point.h"

namespace contour {

MotionRecord::MotionRecord(const std::string& setupName) : setup(CQX_Setup::Load(setupName)) {}

int ReadMotionRecord(const std::string& path, MotionRecord& record) {
  std::string text;
  std::string error = path == "-" ? ReadStandardInput(text) : ReadWholeFile(path, text);
  if (error.empty()) {
    error = LineEndProblem(text);
  }
  if (!error.empty()) {
    return ReportError(EXIT_USAGE, path, error);
  }
  CString errors;
  if (record.data.ReadParameters(CString(std::move(text)), errors) != 1) {
    return ReportError(EXIT_JOB_FAILED, path, errors.View());
  }
  return EXIT_DONE;
}

workbench::FixedTrajectory ConvertedPoints(const CInternalData& data) {
  workbench::FixedTrajectory trajectory;
  const int count = std::min(data.m_Time.GetValuesCount(), data.m_Reference.GetValuesCount());
  const bool fixed = data.m_Reference.GetType() == VT_FIXED;
  const InternalValues times(data.m_Time);
  const InternalValues references(data.m_Reference);
  trajectory.times.reserve(static_cast<std::size_t>(count));
  trajectory.references.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    trajectory.times.push_back(TimeToUnits(times[k]));
    trajectory.references.push_back(ReferenceToFixed(references[k], fixed));
  }
  return trajectory;
}

std::int64_t ReferencePrecision(const CInternalData& data) {
  return data.m_Reference.GetType() == VT_FIXED ? 1 : 65536;
}

double SelectedUnitToIU(const CQX_ArrayParameter& array) {
  const auto& units = array.GetVariable().GetUnits();
  const int index = array.GetSelectedUnitIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= units.size()) {
    return 1.0;
  }
  return units[static_cast<std::size_t>(index)].m_dToIU;
}

int WriteOutput(const std::string& path, const std::string& text) {
  const std::string error =
      path.empty() || path == "-" ? WriteStandardOutput(text) : WriteFileAtomically(path, text);
  if (!error.empty()) {
    return ReportError(EXIT_JOB_FAILED, "", error);
  }
  return EXIT_DONE;
}

bool IsSameFile(const std::string& input, const std::string& output) {
  struct stat in {};
  struct stat out {};
  return input != "-" && !output.empty() && output != "-" && stat(input.c_str(), &in) == 0 &&
         stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

std::string PointText(const CInternalData& data, std::size_t index) {
  const int k = static_cast<int>(index);
  return "point " + std::to_string(index) + " (time " + Shortest(data.m_Time.GetValue(k)) + " " +
         data.m_Time.GetSelectedUnit().Str() + ", reference " +
         Shortest(data.m_Reference.GetValue(k)) + " " + data.m_Reference.GetSelectedUnit().Str() +
         ")";
}

std::string CheckMessage(const CInternalData& data) {
  int index = 0;
  const std::string message = data.CheckPoints(index).Str();
  if (message.empty()) {
    return message;
  }
  return PointText(data, static_cast<std::size_t>(index)) + ": " + message;
}

std::string ParameterText(CInternalData& data) {
  CString text;
  data.WriteParameters(text);
  return text.Str();
}

std::string Shortest(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

}  // namespace contour
