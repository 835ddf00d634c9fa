// The speed, acceleration and jerk of a motion's points, judged against limits.
#include "workbench/motion_limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "framework/excerpt.h"
#include "framework/fixed_text.h"
#include "host/setup.h"
#include "model/contouring_type.h"

namespace contour::workbench {

namespace {

// Returns the length of the plain decimal number that text starts with ("12", "0.5", ".5"), 0
// when it starts with none.
std::size_t PlainNumberLength(std::string_view text) {
  std::size_t k = 0;
  std::size_t digits = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    ++k;
    ++digits;
  }
  if (k < text.size() && text[k] == '.') {
    ++k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
      ++k;
      ++digits;
    }
  }
  return digits == 0 ? 0 : k;
}

// Finds a unit of the variable by its name; -1 when it has none of that name.
double UnitToIU(const CQX_Variable& variable, std::string_view name, bool& found) {
  const int index = variable.FindUnit(name);
  found = index >= 0;
  return found ? variable.GetUnits()[static_cast<std::size_t>(index)].m_dToIU : 1.0;
}

// Reads the power of a unit of time after its name: none for 1, else "2", "^2", "3", "^3".
bool ReadPower(std::string_view text, int& power) {
  if (text.empty()) {
    power = 1;
    return true;
  }
  if (text.front() == '^') {
    text.remove_prefix(1);
  }
  if (text.size() != 1 || text[0] < '1' || text[0] > '9') {
    return false;
  }
  power = text[0] - '0';
  return true;
}

// Returns the units of a reference's limit of an order, as a message shows them.
std::string UnitForm(const std::string& reference, int order) {
  if (order == 0) {
    return reference;
  }
  return reference + "/s" + (order == 1 ? "" : std::to_string(order));
}

}  // namespace

const char* LimitKindName(LimitKind kind) {
  switch (kind) {
    case LimitKind::kSpeed:
      return "speed";
    case LimitKind::kAcceleration:
      return "acceleration";
    case LimitKind::kJerk:
      return "jerk";
  }
  return "speed";
}

int LimitOrder(LimitKind kind, int type) {
  const int order = kind == LimitKind::kSpeed ? 1 : kind == LimitKind::kAcceleration ? 2 : 3;
  return type == CONTOURING_POSITION ? order : order - 1;
}

PointDerivatives Derivatives(const std::vector<double>& t, const std::vector<double>& y) {
  PointDerivatives d;
  const std::size_t count = std::min(t.size(), y.size());
  d.speed.assign(count, 0.0);
  d.acceleration.assign(count, 0.0);
  d.jerk.assign(count, 0.0);
  if (count < 2) {
    return d;
  }
  const std::size_t n = count - 1;
  for (std::size_t i = 1; i <= n; ++i) {
    d.speed[i] = (y[i] - y[i - 1]) / (t[i] - t[i - 1]);
  }
  // At rest before the first point and after the last.
  d.acceleration[0] = d.speed[1] / ((t[1] - t[0]) / 2);
  for (std::size_t i = 1; i < n; ++i) {
    d.acceleration[i] = (d.speed[i + 1] - d.speed[i]) / ((t[i + 1] - t[i - 1]) / 2);
  }
  d.acceleration[n] = -d.speed[n] / ((t[n] - t[n - 1]) / 2);
  for (std::size_t i = 1; i <= n; ++i) {
    d.jerk[i] = (d.acceleration[i] - d.acceleration[i - 1]) / (t[i] - t[i - 1]);
  }
  d.startJerk = d.acceleration[0] / (t[1] - t[0]);
  d.endJerk = -d.acceleration[n] / (t[n] - t[n - 1]);
  return d;
}

std::vector<LimitFault> JudgeLimits(const std::vector<double>& seconds,
                                    const std::vector<double>& values,
                                    const std::vector<double>& times, bool referenceIsPosition,
                                    const MotionLimits& limits) {
  std::vector<LimitFault> faults;
  const std::size_t count = std::min({seconds.size(), values.size(), times.size()});
  if (count < 2 || !limits.any()) {
    return faults;
  }
  const PointDerivatives d = Derivatives(seconds, values);
  // The values of each kind at a point: for a position its speed, acceleration and jerk; for
  // another reference the reference, its slope and its change of slope.
  const auto judge = [&](LimitKind kind, const std::optional<double>& limit, std::size_t point,
                         double value) {
    if (limit && std::fabs(value) > *limit * (1 + kLimitSlack)) {
      faults.push_back({kind, point, times[point], value, *limit});
    }
  };
  const std::size_t n = count - 1;
  for (std::size_t i = 0; i <= n; ++i) {
    if (referenceIsPosition) {
      if (i > 0) {
        judge(LimitKind::kSpeed, limits.speed, i, d.speed[i]);
      }
      judge(LimitKind::kAcceleration, limits.acceleration, i, d.acceleration[i]);
      if (i == 0) {
        judge(LimitKind::kJerk, limits.jerk, i, d.startJerk);
      } else {
        judge(LimitKind::kJerk, limits.jerk, i, d.jerk[i]);
      }
      if (i == n) {
        judge(LimitKind::kJerk, limits.jerk, i, d.endJerk);
      }
    } else {
      judge(LimitKind::kSpeed, limits.speed, i, values[i]);
      if (i > 0) {
        judge(LimitKind::kAcceleration, limits.acceleration, i, d.speed[i]);
      }
      judge(LimitKind::kJerk, limits.jerk, i, d.acceleration[i]);
    }
  }
  return faults;
}

double SecondsPerUnit(const CQX_Setup& setup) {
  return setup.GetScaling().m_dSamplingPeriod;
}

ReachedPoints PointsAsReached(const MotionPoints& m, double secondsPerUnit, const Replay* replay) {
  const std::size_t count = std::min(m.unitTimes.size(), m.fixedReferences.size());
  ReachedPoints reached;
  reached.seconds.resize(count);
  reached.values.resize(count);
  reached.times.resize(count);
  const std::int64_t start = count == 0 ? 0 : m.unitTimes.front();
  for (std::size_t k = 0; k < count; ++k) {
    reached.seconds[k] = static_cast<double>(m.unitTimes[k]) * secondsPerUnit;
    const std::int64_t reference =
        replay != nullptr ? ReferenceAt(*replay, m.unitTimes[k] - start) : m.fixedReferences[k];
    reached.values[k] = m.ReferenceInUnit(reference);
    reached.times[k] = m.TimeInUnit(m.unitTimes[k]);
  }
  return reached;
}

std::vector<LimitFault> JudgeMotionLimits(const MotionPoints& m, double secondsPerUnit,
                                          const MotionLimits& limits, const Replay* replay) {
  const ReachedPoints reached = PointsAsReached(m, secondsPerUnit, replay);
  return JudgeLimits(reached.seconds, reached.values, reached.times, m.type == CONTOURING_POSITION,
                     limits);
}

namespace {

// A limit's text quoted for a message.
std::string QuotedLimit(std::string_view text) {
  // Built by appending: "\"" + a temporary string draws a false -Wrestrict from GCC 12 in Release
  // builds.
  std::string shown = "\"";
  shown += Excerpt(text);
  shown += '"';
  return shown;
}

// Reads the plain decimal that starts a limit's text into number and its length into length;
// returns the problem with it in words that quote the text, or "".
std::string ReadLimitNumber(std::string_view text, std::size_t& length, double& number) {
  const std::string shown = QuotedLimit(text);
  length = PlainNumberLength(text);
  if (length == 0) {
    return shown + " is not a plain decimal number of 0 or more, with or without a unit";
  }
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + length, number, std::chars_format::fixed);
  if (error != std::errc() || end != text.data() + length || !std::isfinite(number)) {
    return shown + " is beyond the range of numbers";
  }
  return "";
}

}  // namespace

std::string LimitTextProblem(std::string_view text) {
  std::size_t length = 0;
  double number = 0;
  return ReadLimitNumber(text, length, number);
}

std::string ParseLimit(std::string_view text, int order, const CQX_Setup& setup,
                       const MotionPoints& points, double& value) {
  std::size_t length = 0;
  double number = 0;
  if (std::string problem = ReadLimitNumber(text, length, number); !problem.empty()) {
    return problem;
  }
  const std::string shown = QuotedLimit(text);
  const std::string_view unit = text.substr(length);
  if (unit.empty()) {
    value = number;
    return "";
  }
  const CQX_Variable reference = setup.VariableOrPlaceholder(ReferenceVariable(points.type));
  const CQX_Variable time = setup.VariableOrPlaceholder("ATIME");
  // A position's limits of order 1 and more may also be given in a unit of speed, which is one
  // position unit per time unit of the drive, over time to one power less (3000rpm, 100rpm/s).
  const bool bySpeed = points.type == CONTOURING_POSITION && order >= 1;
  const CQX_Variable speed = setup.VariableOrPlaceholder("TSPD");
  const std::string expected =
      "give the reference's unit (" + reference.UnitList() + ")" +
      (order == 0 ? ""
                  : ", \"/\" and a unit of time (" + time.UnitList() + ") to the power " +
                        std::to_string(order)) +
      (bySpeed
           ? ", or a unit of speed (" + speed.UnitList() + ")" +
                 (order == 1 ? "" : " and a unit of time to the power " + std::to_string(order - 1))
           : "") +
      ", such as " + UnitForm(points.referenceUnit, order);
  const double secondsPerUnit = SecondsPerUnit(setup);
  const std::string unknown =
      shown + ": the unit \"" + Excerpt(unit) + "\" is not known; " + expected;
  // Reads the unit as one of the variable's, alone or followed by "/" and a unit of time with
  // its power; false when it is neither.
  const auto read = [&](const CQX_Variable& variable, double& toIU, double& secondsPerTime,
                        int& power) {
    bool found = false;
    secondsPerTime = 1;
    power = 0;
    // A unit of the variable may itself hold a "/" (rot/s): the whole suffix is tried first.
    toIU = UnitToIU(variable, unit, found);
    if (found) {
      return true;
    }
    const std::size_t slash = unit.rfind('/');
    if (slash == std::string_view::npos) {
      return false;
    }
    toIU = UnitToIU(variable, unit.substr(0, slash), found);
    std::string_view timeUnit = unit.substr(slash + 1);
    const std::size_t digits = timeUnit.find_first_of("^0123456789");
    const std::string_view powerText =
        digits == std::string_view::npos ? std::string_view() : timeUnit.substr(digits);
    timeUnit = timeUnit.substr(0, digits);
    bool timeFound = false;
    const double timeToIU = UnitToIU(time, timeUnit, timeFound);
    if (!found || !timeFound || !ReadPower(powerText, power)) {
      return false;
    }
    secondsPerTime = timeToIU * secondsPerUnit;
    return true;
  };
  double toIU = 0;
  double secondsPerTime = 1;
  int power = 0;
  if (read(reference, toIU, secondsPerTime, power)) {
    if (power != order) {
      return shown + ": the unit \"" + Excerpt(unit) + "\" is of order " + std::to_string(power) +
             ", the limit of order " + std::to_string(order) + "; " + expected;
    }
    value = number * toIU / points.referenceToIU / std::pow(secondsPerTime, order);
    return "";
  }
  if (bySpeed && read(speed, toIU, secondsPerTime, power)) {
    if (power + 1 != order) {
      return shown + ": the unit \"" + Excerpt(unit) + "\" is of order " +
             std::to_string(power + 1) + ", the limit of order " + std::to_string(order) + "; " +
             expected;
    }
    // toIU speed units are as many position units per time unit of the drive.
    value =
        number * toIU / secondsPerUnit / points.referenceToIU / std::pow(secondsPerTime, order - 1);
    return "";
  }
  return unknown;
}

}  // namespace contour::workbench
