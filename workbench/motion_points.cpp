// A motion read, checked, converted and translated with the module's own record and rules.
#include "workbench/motion_points.h"

#include "codegen/rule_code.h"
#include "framework/large_buffer.h"
#include "host/array_parameter.h"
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

LoadedMotion LoadMotion(CQX_Setup& setup, std::string parameterText, bool translate,
                        bool keepValues, codegen::SegmentRule rule, bool check) {
  CQX_Motion motion;
  CInternalData data(setup, motion);
  CString errors;
  if (data.ReadParameters(CString(std::move(parameterText)), errors) != 1) {
    LoadedMotion loaded;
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
  return LoadRecord(data, translate, keepValues, rule, check);
}

LoadedMotion LoadRecord(CInternalData& data, bool translate, bool keepValues,
                        codegen::SegmentRule rule, bool check) {
  LoadedMotion loaded;
  MotionPoints& points = loaded.points;
  points.type = data.m_nType;
  points.startPoint = data.m_nStartPoint;
  points.execute = data.m_nExecute;
  points.timeUnit = data.m_Time.GetSelectedUnit().Str();
  points.referenceUnit = data.m_Reference.GetSelectedUnit().Str();
  points.timeToIU = ToIU(data.m_Time);
  points.referenceToIU = ToIU(data.m_Reference);
  points.fixed = data.m_Reference.GetType() == VT_FIXED;
  const int count = std::min(data.m_Time.GetValuesCount(), data.m_Reference.GetValuesCount());
  const auto size = static_cast<std::size_t>(count);
  // The converted lists are filled in room that nothing initialises first.
  ReserveLarge(points.unitTimes, size);
  ReserveLarge(points.fixedReferences, size);
  if (keepValues) {
    points.timesIU.resize(size);
    points.referencesIU.resize(size);
  }
  const contour::InternalValues times(data.m_Time);
  const contour::InternalValues references(data.m_Reference);
  for (int k = 0; k < count; ++k) {
    const double time = times[k];
    const double reference = references[k];
    const auto at = static_cast<std::size_t>(k);
    if (keepValues) {
      points.timesIU[at] = time;
      points.referencesIU[at] = reference;
    }
    points.unitTimes.push_back(TimeToUnits(time));
    points.fixedReferences.push_back(ReferenceToFixed(reference, points.fixed));
  }
  int index = 0;
  if (translate && rule == codegen::SegmentRule::kDefault) {
    CString code;
    loaded.checkError = data.CheckAndGenerateCode(index, code).Str();
    loaded.code = std::move(code.Str());
  } else if (translate || check) {
    loaded.checkError = data.CheckPoints(index).Str();
    if (translate && loaded.checkError.empty()) {
      loaded.code = codegen::GenerateCodeByRule(data, rule).Str();
    }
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
