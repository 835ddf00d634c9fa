// The figure of a report picture built from a motion and its replay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbench/motion_limits.h"
#include "workbench/motion_points.h"
#include "workbench/plot/report_figure.h"
#include "workbench/replay.h"

namespace contour::workbench {

// What a report figure is made from: the motion's points in its own units, the replay's
// breakpoints in the drive's, and the scales between the two.
struct FigureSource {
  // The motion's file name, as the title shows it.
  std::string m_strFileName;
  // The contouring type (ContouringType).
  int m_nType = 0;
  // The names of the motion's time and reference units.
  std::string m_strTimeUnit;
  std::string m_strReferenceUnit;
  // One time unit of the drive in the motion's time unit.
  double m_dTimeScale = 1;
  // One internal reference unit in the motion's reference unit.
  double m_dReferenceScale = 1;
  // The motion's points in its own units.
  std::vector<double> m_PointTimes;
  std::vector<double> m_PointReferences;
  // The time unit of the drive at which the replay starts: the first point's.
  std::int64_t m_nTimeOrigin = 0;
  // The replay, in order of time from its start; the last breakpoint is the end of the motion.
  std::vector<Breakpoint> m_Breakpoints;
  // The points as the code reaches them, for the acceleration pane, and the seconds of one of
  // the motion's time units; without them the figure has no acceleration pane.
  std::optional<ReachedPoints> m_Reached;
  double m_dSecondsPerTime = 0.001;
  // The limits given, in the motion's reference unit per second to the power of their order,
  // and the points over them.
  MotionLimits m_Limits;
  std::vector<LimitFault> m_Faults;
};

// Returns the figure of source for a picture of width by height in format: labels and names
// in the motion's units, each curve reduced to the picture's width in pixel columns, and, with
// the points as reached, the acceleration pane with its limits and faults.
// Throws std::invalid_argument, naming the value, when the source cannot be drawn.
[[nodiscard]] ReportFigure BuildReportFigure(const FigureSource& source, int width, int height,
                                             FigureFormat format);

// Returns what the figure of a motion is made from: its points, loaded with their values kept,
// and the replay of its code; fileName is the motion's name as the title shows it.
[[nodiscard]] FigureSource ReplayedFigureSource(const MotionPoints& points, const Replay& replay,
                                                std::string fileName);

// The third pane of a figure, built as the points as the code reaches them arrive, in their
// order: their acceleration by the definitions on points, the limits given, each in the pane of
// the value it bounds (one derivative down for a reference that is not a position), and the
// points over a limit, marked on the curve of that pane there.
class AccelerationPane {
 public:
  // Takes the type, units, limits and seconds per time unit of source, for the points drawn from
  // from to to in width columns; with judge the limits are judged here, else the faults of source
  // are marked.
  AccelerationPane(const FigureSource& source, double from, double to, int width, bool judge);
  // Adds the next point: its time in seconds, its value in the reference's unit, its time in the
  // motion's time unit.
  void Add(double seconds, double value, double time);
  // Puts the pane into figure.
  void Finish(ReportFigure& figure);

 private:
  // Draws the points up to end (not included) that are not drawn yet from the chunk held, and
  // keeps the two points before end.
  void Emit(std::size_t end);
  // The pane (0 to 2) of a kind of limit.
  [[nodiscard]] int PaneOf(LimitKind kind) const;

  int m_nType;
  std::string m_strReferenceUnit;
  std::string m_strTimeUnit;
  double m_dSecondsPerTime;
  MotionLimits m_Limits;
  bool m_bJudge;
  std::vector<LimitFault> m_Given;
  std::size_t m_nGiven = 0;
  // The chunk held, from the point of index m_nFirst; m_nNext is the next point to draw.
  std::vector<double> m_Seconds;
  std::vector<double> m_Values;
  std::vector<double> m_Times;
  std::size_t m_nFirst = 0;
  std::size_t m_nNext = 0;
  ColumnReducer m_Acceleration;
  std::array<ColumnReducer, 3> m_Marks;
};

// Builds the figure that BuildReportFigure builds as its curves arrive, so that none is held
// whole: the motion's points, then the replay's segments, which it takes as the replay's
// observer (its breakpoints need not be kept). The time range that both panes show is given
// first: BuildReportFigure finds it from the whole source, a caller that streams the replay
// from what it knows of the motion and the code's length.
class FigureStream final : public SegmentObserver {
 public:
  // Takes the names, units, scales and time origin of source, not its lists, for a picture of
  // width by height in format that shows the times from to to (widened to a unit when it is
  // empty). Throws std::invalid_argument as BuildReportFigure does.
  FigureStream(const FigureSource& source, double from, double to, int width, int height,
               FigureFormat format);

  // Adds points of the motion, in its units and in time order, after those added before.
  void AddPoints(std::span<const double> times, std::span<const double> references);
  // Adds the replay's segments in the order the code gives them.
  void OnSegments(const ReplayedSegment* segments, std::size_t count) override;
  // Adds the end of the replay.
  void OnEnd(const Breakpoint& end) override;
  // Gives the figure the acceleration pane of the points as reached, in the units and with the
  // limits of pane (with judge judged as they come, else with the faults of pane).
  void SetAccelerationPane(const FigureSource& pane, bool judge);
  // Adds the next point as reached to the acceleration pane.
  void AddReached(double seconds, double value, double time);
  // Takes the points as reached from the replay: at each of the whole unit times given (from the
  // drive's time 0, in increasing order), the replayed reference, sampled as the segments pass
  // (past its end the replay holds its last reference), converted by the seconds of a unit, the
  // internal units of the motion's time unit and the 16.16 steps of its reference unit.
  void SampleAt(std::vector<std::int64_t> unitTimes, double secondsPerUnit, double timeToIU,
                double toSteps);
  // Returns the figure; the stream is empty afterwards.
  [[nodiscard]] ReportFigure Finish();

 private:
  // The time of a replay's breakpoint in the motion's time unit.
  [[nodiscard]] double TimeOf(std::int64_t replayTime) const;
  // Adds the replayed reference at the next time sampled to the acceleration pane.
  void Sample(std::int64_t reference);

  ReportFigure m_Figure;
  double m_dTimeScale;
  double m_dReferenceScale;
  double m_dIncrementScale;
  std::int64_t m_nTimeOrigin;
  ColumnReducer m_Points;
  ColumnReducer m_Reference;
  ColumnReducer m_Increment;
  // The acceleration pane, when the figure has one.
  std::unique_ptr<AccelerationPane> m_Pane;
  // The unit times at which the replayed reference is sampled, how many are, and the scales of
  // the points made from them.
  std::vector<std::int64_t> m_SampleTimes;
  std::size_t m_nSampled = 0;
  double m_dSampleSeconds = 0;
  double m_dSampleTimeToIU = 1;
  double m_dSampleToSteps = 1;
};

}  // namespace contour::workbench
