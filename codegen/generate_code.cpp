// The code generator: drive code of a contouring record, line by line in the drive's layout.
#include <algorithm>
#include <cstring>
#include <string>

#include "codegen/segment_rule.h"
#include "codegen/segment_text.h"
#include "framework/large_buffer.h"
#include "model/fixed_point.h"
#include "model/internal_data.h"
#include "model/segment_walk.h"

namespace {

// Copies the text of a string literal to p and returns the end.
template <std::size_t N>
char* WriteText(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

using contour::codegen::kMaxSegmentLineBytes;
using contour::codegen::WriteSegmentLine;

// The longest segment line of a checked list: a length of at most 65535 units and an increment
// whose whole part has at most five digits and a sign (the slope limit keeps it within 32769
// units, the closing step included).
constexpr std::size_t kMaxCheckedLineBytes = 6 + 5 + 3 + 12 + 3;

constexpr char kImmediateLine[] = "  UPD; //Execute immediate\r\n";
constexpr char kOnEventLine[] = "  UPD!; //Execute on event\r\n";
constexpr char kEndLine[] = "  SEG 0, 0.0; //End of contouring\r\n";
// The longer of the two update lines.
constexpr std::size_t kMaxUpdateLineBytes =
    std::max(sizeof kImmediateLine, sizeof kOnEventLine) - 1;

// Returns the most bytes that the segments of count points and the end line take when each
// segment line is at most lineBytes long: every segment at most two lines, and one update line
// after the first.
std::size_t SegmentBytes(int count, std::size_t lineBytes) {
  const std::size_t segments = count > 1 ? static_cast<std::size_t>(count - 1) : 0;
  return segments * 2 * lineBytes + kMaxUpdateLineBytes + sizeof kEndLine - 1;
}

// Writes the segments of a record's drive code through a pointer, straight into the code's
// room: the appends, not the digits, were most of the cost of a line.
class SegmentWriter {
 public:
  // Writes from at on; the update line executes on the event when onEvent is set.
  SegmentWriter(char* at, bool onEvent)
      : m_pAt(at), m_pUpdate(onEvent ? kOnEventLine : kImmediateLine) {}

  // Writes the lines of a segment of units time units (at least 1) and change of reference.
  void Write(std::int64_t units, std::int64_t change) {
    const contour::Segment segment = contour::SplitSegment(units, change);
    char* p = WriteSegmentLine(m_pAt, segment.count, segment.increment);
    if (m_pUpdate != nullptr) {
      const std::size_t length = std::strlen(m_pUpdate);
      std::memcpy(p, m_pUpdate, length);
      p += length;
      m_pUpdate = nullptr;
    }
    if (segment.hasClosingStep) {
      p = WriteSegmentLine(p, 1, segment.closing);
    }
    m_pAt = p;
  }

  // Writes the end line and returns where the code ends.
  char* Finish() { return WriteText(m_pAt, kEndLine); }

 private:
  char* m_pAt;
  // The update line still to write after the first segment line, or null once written.
  const char* m_pUpdate;
};

// Appends the segments and the end line to out, in room of bound bytes that is made for them
// without being initialised: walk(writer) hands every segment to the writer and returns whether
// the code is whole. When it is not, out keeps only what it held before.
template <typename Walk>
void AppendSegments(std::string& out, std::size_t bound, bool onEvent, Walk&& walk) {
  const std::size_t head = out.size();
  contour::ReserveLarge(out, head + bound);
  out.resize_and_overwrite(head + bound, [&](char* base, std::size_t) {
    SegmentWriter writer(base + head, onEvent);
    if (!walk(writer)) {
      return head;
    }
    return static_cast<std::size_t>(writer.Finish() - base);
  });
}

const char* ModeLine(int type) {
  switch (type) {
    case contour::CONTOURING_POSITION:
      return "  MODE PC;//Set Position Contouring\r\n";
    case contour::CONTOURING_SPEED:
      return "  MODE SC;//Set Speed Contouring\r\n";
    case contour::CONTOURING_TORQUE:
      return "  MODE TC;//Set Torque Contouring\r\n";
    case contour::CONTOURING_VOLTAGE:
      return "  MODE VC;//Set Voltage Contouring\r\n";
    default:
      return "";
  }
}

const char* StartLine(int type) {
  switch (type) {
    case contour::CONTOURING_POSITION:
      return "  TUM1;//Start from actual value of position reference\r\n";
    case contour::CONTOURING_SPEED:
      return "  TUM1;//Start from actual value of speed reference\r\n";
    default:
      return "";
  }
}

}  // namespace

namespace {

// Appends the lines before the segments: the event, the mode, the start and, for torque and
// voltage, the initial reference. Returns false when the record has no segments to write.
bool AppendHead(const CInternalData& data, std::string& out) {
  if (data.m_nExecute == 1) {
    out += "  //Define event: ";
    out += data.m_Event.GetDescription(0).View();
    out += "\r\n";
    out += data.m_Event.GenerateMLCode().View();
  }
  out += ModeLine(data.m_nType);
  if (contour::IsRelativeType(data.m_nType) && data.m_nStartPoint == 0) {
    out += StartLine(data.m_nType);
  }
  const int count = data.m_Reference.GetValuesCount();
  if (count < 2 || data.m_Time.GetValuesCount() != count) {
    return false;
  }
  if (contour::IsFirstReferenceFree(data.m_nType)) {
    out += "  REF0 = ";
    out += data.m_Reference.PrintValueForKEX(0).View();
    out += ";//Initial reference set to ";
    out += data.m_Reference.PrintValue(0).View();
    out += '[';
    out += data.m_Reference.GetSelectedUnit().View();
    out += "]\r\n";
  }
  return true;
}

}  // namespace

CString CInternalData::GenerateCode() const {
  CString code;
  std::string& out = code.Str();
  if (!AppendHead(*this, out)) {
    return code;
  }
  // A record that skipped the point check may hold segments of any length and slope.
  AppendSegments(out, SegmentBytes(m_Reference.GetValuesCount(), kMaxSegmentLineBytes),
                 m_nExecute == 1, [this](SegmentWriter& writer) {
                   contour::WalkSegments(*this, [&writer](std::int64_t units, std::int64_t change) {
                     writer.Write(units, change);
                   });
                   return true;
                 });
  return code;
}

CString CInternalData::CheckAndGenerateCode(int& index, CString& code) const {
  code.Empty();
  std::string& out = code.Str();
  const char* message = nullptr;
  if (AppendHead(*this, out)) {
    // The true bound of a checked list: the code never grows, so it is neither copied nor
    // mapped twice.
    AppendSegments(out, SegmentBytes(m_Time.GetValuesCount(), kMaxCheckedLineBytes),
                   m_nExecute == 1, [&](SegmentWriter& writer) {
                     message = contour::WalkCheckedSegments(
                         *this, index, [&writer](std::int64_t units, std::int64_t change) {
                           writer.Write(units, change);
                         });
                     return message == nullptr;
                   });
  } else {
    // A record without segments fails the walk at once, with the message of its count.
    message = contour::WalkCheckedSegments(*this, index, [](std::int64_t, std::int64_t) {});
  }
  if (message != nullptr) {
    code = CString();
    return CString(message);
  }
  return CString();
}
