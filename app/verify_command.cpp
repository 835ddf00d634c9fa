// The verify command: replays drive code as the drive executes it and proves that every point of
// the motion is reached exactly.
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/motion_record.h"
#include "app/report.h"
#include "app/rule_translate.h"
#include "app/workbench_commands.h"
#include "app/workbench_io.h"
#include "framework/atomic_file.h"
#include "framework/fixed_text.h"
#include "host/setup.h"
#include "workbench/motion_points.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace contour::app {

namespace {

// The most misses that the text report lists; the JSON report lists all.
constexpr std::size_t kMissesListed = 20;

// The size of the pieces in which a code file is read: small enough to stay in the processor's
// cache while it is replayed.
constexpr std::size_t kCodePieceBytes = std::size_t{256} << 10;

// CLI11 fills these fields while it parses, through the references that AddVerifyCommand hands
// out, and RunVerify reads them afterwards. An empty codePath means that no code was given, so the
// code made for the motion is replayed; an empty csvPath means that no breakpoint file is wanted.
struct VerifyOptions {
  std::string setup = "default";
  bool json = false;
  std::string csvPath;
  std::string motionPath;
  std::string codePath;
  std::string rule = "default";
};

// The order of the names is the numbering of the motion types, so a new type must go in at its own
// index and the bound of 4 must grow with it. A number outside the table gives "unknown" rather
// than a read past its end.
const char* TypeName(int type) {
  static const char* const kNames[] = {"Position", "Speed", "Torque", "Voltage"};
  return type >= 0 && type < 4 ? kNames[type] : "unknown";
}

std::string Fixed(std::int64_t value) {
  std::string text;
  AppendFixed5(text, value);
  return text;
}

// The commanded profile in the motion's units: a 16.16 increment per time unit, or its change
// per time unit, as the reference unit per time unit (or per time unit squared).
double PerTime(const workbench::MotionPoints& m, std::int64_t value, int power) {
  // An increment goes through the same conversion as a reference, which is right only while that
  // conversion is a plain scale without an offset. Each pass of the loop then turns one "per
  // internal time unit" into "per motion time unit": with timeToIU at 1000, a converted 0.5
  // becomes 500 for power 1 and 500000 for power 2.
  double result = m.ReferenceInUnit(value);
  for (int i = 0; i < power; ++i) {
    result *= m.timeToIU;
  }
  return result;
}

nlohmann::ordered_json PeakJson(const workbench::MotionPoints& m, const workbench::Peak& peak,
                                int power, const std::string& unit) {
  // The same peak is given raw, in internal units and in the motion's units. The raw value has 16
  // fraction bits, so 98304 gives an "iu" of 1.5. "at_unit" counts from the motion's first point,
  // while "time" adds that point's own time to give the motion's time.
  return {{"fixed", peak.value},
          {"iu", static_cast<double>(peak.value) / 65536.0},
          {"value", PerTime(m, peak.value, power)},
          {"unit", unit},
          {"at_unit", peak.time},
          {"time", m.TimeInUnit(peak.time + m.unitTimes.front())}};
}

// Writes the replayed trajectory's breakpoints, one row where each SEG line starts and one at
// the end, in the motion's units.
std::string BreakpointsCsv(const workbench::MotionPoints& m, const workbench::Replay& replay) {
  // Breakpoint times count from the start of the replay, so the first point's time is added before
  // the conversion: with a first point at 100, a breakpoint at 50 is written as the time of unit
  // 150. The increment is a slope and so takes PerTime with power 1.
  std::string text = "time,reference,increment\n";
  for (const workbench::Breakpoint& point : replay.breakpoints) {
    text += Number(m.TimeInUnit(point.time + m.unitTimes.front()));
    text += ',';
    text += Number(m.ReferenceInUnit(point.reference));
    text += ',';
    text += Number(PerTime(m, point.increment, 1));
    text += '\n';
  }
  return text;
}

// Works in a fixed order: refuse bad arguments, load the motion, replay the code, print the
// report, write the breakpoint file, and only then turn the verdict into the exit code. A motion
// that misses points therefore still gets its full report and its breakpoints.
int RunVerify(const VerifyOptions& o) {
  // Standard input can be read to its end only once, so the second reader would find nothing.
  if (o.motionPath == "-" && o.codePath == "-") {
    return contour::ReportError(EXIT_USAGE, "",
                                "the motion and the code cannot both be standard input");
  }
  // Both inputs are checked before either is read or anything is written, so that the breakpoints
  // cannot replace the motion or the code they come from.
  for (const std::string& input : {o.motionPath, o.codePath}) {
    if (input.empty()) {
      continue;
    }
    if (const int code =
            contour::RefuseOutputOntoInput(EXIT_JOB_FAILED, input, o.csvPath, "the breakpoints");
        code != EXIT_DONE) {
      return code;
    }
  }
  CQX_Setup setup = CQX_Setup::Load(o.setup);
  const std::string motionName = o.motionPath;
  std::string text;
  std::string error = ReadTextInput(o.motionPath, text);
  if (!error.empty()) {
    return contour::ReportError(EXIT_USAGE, motionName, error);
  }
  const bool given = !o.codePath.empty();
  codegen::SegmentRule rule = codegen::SegmentRule::kDefault;
  // The rule is parsed even when code is given, so a misspelt --rule is refused in both cases.
  if (!codegen::ParseSegmentRule(o.rule, rule)) {
    return contour::ReportError(EXIT_USAGE, "--rule " + o.rule,
                                "the segment rule is default or two-rate");
  }
  // Given code is replayed against the points whether or not they pass the point check, so the
  // check runs only for the code made here.
  const workbench::LoadedMotion loaded =
      workbench::LoadMotion(setup, std::move(text), !given, false, rule, !given);
  // A motion that cannot be read stops the run even when code is given, because its points are
  // what the replay is compared with. A failed point check stops it only when the code is made
  // here.
  if (!loaded.readError.empty()) {
    return contour::ReportError(EXIT_JOB_FAILED, motionName, loaded.readError);
  }
  std::string codeName = o.rule == "default" ? "the code translate makes"
                                             : "the code translate --rule " + o.rule + " makes";
  if (given) {
    codeName = o.codePath;
  } else if (!loaded.checkError.empty()) {
    return contour::ReportError(EXIT_JOB_FAILED, motionName,
                                "translate refuses the motion at point " +
                                    std::to_string(loaded.checkIndex) + ": " + loaded.checkError);
  }
  const workbench::MotionPoints& m = loaded.points;
  std::ostringstream out;
  // The points are compared as the replay reads the code; the breakpoints are kept only for the
  // breakpoint file.
  const bool keepBreakpoints = !o.csvPath.empty();
  workbench::VerifiedCode verified;
  if (!given) {
    // The code made here is replayed where it lies, not copied.
    verified = workbench::VerifyCode(m, loaded.code, keepBreakpoints);
  } else if (o.codePath == "-") {
    // This text ends with the branch while verified lives on, so the result must not refer back
    // into it.
    std::string givenCode;
    error = ReadTextInput(o.codePath, givenCode);
    if (!error.empty()) {
      return contour::ReportError(EXIT_USAGE, codeName, error);
    }
    verified = workbench::VerifyCode(m, givenCode, keepBreakpoints);
  } else {
    // A code file is replayed as it is read, a piece at a time into the same room, so that the
    // code is never held whole; a file that cannot be read is refused with the words of the
    // whole-file reading, before anything is reported.
    const workbench::CodeSource read = [&o](const std::function<void(std::string_view)>& onPiece) {
      return ReadFileInPieces(o.codePath, kCodePieceBytes, onPiece);
    };
    // A failed read comes back through error, which is still empty here because a failed motion
    // read has already returned. A fault in the code itself is not reported there but in the
    // replay's result, and it leads to a different exit code.
    verified = workbench::VerifyCodeInPieces(m, read, keepBreakpoints, error);
    if (!error.empty()) {
      return contour::ReportError(EXIT_USAGE, codeName, error);
    }
  }
  const workbench::ReplayResult& replayed = verified.replayed;
  // Code that the replay refuses has no verdict on its points, so the JSON object carries the line
  // and the message instead of the usual fields. The error is also reported in the ordinary way,
  // with or without --json.
  if (!replayed.ok()) {
    if (o.json) {
      const nlohmann::ordered_json report = {
          {"ok", false},
          {"points", m.unitTimes.size()},
          {"error", {{"line", replayed.line}, {"message", replayed.error}}}};
      out << report.dump(2) << '\n';
      error = WriteTextOutput("-", out.str());
      if (!error.empty()) {
        return contour::ReportError(EXIT_JOB_FAILED, "", error);
      }
    }
    // The place reads as a file name and a line, such as "move.code:12". Code made here has no
    // file, so its line is shown as "move.motion (its code):12".
    return contour::ReportError(
        EXIT_JOB_FAILED,
        (given ? o.codePath : o.motionPath + " (its code)") + ":" + std::to_string(replayed.line),
        replayed.error);
  }
  const workbench::Replay& replay = replayed.replay;
  const workbench::Verification& v = verified.verification;
  // Misses and peaks are timed from the motion's first point; adding start gives the motion's own
  // time. With start at 500, a miss at unit 20 is shown as the time of unit 520.
  const std::int64_t start = m.unitTimes.empty() ? 0 : m.unitTimes.front();
  const bool position = m.type == 0;
  const std::string perTime = m.referenceUnit + "/" + m.timeUnit;
  const std::string perTime2 = perTime + "^2";

  if (o.json) {
    // Made an array explicitly, since a default JSON value is null and a run without misses would
    // then print null instead of an empty list.
    nlohmann::ordered_json missed = nlohmann::ordered_json::array();
    for (const workbench::Miss& miss : v.missed) {
      missed.push_back({{"point", miss.point},
                        {"time", m.TimeInUnit(miss.time + start)},
                        {"want", m.ReferenceInUnit(miss.want)},
                        {"got", m.ReferenceInUnit(miss.got)},
                        {"at_unit", miss.time},
                        {"want_fixed", miss.want},
                        {"got_fixed", miss.got}});
    }
    const nlohmann::ordered_json report = {
        {"ok", v.ok()},
        {"motion", motionName},
        {"code", codeName},
        {"type", TypeName(m.type)},
        {"points", v.points},
        {"reached", v.reached},
        {"missed", missed},
        {"faults", v.faults},
        {"segments", replay.segments},
        {"duration", replay.duration},
        {"time_unit", m.timeUnit},
        {"reference_unit", m.referenceUnit},
        {"peak_speed", PeakJson(m, v.peakIncrement, 1, perTime)},
        {"peak_acceleration", PeakJson(m, v.peakChange, 2, perTime2)}};
    out << report.dump(2) << '\n';
  } else {
    // The duration is a length and is converted as it is, whereas the times of the peaks are
    // moments and need start added first. Only a position motion has a speed and an acceleration;
    // the other types speak of slope and change of slope.
    out << "motion: " << motionName << " (" << TypeName(m.type) << ", " << m.timeUnit << ", "
        << m.referenceUnit << ")\n"
        << "code: " << codeName << '\n'
        << "points reached: " << v.reached << " of " << v.points << '\n'
        << "SEG lines: " << replay.segments << '\n'
        << "duration: " << replay.duration << " units (" << Readable(m.TimeInUnit(replay.duration))
        << ' ' << m.timeUnit << ")\n"
        << (position ? "peak speed: " : "peak slope: ") << Fixed(v.peakIncrement.value)
        << " IU per unit at unit " << v.peakIncrement.time << " ("
        << Readable(m.TimeInUnit(v.peakIncrement.time + start)) << ' ' << m.timeUnit
        << "): " << Readable(PerTime(m, v.peakIncrement.value, 1)) << ' ' << perTime << '\n'
        << (position ? "peak acceleration: " : "peak change of slope: ")
        << Fixed(v.peakChange.value) << " IU per unit per unit at unit " << v.peakChange.time
        << " (" << Readable(m.TimeInUnit(v.peakChange.time + start)) << ' ' << m.timeUnit
        << "): " << Readable(PerTime(m, v.peakChange.value, 2)) << ' ' << perTime2 << '\n';
    // With 27 misses, the first 20 get a line each and the line after the loop counts the other 7.
    for (std::size_t i = 0; i < v.missed.size() && i < kMissesListed; ++i) {
      const workbench::Miss& miss = v.missed[i];
      out << "missed: point " << miss.point << " at " << Readable(m.TimeInUnit(miss.time + start))
          << ' ' << m.timeUnit << ": wanted " << Readable(m.ReferenceInUnit(miss.want)) << ' '
          << m.referenceUnit << ", replayed " << Readable(m.ReferenceInUnit(miss.got)) << ' '
          << m.referenceUnit << '\n';
    }
    if (v.missed.size() > kMissesListed) {
      out << "missed: " << v.missed.size() - kMissesListed << " more points\n";
    }
    for (const std::string& fault : v.faults) {
      out << "fault: " << fault << '\n';
    }
    if (v.ok()) {
      out << "verified: every point is reached exactly\n";
    }
  }
  error = WriteTextOutput("-", out.str());
  if (!error.empty()) {
    return contour::ReportError(EXIT_JOB_FAILED, "", error);
  }
  // With --csv - the breakpoints follow the report on standard output, because the report has been
  // written by now.
  if (!o.csvPath.empty()) {
    error = WriteTextOutput(o.csvPath, BreakpointsCsv(m, replay));
    if (!error.empty()) {
      return contour::ReportError(EXIT_JOB_FAILED, o.csvPath, error);
    }
  }
  // With 12 points of which 10 were reached, the message says "2 of 12 points missed". Only the
  // first fault is added to it, as the report has listed them all.
  if (!v.ok()) {
    return contour::ReportError(EXIT_JOB_FAILED, given ? o.codePath : o.motionPath,
                                std::to_string(v.points - v.reached) + " of " +
                                    std::to_string(v.points) + " points missed" +
                                    (v.faults.empty() ? "" : ", " + v.faults.front()));
  }
  return EXIT_DONE;
}

}  // namespace

void AddVerifyCommand(CLI::App& program, CommandRun& run) {
  // The options are bound by reference but parsed after this function has returned, so they live
  // on the heap. The callback and the function it stores in run each hold a share, which keeps
  // them alive until RunVerify has read them.
  auto options = std::make_shared<VerifyOptions>();
  CLI::App* command = contour::AddCommand(
      program, "verify", "Replay drive code as the drive runs it and prove every point is reached",
      "contour verify --csv replayed.csv move.motion move.code",
      "  0 every point is reached exactly and the code is well formed\n"
      "  1 a point is missed, the code is refused, or the motion cannot be translated\n"
      "  2 a usage error, or an input or setup that cannot be read");
  AddSetupOption(*command, options->setup);
  command->add_flag("--json", options->json, "Print one JSON object instead of lines of text");
  command
      ->add_option("--csv", options->csvPath,
                   "Also write the replayed breakpoints (time,reference,increment) to this file; "
                   "- for standard output")
      ->type_name("OUT");
  AddRuleOption(*command, options->rule);
  contour::AddArgument(*command, "MOTION", options->motionPath,
                       "The motion's parameter text; - for standard input")
      ->required();
  // Not marked as required, unlike MOTION: leaving it out keeps codePath empty, which is how
  // RunVerify knows to make the code itself.
  contour::AddArgument(*command, "CODE", options->codePath,
                       "Drive code to replay; - for standard input (default: the code translate "
                       "makes for MOTION)");
  // Parsing only stores the work in run; the caller starts it later and gets the exit code from
  // it. Since run is captured by reference, it must outlive the parsing.
  command->callback([options, &run] { run = [options] { return RunVerify(*options); }; });
}

}  // namespace contour::app
