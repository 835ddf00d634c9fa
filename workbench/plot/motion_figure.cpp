// The report figure of a record and its code, streamed from the replay.
#include "workbench/plot/motion_figure.h"

#include <algorithm>
#include <vector>

#include "codegen/code_pieces.h"
#include "host/array_parameter.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "workbench/plot/figure_builder.h"
#include "workbench/record_points.h"

namespace contour::workbench {

namespace {

// Returns the contouring type that a mode line drives, or -1 for none.
int TypeOfMode(ReplayMode mode) {
  switch (mode) {
    case ReplayMode::kPosition:
      return 0;
    case ReplayMode::kSpeed:
      return 1;
    case ReplayMode::kTorque:
      return 2;
    case ReplayMode::kVoltage:
      return 3;
    case ReplayMode::kNone:
      break;
  }
  return -1;
}

const char* TypeName(int type) {
  static const char* const kNames[] = {"Position", "Speed", "Torque", "Voltage"};
  return type >= 0 && type <= 3 ? kNames[type] : "no";
}

// The names, units and scales of the record's figure, without its lists.
FigureSource SourceOf(const CInternalData& data, const std::string& fileName) {
  FigureSource source;
  source.m_strFileName = fileName;
  source.m_nType = data.m_nType;
  source.m_strTimeUnit = data.m_Time.GetSelectedUnit().Str();
  source.m_strReferenceUnit = data.m_Reference.GetSelectedUnit().Str();
  source.m_dTimeScale = 1.0 / SelectedUnitToIU(data.m_Time);
  source.m_dReferenceScale = 1.0 / SelectedUnitToIU(data.m_Reference);
  source.m_nTimeOrigin =
      data.m_Time.GetValuesCount() == 0 ? 0 : TimeToUnits(data.m_Time.GetValueInInternalUnit(0));
  return source;
}

// Returns the refusal of a replay of the record's code as a figure's fault.
MotionFigure Refused(const ReplayResult& replayed) {
  MotionFigure out;
  out.fault = FigureFault::kReplay;
  out.error = replayed.error;
  out.line = replayed.line;
  return out;
}

}  // namespace

MotionFigure BuildMotionFigure(const CInternalData& data, const std::string& fileName,
                               const CodeSource* code, codegen::SegmentRule rule, int width,
                               int height, FigureFormat format, const FigureLimits* limits) {
  const FigureSource source = SourceOf(data, fileName);
  const std::vector<double>& times = data.m_Time.Values();
  const std::vector<double>& references = data.m_Reference.Values();
  // The time range covers every point and the whole replay. The record's own code lasts from
  // its first point to its last, which the point check makes sure of; given code is read once
  // for its length first.
  std::int64_t duration = 0;
  ReplayMode mode = ReplayMode::kNone;
  if (code == nullptr) {
    if (times.size() >= 2) {
      duration = TimeToUnits(data.m_Time.GetValueInInternalUnit(data.m_Time.GetValuesCount() - 1)) -
                 source.m_nTimeOrigin;
    }
  } else {
    PieceReplay measure(nullptr, false);
    const std::string error = (*code)([&measure](std::string_view piece) { measure.Read(piece); });
    if (!error.empty()) {
      MotionFigure out;
      out.fault = FigureFault::kReadCode;
      out.error = error;
      return out;
    }
    const ReplayResult measured = measure.Finish();
    if (!measured.ok()) {
      return Refused(measured);
    }
    duration = measured.replay.duration;
    mode = measured.replay.mode;
    if (TypeOfMode(mode) != data.m_nType) {
      MotionFigure out;
      out.fault = FigureFault::kMode;
      out.error = std::string("the code drives ") + TypeName(TypeOfMode(mode)) +
                  " contouring, the motion is " + TypeName(data.m_nType);
      return out;
    }
  }
  double from = source.m_nTimeOrigin * source.m_dTimeScale;
  double to = (static_cast<double>(source.m_nTimeOrigin) + static_cast<double>(duration)) *
              source.m_dTimeScale;
  if (!times.empty()) {
    from = std::min(from, times.front());
    to = std::max(to, times.back());
  }
  FigureStream stream(source, from, to, width, height, format);
  stream.AddPoints(times, references);
  // The points as the code reaches them: at each point's whole time unit, the replayed reference
  // there, which the replay gives as it passes; the acceleration pane takes them as they come.
  if (limits != nullptr) {
    const InternalValues internal(data.m_Time);
    const std::size_t count = std::min(times.size(), references.size());
    std::vector<std::int64_t> at;
    at.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      at.push_back(TimeToUnits(internal[static_cast<int>(i)]));
    }
    const double timeToIU = SelectedUnitToIU(data.m_Time);
    FigureSource pane = source;
    pane.m_dSecondsPerTime = limits->secondsPerUnit * timeToIU;
    pane.m_Limits = limits->limits;
    stream.SetAccelerationPane(pane, true);
    stream.SampleAt(std::move(at), limits->secondsPerUnit, timeToIU,
                    SelectedUnitToIU(data.m_Reference) * 65536.0);
  }
  PieceReplay replay(&stream, false);
  if (code == nullptr) {
    int index = 0;
    const std::string check = codegen::WriteCodeInPieces(
        data, rule, index, [&replay](std::string_view piece) { replay.Read(piece); });
    if (!check.empty()) {
      MotionFigure out;
      out.fault = FigureFault::kCheck;
      out.error = "point " + std::to_string(index) + ": " + check;
      return out;
    }
  } else {
    const std::string error = (*code)([&replay](std::string_view piece) { replay.Read(piece); });
    if (!error.empty()) {
      MotionFigure out;
      out.fault = FigureFault::kReadCode;
      out.error = error;
      return out;
    }
  }
  const ReplayResult replayed = replay.Finish();
  if (!replayed.ok()) {
    return Refused(replayed);
  }
  MotionFigure out;
  out.figure = stream.Finish();
  return out;
}

}  // namespace contour::workbench
