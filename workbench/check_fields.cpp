// The fields of the check's faults and warnings, shared by the command's JSON and Python.
#include "workbench/check_fields.h"

#include "model/segment_check.h"
#include "workbench/fault_text.h"

namespace contour::workbench {

namespace {

// Returns a point's index as a field: an index into the points is far below the int64 range.
CheckFieldValue Index(std::size_t point) {
  return static_cast<std::int64_t>(point);
}

}  // namespace

std::vector<CheckField> FaultFields(const CheckReport& report, const CheckFault& fault) {
  std::vector<CheckField> fields;
  fields.push_back({"point", fault.hasPoint ? Index(fault.point) : CheckFieldValue()});
  fields.push_back({"kind", std::string(FaultKindName(fault.kind))});
  fields.push_back({"message", DescribeFault(report, fault)});
  if (!fault.hasPoint) {
    return fields;
  }
  fields.push_back({"rule", fault.message});
  if (fault.kind == CheckFaultKind::kCount) {
    return fields;
  }
  fields.push_back({"time", fault.time});
  fields.push_back({"reference", fault.reference});
  fields.push_back({"units", fault.units});
  if (fault.kind == CheckFaultKind::kTimeStep) {
    fields.push_back({"limit", kMaxSegmentUnits});
  } else {
    fields.push_back({"slope", fault.slope / 65536.0});
    fields.push_back({"limit", kMaxSegmentSlope / 65536.0});
  }
  return fields;
}

std::vector<CheckField> WarningFields(const CheckWarning& warning) {
  return {{"point", Index(warning.point)},
          {"kind", std::string(warning.isTime ? "time" : "reference")},
          {"given", warning.given},
          {"used", warning.used}};
}

}  // namespace contour::workbench
