// The check's faults in words, in the motion's units, as the check command prints them.
#include "workbench/fault_text.h"

#include <charconv>
#include <cstdint>

#include "framework/fixed_text.h"
#include "model/fixed_point.h"
#include "model/segment_check.h"
#include "workbench/reading_detail.h"

namespace contour::workbench {

namespace {

std::string Units(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " unit" : " units");
}

}  // namespace

std::string Readable(double value) {
  char buffer[32];
  // Ten digits with sign, point and exponent fit well within 32 characters, so the result needs no
  // error test.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
  return std::string(buffer, result.ptr);
}

std::string DescribeFault(const CheckReport& report, const CheckFault& fault) {
  const MotionPoints& m = report.motion;
  if (!fault.hasPoint) {
    return fault.message;
  }
  if (fault.kind == CheckFaultKind::kCount) {
    return fault.message + " (" + std::to_string(report.points) +
           (report.points == 1 ? " point)" : " points)");
  }
  const std::string at = " at " + Readable(fault.time) + ' ' + m.timeUnit + " (reference " +
                         Readable(fault.reference) + ' ' + m.referenceUnit + ")";
  if (fault.kind == CheckFaultKind::kTimeStep) {
    if (fault.point == 0 || !TimeFits(m.timesIU[fault.point])) {
      return "the time" + at + " is beyond the range of whole time units";
    }
    return "a step of " + Units(fault.units) + at + "; the limit is 1 to " +
           std::to_string(kMaxSegmentUnits) + " units";
  }
  if (fault.slope == 0) {
    return "the reference" + at + " is beyond the range of 16.16 values";
  }
  std::string limit;
  AppendFixed5(limit, static_cast<std::int64_t>(kMaxSegmentSlope));
  const double perUnit = fault.slope / 65536.0;
  return "a slope of " + Readable(perUnit) + " IU per unit (" +
         Readable(perUnit / m.referenceToIU * m.timeToIU) + ' ' + m.referenceUnit + '/' +
         m.timeUnit + ") over " + Units(fault.units) + at + "; the limit is " + limit +
         " IU per unit";
}

std::string FaultLine(const CheckReport& report, const CheckFault& fault) {
  std::string head;
  if (fault.hasPoint) {
    head += "point " + std::to_string(fault.point) + ": ";
  }
  head += FaultKindName(fault.kind);
  head += ": ";
  // A refusal of the reading may say on further lines which rule it breaks; each gets the head.
  std::string line = head;
  for (const char c : DescribeFault(report, fault)) {
    line += c;
    if (c == '\n') {
      line += head;
    }
  }
  return line;
}

std::string FirstPointFault(const CheckReport& report) {
  for (const CheckFault& fault : report.faults) {
    if (fault.hasPoint) {
      return FaultLine(report, fault);
    }
  }
  return "";
}

std::string ExplainRefusal(CQX_Setup& setup, const CString& text, std::string_view message) {
  const CheckReport report = CheckMotion(setup, text.View());
  if (!report.faults.empty() && !report.faults.front().hasPoint) {
    return ExplainReading(setup, text, message);
  }
  std::string out(message);
  const std::string line = FirstPointFault(report);
  if (line.empty()) {
    return out;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out + "\r\n" + line + "\r\n";
}

}  // namespace contour::workbench
