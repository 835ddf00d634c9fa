// A motion read, checked, converted and translated with the module's own record and rules.
#include "workbench/motion_points.h"

#include "host/motion.h"
#include "host/setup.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"

namespace contour::workbench {

namespace {

double ToIU(const CQX_ArrayParameter& parameter) {
  const auto& units = parameter.GetVariable().GetUnits();
  const int index = parameter.GetSelectedUnitIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= units.size()) {
    return 1.0;
  }
  return units[static_cast<std::size_t>(index)].m_dToIU;
}

}  // namespace

double MotionPoints::TimeInUnit(std::int64_t units) const {
  return static_cast<double>(units) / timeToIU;
}

double MotionPoints::ReferenceInUnit(std::int64_t fixedReference) const {
  return static_cast<double>(fixedReference) / 65536.0 / referenceToIU;
}

LoadedMotion LoadMotion(CQX_Setup& setup, std::string_view parameterText, bool translate) {
  LoadedMotion loaded;
  CQX_Motion motion;
  CInternalData data(setup, motion);
  CString errors;
  if (data.ReadParameters(CString(std::string(parameterText)), errors) != 1) {
    loaded.readError = errors.Str();
    while (!loaded.readError.empty() &&
           (loaded.readError.back() == '\n' || loaded.readError.back() == '\r')) {
      loaded.readError.pop_back();
    }
    if (loaded.readError.empty()) {
      loaded.readError = "the parameter text cannot be read";
    }
    return loaded;
  }
  MotionPoints& points = loaded.points;
  points.type = data.m_nType;
  points.startPoint = data.m_nStartPoint;
  points.execute = data.m_nExecute;
  points.timeUnit = data.m_Time.GetSelectedUnit().Str();
  points.referenceUnit = data.m_Reference.GetSelectedUnit().Str();
  points.timeToIU = ToIU(data.m_Time);
  points.referenceToIU = ToIU(data.m_Reference);
  points.fixed = data.m_Reference.GetType() == VT_FIXED;
  points.times = data.m_Time.Values();
  points.references = data.m_Reference.Values();
  const int count = std::min(data.m_Time.GetValuesCount(), data.m_Reference.GetValuesCount());
  points.unitTimes.reserve(static_cast<std::size_t>(count));
  points.fixedReferences.reserve(static_cast<std::size_t>(count));
  points.timesIU.reserve(static_cast<std::size_t>(count));
  points.referencesIU.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    points.timesIU.push_back(data.m_Time.GetValueInInternalUnit(k));
    points.referencesIU.push_back(data.m_Reference.GetValueInInternalUnit(k));
    points.unitTimes.push_back(TimeToUnits(points.timesIU.back()));
    points.fixedReferences.push_back(ReferenceToFixed(points.referencesIU.back(), points.fixed));
  }
  int index = 0;
  loaded.checkError = data.CheckPoints(index).Str();
  if (!loaded.checkError.empty()) {
    loaded.checkIndex = index;
    return loaded;
  }
  if (translate) {
    loaded.code = data.GenerateCode().Str();
  }
  return loaded;
}

}  // namespace contour::workbench
