// The code of a record by a segment rule.
#include "workbench/record_code.h"

#include "codegen/rule_code.h"
#include "framework/cstring.h"

namespace contour::workbench {

std::string TranslateRecord(const CInternalData& data, codegen::SegmentRule rule, int& index,
                            std::string& code) {
  if (rule == codegen::SegmentRule::kDefault) {
    CString text;
    std::string message = data.CheckAndGenerateCode(index, text).Str();
    code = std::move(text.Str());
    return message;
  }
  std::string message = data.CheckPoints(index).Str();
  if (message.empty()) {
    code = std::move(codegen::GenerateCodeByRule(data, rule).Str());
  }
  return message;
}

}  // namespace contour::workbench
