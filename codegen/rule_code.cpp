// Drive code of a record with a chosen segment rule.
#include "codegen/rule_code.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/fixed_text.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "model/segment_walk.h"

namespace contour::codegen {

namespace {

// Appends "  SEG nU, x.xxxxx;" and CR LF, the form in which the generator writes every line.
void AppendLine(std::string& out, const SegmentLine& line) {
  out += "  SEG ";
  char digits[16];
  // Lines of both rules are 1 to 65535 units long.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, line.units).ptr);
  out += "U, ";
  AppendFixed5(out, line.increment);
  out += ";\r\n";
}

}  // namespace

bool FindCodeFrame(const CInternalData& data, CodeFrame& frame) {
  CInternalData head(*data.m_pSetup, *data.m_pMotion);
  head.m_nType = data.m_nType;
  head.m_nStartPoint = data.m_nStartPoint;
  head.m_nExecute = data.m_nExecute;
  head.m_Event = data.m_Event;
  // Only the first two values are copied: a copy of a list of millions would cost more than
  // the code of its first segment.
  const auto firstTwo = [](const CQX_ArrayParameter& from, CQX_ArrayParameter& to) {
    to.Bind(from.GetVariable());
    to.SetUnitOfValues(from.GetSelectedUnitIndex());
    const std::vector<double>& values = from.Values();
    to.Values().assign(
        values.begin(),
        values.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, values.size())));
    to.SetValuesCount(2);
  };
  firstTwo(data.m_Time, head.m_Time);
  firstTwo(data.m_Reference, head.m_Reference);
  const std::string code = head.GenerateCode().Str();
  std::size_t start = 0;
  while (start < code.size() && code.compare(start, 6, "  SEG ") != 0) {
    const std::size_t next = code.find('\n', start);
    start = next == std::string::npos ? code.size() : next + 1;
  }
  const std::size_t lineEnd = code.find('\n', start);
  const std::size_t executeEnd =
      lineEnd == std::string::npos ? lineEnd : code.find('\n', lineEnd + 1);
  const std::size_t lastStart = code.size() < 2 ? 0 : code.rfind('\n', code.size() - 2);
  if (executeEnd == std::string::npos || lastStart == std::string::npos || lastStart < executeEnd) {
    return false;
  }
  frame.head = code.substr(0, start);
  frame.execute = code.substr(lineEnd + 1, executeEnd - lineEnd);
  frame.end = code.substr(lastStart + 1);
  return true;
}

CString GenerateCodeByRule(const CInternalData& data, SegmentRule rule) {
  CodeFrame frame;
  if (rule == SegmentRule::kDefault || !FindCodeFrame(data, frame)) {
    return data.GenerateCode();
  }
  CString code;
  std::string& out = code.Str();
  const int count = data.m_Reference.GetValuesCount();
  out.reserve(frame.head.size() + static_cast<std::size_t>(count) * 48 + 64);
  out += frame.head;
  // As with the default rule, a segment of no length (which the point check refuses) gets no
  // line rather than a division by zero.
  bool first = true;
  WalkSegments(data, [&](std::int64_t units, std::int64_t change) {
    const SegmentLines lines = SplitTwoRate(units, change);
    AppendLine(out, lines.line[0]);
    if (first) {
      out += frame.execute;
      first = false;
    }
    if (lines.count == 2) {
      AppendLine(out, lines.line[1]);
    }
  });
  out += frame.end;
  return code;
}

}  // namespace contour::codegen
