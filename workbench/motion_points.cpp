// A motion read, checked, converted and translated with the module's own record and rules.
#include "workbench/motion_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "framework/fixed_text.h"
#include "framework/large_buffer.h"
#include "host/array_parameter.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "workbench/reading_detail.h"
#include "workbench/record_code.h"
#include "workbench/record_points.h"

namespace contour::workbench {

namespace {

// A forward iterator over the values convert(0), convert(1), ... of a list, so that a vector is
// assigned them in room it reserves and fills once, with no zeroing first nor a test of its room
// at every value.
template <typename Convert>
class Converted {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::int64_t;
  using difference_type = std::ptrdiff_t;
  using pointer = const std::int64_t*;
  using reference = std::int64_t;

  // Only a pointer to the callable is kept, so it must outlive the iterator, as the local lambdas
  // of LoadRecord do. Each reading calls it anew.
  Converted(const Convert& convert, int at) : m_pConvert(&convert), m_nAt(at) {}
  std::int64_t operator*() const { return (*m_pConvert)(m_nAt); }
  Converted& operator++() {
    ++m_nAt;
    return *this;
  }
  Converted operator++(int) {
    Converted before = *this;
    ++m_nAt;
    return before;
  }
  // Positions alone are compared, so both ends of a range have to share one callable.
  bool operator==(const Converted& other) const { return m_nAt == other.m_nAt; }

 private:
  const Convert* m_pConvert;
  int m_nAt;
};

// Returns whether a unit's factor is a whole number of 2^-16 steps: a quotient of whole steps by
// it is then rounded once, and is the double nearest the true value.
bool ExactFactor(double toIU) {
  const double steps = std::ldexp(toIU, 16);
  return std::isfinite(steps) && steps == std::floor(steps);
}

// Returns a converted value as the reports give it: as it is where every factor is exact, else
// without the rounding noise that an inexact factor (counts per degree) leaves.
double Reported(double quotient, bool exact) {
  return exact ? quotient : WithoutRoundingNoise(quotient);
}

// The largest 16.16 magnitude a range bound takes: far beyond any variable, and far inside the
// 64-bit integers, so that the conversion of a bound is always defined.
constexpr double kMostBound = 4611686018427387904.0;  // 2^62

// Returns a bound in 16.16 of a limit in internal units, range-checked before it becomes an
// integer.
std::int64_t Bound(double fixed) {
  return static_cast<std::int64_t>(std::clamp(fixed, -kMostBound, kMostBound));
}

// Returns the range that the reference variable of the record holds. A 16.16 variable holds its
// limits exactly; a whole-number variable holds the whole part of the drive's 16.16 reference,
// which is within its limits for every fraction that truncates to them.
ReferenceRange RangeOf(const CQX_ArrayParameter& reference, const MotionPoints& points) {
  const CQX_Variable& variable = reference.GetVariable();
  const double low = variable.GetMinIU();
  const double high = variable.GetMaxIU();
  ReferenceRange range;
  if (!std::isfinite(low) || !std::isfinite(high)) {
    return range;
  }
  if (points.fixed) {
    range.lowest = Bound(std::ceil(low * 65536.0));
    range.highest = Bound(std::floor(high * 65536.0));
  } else {
    range.lowest = Bound((std::ceil(low) - 1.0) * 65536.0 + 1.0);
    range.highest = Bound((std::floor(high) + 1.0) * 65536.0 - 1.0);
  }
  range.name = variable.GetName();
  AppendShortest(range.limits, low);
  range.limits += " to ";
  AppendShortest(range.limits, high);
  range.limits += " IU";
  range.timeUnit = points.timeUnit;
  range.timeScale = 1.0 / points.timeToIU;
  return range;
}

}  // namespace

double MotionPoints::TimeInUnit(std::int64_t units) const {
  return Reported(static_cast<double>(units) / timeToIU, ExactFactor(timeToIU));
}

double MotionPoints::ReferenceInUnit(std::int64_t fixedReference) const {
  // Scaling by 65536 is exact, so the quotient is rounded once.
  return Reported(static_cast<double>(fixedReference) / (65536.0 * referenceToIU),
                  ExactFactor(referenceToIU));
}

double MotionPoints::RateInUnit(std::int64_t fixedRate, int power) const {
  // The numerator and the denominator are exact in the wider type for every rate a replay
  // reaches, so the quotient is rounded once there and once more to a double.
  long double numerator = static_cast<long double>(fixedRate);
  for (int i = 0; i < power; ++i) {
    numerator *= static_cast<long double>(timeToIU);
  }
  const long double denominator = 65536.0L * static_cast<long double>(referenceToIU);
  return Reported(static_cast<double>(numerator / denominator),
                  ExactFactor(referenceToIU) && ExactFactor(timeToIU));
}

LoadedMotion LoadMotion(CQX_Setup& setup, std::string parameterText, const LoadOptions& options) {
  CQX_Motion motion;
  CInternalData data(setup, motion);
  CString errors;
  const CString text(std::move(parameterText));
  if (data.ReadParameters(text, errors) != 1) {
    LoadedMotion loaded;
    loaded.readFaults = ReadingFaults(setup, text, errors.View());
    for (const std::string& fault : loaded.readFaults) {
      loaded.readError += fault + "\n";
    }
    while (!loaded.readError.empty() &&
           (loaded.readError.back() == '\n' || loaded.readError.back() == '\r')) {
      loaded.readError.pop_back();
    }
    if (loaded.readError.empty()) {
      loaded.readError = "the parameter text cannot be read";
      loaded.readFaults = {loaded.readError};
    }
    return loaded;
  }
  return LoadRecord(data, options);
}

LoadedMotion LoadRecord(CInternalData& data, const LoadOptions& options) {
  const bool translate = options.translate;
  const bool keepValues = options.keepValues;
  const codegen::SegmentRule rule = options.rule;
  LoadedMotion loaded;
  MotionPoints& points = loaded.points;
  points.type = data.m_nType;
  points.startPoint = data.m_nStartPoint;
  points.execute = data.m_nExecute;
  points.timeUnit = data.m_Time.GetSelectedUnit().Str();
  points.referenceUnit = data.m_Reference.GetSelectedUnit().Str();
  points.timeToIU = SelectedUnitToIU(data.m_Time);
  points.referenceToIU = SelectedUnitToIU(data.m_Reference);
  points.fixed = data.m_Reference.GetType() == VT_FIXED;
  points.range = RangeOf(data.m_Reference, points);
  const int count = std::min(data.m_Time.GetValuesCount(), data.m_Reference.GetValuesCount());
  const auto size = static_cast<std::size_t>(count);
  const contour::InternalValues times(data.m_Time);
  const contour::InternalValues references(data.m_Reference);
  if (keepValues) {
    points.timesIU.resize(size);
    points.referencesIU.resize(size);
    for (int k = 0; k < count; ++k) {
      points.timesIU[static_cast<std::size_t>(k)] = times[k];
      points.referencesIU[static_cast<std::size_t>(k)] = references[k];
    }
  }
  // The converted lists are written once each, into room that nothing initialises first.
  ReserveLarge(points.unitTimes, size);
  ReserveLarge(points.fixedReferences, size);
  const auto unitTime = [&times](int k) -> std::int64_t { return TimeToUnits(times[k]); };
  points.unitTimes.assign(Converted(unitTime, 0), Converted(unitTime, count));
  const bool fixed = points.fixed;
  const auto fixedReference = [&references, fixed](int k) {
    return ReferenceToFixed(references[k], fixed);
  };
  points.fixedReferences.assign(Converted(fixedReference, 0), Converted(fixedReference, count));
  int index = 0;
  if (translate) {
    loaded.checkError = TranslateRecord(data, rule, index, loaded.code);
  } else if (options.check) {
    loaded.checkError = data.CheckPoints(index).Str();
  }
  if (!loaded.checkError.empty()) {
    loaded.checkIndex = index;
  }
  if (keepValues) {
    // The caller gives the values up, so they move rather than copy.
    points.times = std::move(data.m_Time.Values());
    points.references = std::move(data.m_Reference.Values());
  }
  return loaded;
}

}  // namespace contour::workbench
