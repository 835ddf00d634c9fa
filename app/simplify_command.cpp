// The simplify command: the fewest points of a motion within a tolerance.
#include "app/simplify_command.h"

#include <cmath>
#include <sstream>

#include "app/command_line.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "codegen/segment_lines.h"
#include "model/fixed_point.h"
#include "workbench/simplify.h"

namespace contour {

namespace {

using contour::CheckMessage;
using contour::PointText;
using contour::ReportError;
using contour::Shortest;
using contour::codegen::SegmentRule;

// Any tolerance from here on keeps as few points as any larger one.
constexpr double kLargestToleranceSteps = 4503599627370496.0;  // 2^52

// Returns a value of the reference's file unit that stands for a number of 16.16 steps.
double StepsInUnit(const CInternalData& data, std::int64_t steps) {
  // One IU is 65536 steps, and the unit's factor says how many IU it holds. With a unit of 0.5 IU,
  // 98304 steps are 1.5 IU, which is 3 in the unit. SimplifyRecord goes the other way when it
  // multiplies by toIU and 65536.
  return static_cast<double>(steps) / 65536.0 / contour::SelectedUnitToIU(data.m_Reference);
}

// Keeps the points at the indices, in order, in both arrays of the record.
void KeepPoints(CInternalData& data, const std::vector<std::size_t>& kept) {
  // The indices count the points of the old arrays, so the new ones are filled apart and moved in
  // only when both are complete. Taking both values at the same k keeps each time with its
  // reference. Every index must lie inside both arrays.
  std::vector<double> times;
  std::vector<double> references;
  times.reserve(kept.size());
  references.reserve(kept.size());
  for (const std::size_t k : kept) {
    times.push_back(data.m_Time.Values()[k]);
    references.push_back(data.m_Reference.Values()[k]);
  }
  data.m_Time.Values() = std::move(times);
  data.m_Reference.Values() = std::move(references);
}

}  // namespace

CLI::App* AddSimplifyCommand(CLI::App& app, CommonOptions& options, SimplifyArguments& arguments) {
  CLI::App* command = contour::AddCommand(
      app, "simplify", "Keep the fewest points whose code stays within a tolerance of every point",
      "contour simplify --tolerance 1 -o fewer.motion measured.motion",
      "  0 simplified and written\n"
      "  1 the motion was refused, or the result could not be written\n"
      "  2 a usage error, or an input or setup that cannot be read");
  contour::AddCommonOptions(*command, options);
  command->remove_option(command->get_option("--module"));
  // The option is kept so that --max-points can name it in excludes.
  CLI::Option* tolerance =
      command
          ->add_option("--tolerance", arguments.m_dTolerance,
                       "The largest distance allowed between the replayed reference and any "
                       "point's reference at its time, in the reference's unit of the file")
          ->type_name("EPS");
  // Because of excludes, CLI11 refuses a command line that gives both options, so SimplifyRecord
  // never has to weigh one against the other.
  command
      ->add_option("--max-points", arguments.m_nMaxPoints,
                   "Find the smallest tolerance, to the reference's precision, that keeps at "
                   "most this many points")
      ->type_name("N")
      ->excludes(tolerance);
  command
      ->add_option("--rule", arguments.m_strRule,
                   "The segment rule whose code is replayed: default or two-rate")
      ->type_name("RULE");
  contour::AddRewriteArguments(*command, arguments.m_strOutput, arguments.m_strMotion);
  return command;
}

int SimplifyRecord(const std::string& name, CInternalData& data, const SimplifyArguments& arguments,
                   std::string& report) {
  // The arguments are checked before the points, so a usage error is reported as one even when the
  // motion is bad too.
  SegmentRule rule = SegmentRule::kDefault;
  if (!contour::codegen::ParseSegmentRule(arguments.m_strRule, rule)) {
    return ReportError(EXIT_USAGE, "--rule " + arguments.m_strRule,
                       "the segment rule is default or two-rate");
  }
  // A count of 0 stands for no count and selects the search by tolerance.
  const bool byCount = arguments.m_nMaxPoints != 0;
  // Without a count, a negative tolerance gets the message that asks for one of the two options.
  // NaN is not caught here, since it compares false with 0; the isfinite test below stops it,
  // together with positive infinity.
  if (!byCount && arguments.m_dTolerance < 0.0) {
    return ReportError(EXIT_USAGE, "",
                       "give --tolerance EPS (0 or more) or --max-points N (2 or more)");
  }
  if (byCount && arguments.m_nMaxPoints < 2) {
    return ReportError(EXIT_USAGE, "--max-points " + std::to_string(arguments.m_nMaxPoints),
                       "a motion keeps at least its first and last points; give 2 or more");
  }
  if (!byCount && !std::isfinite(arguments.m_dTolerance)) {
    return ReportError(EXIT_USAGE, "--tolerance", "the tolerance is not a finite number");
  }
  // The search starts only from points that pass the check; the message points the user to the
  // repair command, which can mend some failures.
  const std::string check = CheckMessage(data);
  if (!check.empty()) {
    return ReportError(EXIT_JOB_FAILED, name,
                       check +
                           "\nthe points must pass the point check first; contour repair "
                           "splits long steps and merges points in one time unit");
  }
  const contour::workbench::FixedTrajectory points = contour::ConvertedPoints(data);
  const contour::workbench::SimplifyOptions search{rule, contour::workbench::SimplifySearch::kAuto};
  const double toIU = contour::SelectedUnitToIU(data.m_Reference);
  contour::workbench::Simplification result;
  if (byCount) {
    result = contour::workbench::SimplifyToCount(points,
                                                 static_cast<std::size_t>(arguments.m_nMaxPoints),
                                                 contour::ReferencePrecision(data), search);
  } else {
    // The tolerance in 16.16 steps, rounded down so that the bound is never looser than asked.
    const double steps = std::floor(arguments.m_dTolerance * toIU * 65536.0);
    // With a tolerance of 0.1 in a unit of 2 IU, 0.1 * 2 * 65536 is 13107.2, so 13107 steps are
    // allowed. The cap comes before the conversion because turning a double too large for 64 bits
    // into an integer is undefined.
    const std::int64_t tolerance = steps >= kLargestToleranceSteps
                                       ? static_cast<std::int64_t>(kLargestToleranceSteps)
                                       : static_cast<std::int64_t>(std::max(steps, 0.0));
    result = contour::workbench::SimplifyWithin(points, tolerance, search);
  }
  if (!result.ok()) {
    return ReportError(EXIT_JOB_FAILED, name, result.error);
  }
  // Counts the lines for the whole motion by handing over every index from 0 up. The same function
  // and rule count the kept points next, so the two numbers in the report can be compared.
  const std::int64_t before = contour::workbench::CountSegmentLines(
      points,
      [&] {
        std::vector<std::size_t> all(points.times.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
          all[k] = k;
        }
        return all;
      }(),
      rule);
  const std::int64_t after = contour::workbench::CountSegmentLines(points, result.kept, rule);
  // The deviation's index counts the points of the full motion, so its text must be made before
  // KeepPoints shortens the record.
  const std::string deviationPoint = PointText(data, result.deviationPoint);
  KeepPoints(data, result.kept);
  const std::string unit = data.m_Reference.GetSelectedUnit().Str();
  std::ostringstream lines;
  // The record is already shortened here, but points still holds the full motion, so its size is
  // the count before.
  lines << result.kept.size() << " of " << points.times.size() << " points kept"
        << (result.fewest ? ", the fewest possible" : ", by the greedy search") << '\n'
        << "SEG lines: " << before << " before, " << after << " after, "
        << (rule == SegmentRule::kTwoRate ? "two-rate" : "default") << " rule\n"
        << "largest deviation " << Shortest(StepsInUnit(data, result.largestDeviation)) << ' '
        << unit << " at " << deviationPoint << "\n";
  if (byCount) {
    // The tolerance as a value of the file's unit that reads back to at least the same steps.
    double shown = StepsInUnit(data, result.tolerance);
    // Dividing steps into the unit can round to a double slightly too small. If 3 steps came back
    // as 2.9999999, floor would give 2, and passing the shown value to --tolerance would ask for a
    // tighter bound than the one found. Each nudge moves to the next larger double, four times at
    // most.
    for (int nudge = 0;
         nudge < 4 && std::floor(shown * toIU * 65536.0) < static_cast<double>(result.tolerance);
         ++nudge) {
      shown = std::nextafter(shown, INFINITY);
    }
    lines << "smallest tolerance for at most " << arguments.m_nMaxPoints
          << " points: " << Shortest(shown) << ' ' << unit << '\n';
  }
  // Added only at the end, so a failure on the way leaves the caller's report as it was.
  report += lines.str();
  return EXIT_DONE;
}

int RunSimplify(const CommonOptions& options, const SimplifyArguments& arguments) {
  return contour::RewriteMotion(
      options.m_strSetup, arguments.m_strMotion, arguments.m_strOutput,
      [&](const std::string& name, CInternalData& data, std::string& report) {
        // The lambda supplies the arguments that RecordChange has no place for. It may hold them
        // by reference because RewriteMotion calls it before returning.
        return SimplifyRecord(name, data, arguments, report);
      });
}

}  // namespace contour
