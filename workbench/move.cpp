// The shortest rest-to-rest move within limits, planned on the continuous optimum and laid on the
// drive's grid by the search of grid_path.h.
#include "workbench/move.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "framework/excerpt.h"
#include "host/array_parameter.h"
#include "host/setup.h"
#include "model/contouring_type.h"
#include "model/fixed_point.h"
#include "model/segment_check.h"
#include "workbench/fault_text.h"
#include "workbench/grid_path.h"
#include "workbench/record_code.h"
#include "workbench/record_points.h"
#include "workbench/replay.h"
#include "workbench/simplify_record.h"

namespace contour::workbench {

namespace {

// The work the search may do for each duration tried: a fixed part and a part for each unit.
constexpr std::int64_t kWorkPerAttempt = 400000;
constexpr std::int64_t kWorkPerUnit = 8;

// The narrowest band the search is tried in, in steps of the reference's grid, and the most the
// default tolerance is widened by when the limits need it.
constexpr double kNarrowestBand = 1;
constexpr double kWidestDefault = 16;

// The longest move the grid holds: its end must be a time of ATIME, a signed 32-bit number of
// units.
constexpr double kLongestMove = 2147483647.0;

// Returns a value as the reports show it, to 10 significant digits.
std::string Shown(double value) {
  return Readable(value);
}

// Returns a refusal of input.
MoveReport Refusal(MoveInput input, bool usage, std::string message) {
  MoveReport report;
  report.error = std::move(message);
  report.input = input;
  report.usage = usage;
  return report;
}

// The durations to try, in units, shortest first: the optimum rounded up and the next few units
// (which the bound allows a short move), then the optimum stretched by a growing fraction, up to
// the bound.
std::vector<std::int64_t> Durations(double optimum, double bound) {
  std::vector<std::int64_t> durations;
  const double first = std::max(1.0, std::ceil(optimum * (1 - 1e-12)));
  const double last = std::max(first, std::floor(bound));
  for (int extra = 0; extra <= static_cast<int>(kMoveSlackUnits); ++extra) {
    durations.push_back(static_cast<std::int64_t>(std::min(first + extra, last)));
  }
  for (const double stretch : {1.0025, 1.005, 1.0075, 1.01, 1.0125, 1.015, 1.0175}) {
    durations.push_back(
        static_cast<std::int64_t>(std::clamp(std::floor(optimum * stretch), first, last)));
  }
  durations.push_back(static_cast<std::int64_t>(last));
  std::sort(durations.begin(), durations.end());
  durations.erase(std::unique(durations.begin(), durations.end()), durations.end());
  return durations;
}

// The largest distance of the replayed code from the profile over the whole move and where it
// is, in 16.16 steps; the profile is held at its end after the code ends, and the code at its
// last reference.
double LargestDeviation(const Replay& replay, const MoveProfile& profile, double sign,
                        std::int64_t& at) {
  double largest = 0;
  at = 0;
  const std::int64_t end = std::max(profile.End(), replay.duration);
  std::size_t k = 0;
  const std::vector<Breakpoint>& breakpoints = replay.breakpoints;
  for (std::int64_t t = 0; t <= end && !breakpoints.empty(); ++t) {
    while (k + 1 < breakpoints.size() && breakpoints[k + 1].time <= t) {
      ++k;
    }
    const Breakpoint& b = breakpoints[k];
    const std::int64_t since = std::min(t, replay.duration) - b.time;
    const double reference = static_cast<double>(b.reference + since * b.increment);
    const double deviation =
        std::fabs(reference - sign * profile.At(static_cast<double>(t)).position);
    if (deviation > largest) {
      largest = deviation;
      at = t;
    }
  }
  return largest;
}

// Returns the value with the fewest significant digits that the array, in its unit, reads as the
// 16.16 reference steps exactly (14.04 deg rather than 14.040000000000001 for 78 counts), so that
// the motion's text shows what a user would type; value itself when no shorter one does.
double ShortestReading(const CQX_ArrayParameter& array, double steps, double value) {
  for (int digits = 1; digits < 17; ++digits) {
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    double shorter = 0;
    const auto read = std::from_chars(buffer, written.ptr, shorter);
    double iu = shorter;
    array.UnitToIU(iu);
    if (read.ec == std::errc() && iu * 65536.0 == steps) {
      return shorter;
    }
  }
  return value;
}

// A move laid on the grid: its points in the motion's units, its duration in whole units, and
// the largest distance of its code's replay from the profile in 16.16 steps, with its unit.
struct Laid {
  std::vector<double> times;
  std::vector<double> references;
  std::int64_t duration = 0;
  double deviation = 0;
  std::int64_t deviationUnit = 0;
};

// What laying a move on the grid takes: the record it is written into, the motion's type and
// units and the grid's own measures.
struct GridPlan {
  MotionRecord& record;
  int type = 0;
  std::string unit;
  double timeToIU = 1;
  // The seconds of a unit, and the 16.16 steps of one of the reference's unit.
  double seconds = 0;
  double toSteps = 0;
  std::int64_t step = 1;
  // The distance in 16.16 steps (0 or more), the sign it is written with and the tolerance in
  // 16.16 steps.
  std::int64_t target = 0;
  double sign = 1;
  double tolerance = 0;

  // Fills the record with the points as the record takes them; false when it refuses them.
  [[nodiscard]] bool Fill(const Laid& laid) const {
    PointArrays arrays;
    arrays.type = type;
    arrays.times = laid.times.data();
    arrays.timeCount = laid.times.size();
    arrays.references = laid.references.data();
    arrays.referenceCount = laid.references.size();
    arrays.referenceUnit = unit;
    return FillFromArrays(record, arrays).empty();
  }

  // Searches for points within band (at most the tolerance) of the profile, at its end, that
  // hold the grid's limits, and judges what it finds again as the commands judge it: the points
  // as the code reaches them against the limits in the motion's units, and the code's replay
  // against the profile. True with the points in laid when every test passes.
  [[nodiscard]] bool Lay(const MoveProfile& profile, double band, const GridLimits& gridLimits,
                         const MotionLimits& judged, Laid& laid) const {
    GridPathRequest search;
    search.end = profile.End();
    search.target = target;
    search.step = step;
    search.mirrored = true;
    search.limits = gridLimits;
    search.work = kWorkPerAttempt + kWorkPerUnit * profile.End();
    search.band = [&profile, band](std::int64_t t) {
      const double p = profile.At(static_cast<double>(t)).position;
      return GridBand{static_cast<std::int64_t>(std::ceil(p - band)),
                      static_cast<std::int64_t>(std::floor(p + band)), p};
    };
    const GridPath path = FindGridPath(search);
    if (!path.found()) {
      return false;
    }
    laid.times.clear();
    laid.references.clear();
    for (std::size_t k = 0; k < path.times.size(); ++k) {
      laid.times.push_back(static_cast<double>(path.times[k]) / timeToIU);
      laid.references.push_back(
          ShortestReading(record.data.m_Reference, sign * static_cast<double>(path.references[k]),
                          sign * static_cast<double>(path.references[k]) / toSteps));
    }
    laid.duration = path.times.back();
    int index = 0;
    std::string code;
    if (!Fill(laid) ||
        !TranslateRecord(record.data, codegen::SegmentRule::kDefault, index, code).empty()) {
      return false;
    }
    const auto copy = CopyRecord(record);
    const LoadedMotion loaded = LoadRecord(copy->data, {.translate = false, .keepValues = false});
    if (!JudgeMotionLimits(loaded.points, seconds, judged).empty()) {
      return false;
    }
    const ReplayResult replayed = ReplayCode(code);
    if (!replayed.ok()) {
      return false;
    }
    laid.deviation = LargestDeviation(replayed.replay, profile, sign, laid.deviationUnit);
    return laid.deviation <= tolerance;
  }
};

// Writes the move laid into the record and the report.
MoveReport Finish(MoveReport report, const GridPlan& plan, const MoveProfile& profile,
                  const Laid& laid) {
  if (!plan.Fill(laid)) {
    return Refusal(MoveInput::kNone, false, "the record refuses the points of the move");
  }
  report.points = laid.times.size();
  report.duration = laid.duration;
  report.deviation = laid.deviation / plan.toSteps;
  report.deviationUnit = laid.deviationUnit;
  report.profile = profile;
  return report;
}

// The refusal of a move that no points within the tolerance lay at the bound: of the jerk limit
// when the move holds the others without it, else of every limit.
std::string Unheld(const MoveReport& report, const GridPlan& plan, const MoveProfile& profile,
                   GridLimits gridLimits, MotionLimits limits) {
  std::string which = "every limit";
  std::string room = "the limits too little room; a larger tolerance gives them more";
  if (limits.jerk) {
    // The jerk limit is the third order's for a position and the second's for a speed.
    (plan.type == CONTOURING_POSITION ? gridLimits.jerk : gridLimits.acceleration).reset();
    limits.jerk.reset();
    Laid laid;
    if (plan.Lay(profile, plan.tolerance, gridLimits, limits, laid)) {
      which = "the jerk limit";
      room = "the jerk too little room; a larger tolerance gives it more";
    }
  }
  const double widest = plan.tolerance / plan.toSteps;
  const std::string within =
      widest > report.tolerance ? Shown(report.tolerance) + " to " + Shown(widest) + ' ' + plan.unit
                                : Shown(report.tolerance) + ' ' + plan.unit;
  return "no motion on the grid within " + within + " of the time-optimal profile holds " + which +
         " in at most " + Shown(std::floor(report.bound)) + " units (" +
         Shown(kMoveDurationFactor) + " x the optimum " +
         Shown(std::round(report.optimum * 100) / 100) + " units + " + Shown(kMoveSlackUnits) +
         "): " + (plan.step == 1 ? "steps of 2^-16" : "whole counts") + " leave " + room;
}

}  // namespace

std::string MoveUnits(CQX_Setup& setup, int type, const std::string& referenceUnit,
                      MotionPoints& units) {
  if (type != CONTOURING_POSITION && type != CONTOURING_SPEED) {
    return "a move is of type position or speed";
  }
  if (!IsTypeAvailable(setup, static_cast<ContouringType>(type))) {
    return std::string("the setup offers no ") + (type == 0 ? "Position" : "Speed") + " contouring";
  }
  const CQX_Variable time = setup.VariableOrPlaceholder("ATIME");
  const CQX_Variable reference = setup.VariableOrPlaceholder(ReferenceVariable(type));
  int index = reference.GetDefaultUnitIndex();
  if (!referenceUnit.empty()) {
    index = reference.FindUnit(referenceUnit);
    if (index < 0) {
      return QuotedName(referenceUnit) + " is not a unit of " + ReferenceVariable(type) + " (" +
             reference.UnitList() + ")";
    }
  }
  const auto& timeUnit = time.GetUnits()[static_cast<std::size_t>(time.GetDefaultUnitIndex())];
  const auto& unit = reference.GetUnits()[static_cast<std::size_t>(index)];
  units.type = type;
  units.timeUnit = timeUnit.m_strName;
  units.timeToIU = timeUnit.m_dToIU;
  units.referenceUnit = unit.m_strName;
  units.referenceToIU = unit.m_dToIU;
  units.fixed = reference.GetType() == VT_FIXED;
  return "";
}

MoveReport MakeMove(MotionRecord& record, const MoveRequest& request) {
  MotionPoints units;
  if (const std::string error = MoveUnits(record.setup, request.type, request.referenceUnit, units);
      !error.empty()) {
    const bool typeFault = request.type != CONTOURING_POSITION && request.type != CONTOURING_SPEED;
    return Refusal(typeFault ? MoveInput::kType : MoveInput::kUnit, true, error);
  }
  const bool position = request.type == CONTOURING_POSITION;
  const std::string& unit = units.referenceUnit;
  // The limits a move needs, each above 0: for a position the speed and the acceleration, for a
  // speed its reference and its slope; the jerk (the change of slope) may be left free.
  const MotionLimits& limits = request.limits;
  const auto needs = [&](const std::optional<double>& limit, MoveInput input,
                         const char* kind) -> std::optional<MoveReport> {
    if (!limit) {
      return Refusal(input, true, std::string("a move needs ") + kind);
    }
    if (!(*limit > 0) || !std::isfinite(*limit)) {
      return Refusal(input, true,
                     "the limit is " + Shown(*limit) + "; a move needs a limit above 0");
    }
    return std::nullopt;
  };
  if (auto refusal = needs(limits.speed, MoveInput::kSpeed, "a speed limit")) {
    return *refusal;
  }
  if (auto refusal =
          needs(limits.acceleration, MoveInput::kAcceleration, "an acceleration limit")) {
    return *refusal;
  }
  if (limits.jerk) {
    if (auto refusal = needs(limits.jerk, MoveInput::kJerk, "a jerk limit")) {
      return *refusal;
    }
  }
  if (request.tolerance && !(*request.tolerance >= 0 && std::isfinite(*request.tolerance))) {
    return Refusal(MoveInput::kTolerance, true,
                   Shown(*request.tolerance) + " is not a number of 0 or more");
  }
  if (!std::isfinite(request.distance)) {
    return Refusal(MoveInput::kDistance, true, Shown(request.distance) + " is not finite");
  }

  // The distance as the record takes it: within its variable's limits, in its unit's rounding.
  const char* variable = ReferenceVariable(request.type);
  const CQX_Variable reference = record.setup.VariableOrPlaceholder(variable);
  const double perIU = 1.0 / units.referenceToIU;
  if (const double iu = request.distance * units.referenceToIU;
      !(iu >= reference.GetMinIU() && iu <= reference.GetMaxIU())) {
    return Refusal(MoveInput::kDistance, true,
                   Shown(request.distance) + ' ' + unit + " is outside the limits of " + variable +
                       ", " + Shown(reference.GetMinIU() * perIU) + " to " +
                       Shown(reference.GetMaxIU() * perIU) + ' ' + unit);
  }
  const double endTimes[] = {0, 1};
  const double endReferences[] = {0, request.distance};
  PointArrays ends;
  ends.type = request.type;
  ends.times = endTimes;
  ends.timeCount = 2;
  ends.references = endReferences;
  ends.referenceCount = 2;
  ends.referenceUnit = unit;
  if (const std::string error = FillFromArrays(record, ends); !error.empty()) {
    return Refusal(MoveInput::kDistance, true, error);
  }
  const double distanceIU = record.data.m_Reference.GetValueInInternalUnit(1);
  const std::int64_t step = units.fixed ? 1 : 65536;
  const std::int64_t target = ReferenceToFixed(distanceIU, units.fixed);
  if (static_cast<double>(target) != distanceIU * 65536.0) {
    const double stepIU = static_cast<double>(step) / 65536.0;
    const double below = std::floor(distanceIU / stepIU) * stepIU;
    const double above = below + stepIU;
    return Refusal(MoveInput::kDistance, true,
                   Shown(request.distance) + ' ' + unit + " is " + Shown(distanceIU) +
                       " IU, between " + (units.fixed ? "two 2^-16 steps" : "two whole counts") +
                       " of " + variable + ": " + Shown(below * perIU) + ' ' + unit + " and " +
                       Shown(above * perIU) + ' ' + unit);
  }
  const double seconds = SecondsPerUnit(record.setup);
  // One unit of the reference in 16.16 steps, and a limit of an order in steps per unit^order.
  const double toSteps = units.referenceToIU * 65536.0;
  const auto grid = [&](double limit, int order) {
    return limit * toSteps * std::pow(seconds, order);
  };
  GridLimits gridLimits;
  MoveReport report;
  report.timeUnit = units.timeUnit;
  report.referenceUnit = unit;
  report.unitInTime = 1.0 / units.timeToIU;
  const double distance = std::fabs(static_cast<double>(target));
  if (position) {
    gridLimits.slope = grid(*limits.speed, 1);
    gridLimits.acceleration = grid(*limits.acceleration, 2);
    if (limits.jerk) {
      gridLimits.jerk = grid(*limits.jerk, 3);
    }
  } else {
    gridLimits.reference = grid(*limits.speed, 0);
    gridLimits.slope = grid(*limits.acceleration, 1);
    if (limits.jerk) {
      gridLimits.acceleration = grid(*limits.jerk, 2);
    }
    if (distance > *gridLimits.reference * (1 + kLimitSlack)) {
      return Refusal(MoveInput::kDistance, false,
                     "the speed " + Shown(request.distance) + ' ' + unit +
                         " that the ramp reaches is over the limit " + Shown(*limits.speed) + ' ' +
                         unit);
    }
  }
  // The slope of a segment is one increment a unit, which must fit the drive's 16.16 number.
  if (*gridLimits.slope > kMaxSegmentSlope) {
    return Refusal(position ? MoveInput::kSpeed : MoveInput::kAcceleration, false,
                   std::string(position ? "the speed limit " : "the acceleration limit ") +
                       Shown(position ? *limits.speed : *limits.acceleration) + ' ' + unit +
                       "/s is beyond the steepest segment the drive takes, " +
                       Shown(kMaxSegmentSlope / toSteps / seconds) + ' ' + unit + "/s");
  }
  // The profile of the move: for a position the optimal move under its three limits; for a
  // speed the ramp under the limits of its slope and change of slope.
  MoveProfile profile =
      position ? MoveProfile(distance, *gridLimits.slope, gridLimits.acceleration, gridLimits.jerk)
               : MoveProfile(distance, *gridLimits.slope, gridLimits.acceleration, std::nullopt);
  report.optimum = profile.Optimum();
  report.bound = kMoveDurationFactor * report.optimum + kMoveSlackUnits;
  if (!(report.bound <= kLongestMove)) {
    return Refusal(MoveInput::kNone, false,
                   "the move takes " + Shown(report.optimum) +
                       " time units at the least, beyond the longest motion, " +
                       Shown(kLongestMove) + " units");
  }
  // The tolerance in 16.16 steps, rounded down so that it is never looser than asked.
  report.toleranceSteps = request.tolerance
                              ? ToleranceSteps(*request.tolerance, units.referenceToIU)
                              : (units.fixed ? kMoveFixedToleranceSteps : kMoveWholeToleranceSteps);
  report.tolerance = static_cast<double>(report.toleranceSteps) / toSteps;
  GridPlan plan{record, request.type, unit, units.timeToIU, seconds, toSteps, step};
  plan.target = static_cast<std::int64_t>(distance);
  plan.sign = target < 0 ? -1.0 : 1.0;
  plan.tolerance = static_cast<double>(report.toleranceSteps);
  if (target == 0) {
    // No distance: the motion rests at 0 for one unit.
    Laid laid;
    profile.Stretch(1);
    if (!plan.Lay(profile, plan.tolerance, gridLimits, limits, laid)) {
      return Refusal(MoveInput::kNone, false, "the motion at rest cannot be laid on the grid");
    }
    return Finish(report, plan, profile, laid);
  }
  // The shortest duration that holds every limit, found by halving between the optimum rounded
  // up and the bound: a longer duration slows the profile and leaves the rounding more room, so
  // that what holds at one duration mostly holds at any longer one.
  const std::vector<std::int64_t> durations = Durations(report.optimum, report.bound);
  Laid best;
  profile.Stretch(durations.back());
  // A narrower band holds fewer ends at each point, so that the search goes back less far, and
  // keeps the points nearer the profile, where the rounding's effect on the jerk is smaller:
  // when the whole tolerance leaves the search lost at the bound, halves of it are tried, down
  // to a few steps of the grid. Without a tolerance given, the default is then widened by
  // doubling, up to kWidestDefault times: a soft jerk limit needs longer steps than 4 counts of
  // curvature allow, since the rounding to whole counts changes the jerk by a count over the
  // cube of the step. The shorter durations are searched in the band that held.
  const double given = plan.tolerance;
  std::vector<double> bands;
  for (double b = given; b >= kNarrowestBand * static_cast<double>(step); b /= 2) {
    bands.push_back(b);
  }
  if (bands.empty()) {
    bands.push_back(given);
  }
  if (!request.tolerance) {
    for (double b = 2 * given; b <= kWidestDefault * given; b *= 2) {
      bands.push_back(b);
    }
  }
  double band = 0;
  bool held = false;
  for (const double tried : bands) {
    plan.tolerance = std::max(given, tried);
    if (plan.Lay(profile, tried, gridLimits, limits, best)) {
      band = tried;
      held = true;
      break;
    }
  }
  if (!held) {
    return Refusal(MoveInput::kTolerance, false, Unheld(report, plan, profile, gridLimits, limits));
  }
  report.toleranceSteps = static_cast<std::int64_t>(plan.tolerance);
  report.tolerance = plan.tolerance / toSteps;
  report.widened = plan.tolerance > given;
  std::size_t low = 0;
  std::size_t high = durations.size() - 1;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    profile.Stretch(durations[middle]);
    Laid laid;
    if (plan.Lay(profile, band, gridLimits, limits, laid)) {
      best = std::move(laid);
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  profile.Stretch(durations[high]);
  return Finish(report, plan, profile, best);
}

}  // namespace contour::workbench
