// The frame of a record's drive code, found from the generator's own code of its first segment.
#include "codegen/code_frame.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "codegen/segment_text.h"
#include "model/internal_data.h"

namespace contour::codegen {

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

std::string FramedCode(const CodeFrame& frame, const std::vector<SegmentLine>& lines) {
  std::string code;
  code.reserve(frame.head.size() + frame.execute.size() + frame.end.size() +
               lines.size() * kMaxSegmentLineBytes);
  code += frame.head;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    AppendSegmentLine(code, lines[i]);
    if (i == 0) {
      code += frame.execute;
    }
  }
  code += frame.end;
  return code;
}

}  // namespace contour::codegen
