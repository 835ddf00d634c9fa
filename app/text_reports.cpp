// The host program's reports as lines of text.
#include "app/text_reports.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "framework/fixed_text.h"
#include "host/setup.h"
#include "workbench/fault_text.h"
#include "workbench/record_points.h"

namespace contour::app {

namespace {

using workbench::Readable;
using workbench::Shortest;

// The most misses that the text of a verification lists.
constexpr std::size_t kMissesListed = 20;

std::string Fixed(std::int64_t value) {
  std::string text;
  AppendFixed5(text, value);
  return text;
}

// Puts a one-character delimiter in quotes, so that "," and ";" read in a sentence.
std::string Quoted(const std::string& name) {
  return name.size() == 1 ? "'" + name + "'" : name;
}

}  // namespace

std::string SetupTypeName(tagVarType type) {
  switch (type) {
    case VT_INT16:
      return "signed 16-bit";
    case VT_UINT16:
      return "unsigned 16-bit";
    case VT_INT32:
      return "signed 32-bit";
    case VT_UINT32:
      return "unsigned 32-bit";
    case VT_FLOAT:
      return "float";
    case VT_DOUBLE:
      return "double";
    case VT_FIXED:
      return "16.16 fixed point";
    case VT_NONE:
      break;
  }
  return "none";
}

std::string PlainNumber(double value) {
  char buffer[512];
  const double magnitude = std::fabs(value);
  const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
  const auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

namespace {

// Names every k-th point: "every point", "every 2nd point", "every 11th point".
std::string EveryPoint(std::size_t k) {
  if (k == 1) {
    return "every point";
  }
  const std::size_t tens = k % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    suffix = k % 10 == 1 ? "st" : k % 10 == 2 ? "nd" : k % 10 == 3 ? "rd" : "th";
  }
  return "every " + std::to_string(k) + suffix + " point";
}

}  // namespace

std::string InfoText(const ModuleIdentity& identity) {
  std::string text;
  text += "class: " + identity.className + "\n";
  text += "name: " + identity.name + "\n";
  text += "order: " + std::to_string(identity.order) + "\n";
  text += "enabled: " + std::to_string(identity.enabled) + "\n";
  text += "version: " + identity.version + "\n";
  return text;
}

std::string SetupText(const std::string& name, const CQX_Setup& setup) {
  const CQX_Scaling& scaling = setup.GetScaling();
  std::string out = "setup: " + name + (CQX_Setup::NamesFile(name) ? "" : " (built-in)") + "\n";
  out += std::string("motion controller: ") + (setup.IsMotionController() ? "yes" : "no") + "\n";
  out += "options:";
  for (const auto& [option, value] : setup.GetOptions()) {
    out += " " + option + "=" + std::to_string(value);
  }
  out += "\nscaling: sampling period " + PlainNumber(scaling.m_dSamplingPeriod) + " s, " +
         PlainNumber(scaling.m_dEncoderCounts) + " encoder counts per revolution, " +
         PlainNumber(scaling.m_dCurrentPerIU) + " A per current unit, " +
         PlainNumber(scaling.m_dVoltagePerIU) + " V per voltage unit\n";
  out += "variables:\n";
  for (const CQX_Variable& variable : setup.GetVariables()) {
    out += "  " + variable.GetName() + ": " + SetupTypeName(variable.GetType()) + ", " +
           PlainNumber(variable.GetMinIU()) + " to " + PlainNumber(variable.GetMaxIU()) +
           " IU; units";
    const auto& units = variable.GetUnits();
    for (std::size_t i = 0; i < units.size(); ++i) {
      out += (i == 0 ? " " : ", ") + units[i].m_strName;
      if (units[i].m_strName != "IU") {
        out += " = " + PlainNumber(units[i].m_dToIU) + " IU";
      }
      if (static_cast<int>(i) == variable.GetDefaultUnitIndex()) {
        out += " (default)";
      }
    }
    out += "\n";
  }
  return out;
}

std::string CheckText(const std::string& name, const workbench::CheckReport& report,
                      bool faultsOnly) {
  const workbench::MotionPoints& m = report.motion;
  std::ostringstream text;
  for (const workbench::CheckFault& fault : report.faults) {
    text << name << ": ";
    for (const char c : workbench::FaultLine(report, fault)) {
      if (c == '\n') {
        text << '\n' << name << ": ";
      } else {
        text << c;
      }
    }
    text << '\n';
  }
  if (faultsOnly) {
    return text.str();
  }
  for (const workbench::CheckWarning& warning : report.warnings) {
    const std::string& unit = warning.isTime ? m.timeUnit : m.referenceUnit;
    text << name << ": point " << warning.point
         << ": warning: " << (warning.isTime ? "time " : "reference ") << Readable(warning.given)
         << ' ' << unit << " is used as " << Readable(warning.used) << ' ' << unit << '\n';
  }
  text << name << ": " << report.points << " points, " << report.faults.size()
       << (report.faults.size() == 1 ? " fault, " : " faults, ") << report.warnings.size()
       << (report.warnings.size() == 1 ? " warning\n" : " warnings\n");
  return text.str();
}

std::string VerifyText(const VerifyNames& names, const workbench::VerifyReport& r) {
  const std::string perTime = r.referenceUnit + "/" + r.timeUnit;
  const std::string perTime2 = perTime + "^2";
  // Within a tolerance a point counts when the replay is that close to it; the last one is
  // always compared exactly.
  const bool within = r.toleranceFixed > 0;
  const std::string tolerance = Readable(r.tolerance) + ' ' + r.referenceUnit;
  std::ostringstream out;
  out << "motion: " << names.motion << " (" << r.type << ", " << r.timeUnit << ", "
      << r.referenceUnit << ")\n"
      << "code: " << names.code << '\n';
  if (within) {
    out << "points within " << tolerance << ": " << r.reached << " of " << r.points
        << ", the last exactly\n";
  } else {
    out << "points reached: " << r.reached << " of " << r.points << '\n';
  }
  out << "SEG lines: " << r.segments << '\n'
      << "duration: " << r.duration << " units (" << Readable(r.durationInUnit) << ' ' << r.timeUnit
      << ")\n"
      << (r.position ? "peak speed: " : "peak slope: ") << Fixed(r.peakSpeed.fixed)
      << " IU per unit at unit " << r.peakSpeed.atUnit << " (" << Readable(r.peakSpeed.time) << ' '
      << r.timeUnit << "): " << Readable(r.peakSpeed.value) << ' ' << perTime << '\n'
      << (r.position ? "peak acceleration: " : "peak change of slope: ")
      << Fixed(r.peakAcceleration.fixed) << " IU per unit per unit at unit "
      << r.peakAcceleration.atUnit << " (" << Readable(r.peakAcceleration.time) << ' ' << r.timeUnit
      << "): " << Readable(r.peakAcceleration.value) << ' ' << perTime2 << '\n';
  for (std::size_t i = 0; i < r.missed.size() && i < kMissesListed; ++i) {
    const workbench::MissReport& miss = r.missed[i];
    out << "missed: point " << miss.point << " at " << Readable(miss.time) << ' ' << r.timeUnit
        << ": wanted " << Readable(miss.want) << ' ' << r.referenceUnit << ", replayed "
        << Readable(miss.got) << ' ' << r.referenceUnit;
    if (within) {
      out << ", " << Readable(miss.deviation) << ' ' << r.referenceUnit << " off";
    }
    out << '\n';
  }
  if (r.missed.size() > kMissesListed) {
    out << "missed: " << r.missed.size() - kMissesListed << " more points\n";
  }
  for (const std::string& fault : r.faults) {
    out << "fault: " << fault << '\n';
  }
  if (r.ok) {
    out << (within ? "verified: every point is within " + tolerance + ", the last exactly\n"
                   : "verified: every point is reached exactly\n");
  }
  return out.str();
}

std::string CompareText(const CompareNames& names, const workbench::CompareReport& r) {
  const std::string& unit = r.referenceUnit;
  const auto peak = [&r, &unit](const workbench::ErrorPeak& at) {
    return Readable(at.value) + ' ' + unit + " at " + Readable(at.time) + ' ' + r.timeUnit;
  };
  std::ostringstream out;
  out << "motion: " << names.motion << '\n'
      << "code: " << names.code << '\n'
      << "trace: " << names.trace << " (" << Plural(r.samples, "sample", "samples") << ", "
      << r.timeUnit << ", " << unit << ")\n"
      << "lag: " << r.shifted.lag << " units (" << Readable(r.shifted.lagInUnit) << ' '
      << r.timeUnit << ")" << (r.searched ? ", the least RMS error in -1000..1000" : ", as given")
      << (r.shifted.lag > 0   ? " (the trace follows the command)"
          : r.shifted.lag < 0 ? " (the trace leads the command)"
                              : "")
      << '\n'
      << "max error: " << peak(r.shifted.max) << '\n'
      << "RMS error: " << Readable(r.shifted.rms) << ' ' << unit << '\n'
      << "at lag 0: max error " << peak(r.raw.max) << ", RMS error " << Readable(r.raw.rms) << ' '
      << unit << '\n';
  return out.str();
}

std::string BreakpointsCsv(const std::vector<workbench::BreakpointRow>& rows) {
  std::string text = "time,reference,increment\n";
  for (const workbench::BreakpointRow& row : rows) {
    AppendShortest(text, row.time);
    text += ',';
    AppendShortest(text, row.reference);
    text += ',';
    AppendShortest(text, row.increment);
    text += '\n';
  }
  return text;
}

std::string SimplifyText(const workbench::SimplifyReport& report, std::size_t maxPoints) {
  std::ostringstream lines;
  if (report.limited) {
    lines << report.kept << " points placed for " << report.total << " points within the limits"
          << (report.fewest ? ", the fewest possible" : "");
    if (report.evenly) {
      lines << ": " << EveryPoint(report.evenlyEvery)
            << ", the best evenly spaced choice, which the search does not beat";
    } else if (report.evenlyEvery > 0) {
      lines << "; the best evenly spaced choice within them, " << EveryPoint(report.evenlyEvery)
            << ", has " << report.evenlySegments << " segments";
    } else {
      lines << "; no evenly spaced choice holds them";
    }
    lines << '\n';
    if (report.unlimitedPoints > 0) {
      lines << "the tolerance alone takes " << report.unlimitedPoints << " points\n";
    }
  } else if (report.free) {
    lines << report.kept << " points placed for " << report.total << " points"
          << (report.fewest ? ", the fewest possible"
                            : ", by the search from each layer's last gates")
          << '\n';
  } else {
    lines << report.kept << " of " << report.total << " points kept"
          << (report.fewest ? ", the fewest possible" : ", by the greedy search") << '\n';
  }
  lines << "SEG lines: " << report.linesBefore << " before, " << report.linesAfter << " after, "
        << (report.rule == codegen::SegmentRule::kTwoRate ? "two-rate" : "default") << " rule\n"
        << "largest deviation " << Shortest(report.largestDeviation) << ' ' << report.unit << " at "
        << report.deviationPoint << "\n";
  if (report.limited) {
    const auto unit = [&report](workbench::LimitKind kind) {
      const int order = workbench::LimitOrder(kind, report.type);
      std::string text = report.unit;
      if (order > 0) {
        text += "/s";
      }
      if (order > 1) {
        text += '^';
        text += std::to_string(order);
      }
      return text;
    };
    lines << "largest on the points: speed " << Readable(report.peakSpeed) << ' '
          << unit(workbench::LimitKind::kSpeed) << ", acceleration "
          << Readable(report.peakAcceleration) << ' ' << unit(workbench::LimitKind::kAcceleration)
          << ", jerk " << Readable(report.peakJerk) << ' ' << unit(workbench::LimitKind::kJerk)
          << '\n';
  }
  if (report.smallestTolerance) {
    lines << "smallest tolerance for at most " << maxPoints
          << " points: " << Shortest(*report.smallestTolerance) << ' ' << report.unit << '\n';
  }
  return lines.str();
}

std::string MoveText(const workbench::MoveReport& r) {
  const auto inTime = [&r](double units) {
    return Readable(units * r.unitInTime) + ' ' + r.timeUnit;
  };
  const double over = (static_cast<double>(r.duration) / r.optimum - 1) * 100;
  std::ostringstream lines;
  lines << Plural(r.points, "point", "points") << ", " << r.duration << " units ("
        << inTime(static_cast<double>(r.duration)) << ")";
  if (r.optimum > 0) {
    lines << ", " << Readable(std::round(over * 100) / 100)
          << " % over the continuous optimum within the limits, " << Readable(r.optimum)
          << " units (at most " << Readable(r.bound) << ")";
  }
  lines << '\n'
        << "the code's reference within " << Readable(r.deviation) << ' ' << r.referenceUnit
        << " of the time-optimal profile over " << r.duration << " units (tolerance "
        << Readable(r.tolerance) << ' ' << r.referenceUnit
        << (r.widened ? ", the default widened for the limits" : "") << ")\n";
  return lines.str();
}

std::string LimitFaultText(const workbench::MotionPoints& points,
                           const workbench::LimitFault& fault) {
  const int order = workbench::LimitOrder(fault.kind, points.type);
  // Built by appending: a literal + a temporary string draws a false -Wrestrict from GCC 12 in
  // Release builds.
  std::string unit = points.referenceUnit;
  if (order > 0) {
    unit += "/s";
  }
  if (order > 1) {
    unit += '^';
    unit += std::to_string(order);
  }
  std::string text = "point ";
  text += std::to_string(fault.point);
  text += " at " + Readable(fault.time) + ' ' + points.timeUnit + ": ";
  text += workbench::LimitKindName(fault.kind);
  text += ' ' + Readable(fault.value) + ' ' + unit + " is over the limit " + Readable(fault.limit) +
          ' ' + unit;
  return text;
}

std::string CompressText(const workbench::CompressReport& r, std::int64_t maxLines) {
  std::ostringstream lines;
  const std::string within = Shortest(r.tolerance) + ' ' + r.unit;
  lines << r.lines << " SEG lines";
  if (maxLines > 0) {
    lines << " for at most " << maxLines;
  }
  lines << " (translate writes " << r.translateLines << "), within " << within << '\n';
  if (r.deviationBound) {
    lines << "no " << maxLines << " SEG lines stay within less than " << Shortest(*r.deviationBound)
          << ' ' << r.unit << '\n';
  }
  lines << "no code within " << within << " has fewer than " << r.lowerBound << " SEG lines\n"
        << "largest deviation " << Shortest(r.maxDeviation) << ' ' << r.unit << " at "
        << r.deviationPointText << '\n'
        << r.bytes << " bytes of code for " << r.points << " points\n";
  return lines.str();
}

std::string ImportSummary(const workbench::ImportResult& result) {
  const char* const fromHeader = " from the header";
  std::ostringstream summary;
  summary << Plural(result.points, "point", "points") << " written (" << result.timeUnit
          << (result.timeUnitFromHeader ? fromHeader : "") << ", " << result.referenceUnit
          << (result.referenceUnitFromHeader ? fromHeader : "") << ") from "
          << Plural(result.linesRead, "line", "lines") << " read, delimiter "
          << Quoted(DelimiterName(result.dialect.delimiter))
          << (result.dialect.decimalComma ? ", a comma read as the decimal mark" : "") << "; "
          << Plural(result.headerLines, "header line", "header lines")
          << (result.indexColumn != 0 ? ", " : " and ")
          << Plural(result.skipped, "bad line", "bad lines");
  if (result.indexColumn != 0) {
    summary << " and the row index in column " << result.indexColumn;
  }
  summary << " skipped; rounding changed times by at most " << Readable(result.largestTimeChange)
          << ' ' << result.timeUnit << " and references by at most "
          << Readable(result.largestReferenceChange) << ' ' << result.referenceUnit;
  return summary.str();
}

}  // namespace contour::app
