// Translation with a chosen segment rule, in the host program itself.
#include "app/rule_translate.h"

#include "app/motion_record.h"
#include "app/report.h"
#include "codegen/rule_code.h"

namespace contour {

// Makes drive code from a motion inside the program, with a segment rule chosen by name. The
// option only stores the name; RunTranslateByRule turns it into a rule before it touches a file,
// then refuses an output that is the input, reads the record and checks its points. Code is
// generated and written only after all of these have passed.
void AddRuleOption(CLI::App& command, std::string& rule) {
  command
      .add_option("--rule", rule,
                  "The segment rule: default, or two-rate (never reverses inside a segment)")
      ->type_name("RULE");
}

int RunTranslateByRule(const CommonOptions& options, const std::string& rule,
                       const std::string& inputPath, const std::string& outputPath) {
  contour::codegen::SegmentRule chosen = contour::codegen::SegmentRule::kDefault;
  if (!contour::codegen::ParseSegmentRule(rule, chosen)) {
    return contour::ReportError(EXIT_USAGE, "--rule " + rule,
                                "the segment rule is default or two-rate");
  }
  // This refusal exits with EXIT_JOB_FAILED, while RewriteMotion gives EXIT_USAGE for the same
  // clash.
  if (const int code =
          contour::RefuseOutputOntoInput(EXIT_JOB_FAILED, inputPath, outputPath, "the code");
      code != EXIT_DONE) {
    return code;
  }
  contour::MotionRecord record(options.m_strSetup);
  if (const int code = contour::ReadMotionRecord(inputPath, record); code != EXIT_DONE) {
    return code;
  }
  int index = 0;
  // An empty message means that the points passed.
  const CString message = record.data.CheckPoints(index);
  if (!message.IsEmpty()) {
    return contour::ReportError(EXIT_JOB_FAILED, inputPath, message.View());
  }
  return contour::WriteOutput(outputPath,
                              contour::codegen::GenerateCodeByRule(record.data, chosen).Str());
}

}  // namespace contour
