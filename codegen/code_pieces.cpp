// The drive code of a checked record, written into a piece of room used again and again.
#include "codegen/code_pieces.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "codegen/code_frame.h"
#include "codegen/rule_code.h"
#include "framework/fixed_text.h"
#include "model/internal_data.h"
#include "model/segment_walk.h"

namespace contour::codegen {

namespace {

// The longest segment line of a checked list: "  SEG ", at most 65535 units, "U, ", an
// increment of at most six whole digits with its sign and five decimals, ";" and CR LF.
constexpr std::size_t kMostLineBytes = 6 + 5 + 3 + kMaxFixed5Bytes + 3;

// Writes the code's lines into one piece of room and hands it over whenever it is nearly full.
class PieceWriter {
 public:
  explicit PieceWriter(const std::function<void(std::string_view)>& onPiece)
      : m_OnPiece(onPiece), m_pAt(m_Room) {}

  // Appends text, a line or lines of the frame.
  void Text(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t room = static_cast<std::size_t>(m_Room + sizeof m_Room - m_pAt);
      const std::size_t take = std::min(room, text.size() - at);
      std::memcpy(m_pAt, text.data() + at, take);
      m_pAt += take;
      at += take;
      if (m_pAt == m_Room + sizeof m_Room) {
        Flush();
      }
    }
  }

  // Appends "  SEG nU, x.xxxxx;" and CR LF, as the generator writes every segment line.
  void Line(const SegmentLine& line) {
    if (static_cast<std::size_t>(m_Room + sizeof m_Room - m_pAt) < kMostLineBytes) {
      Flush();
    }
    std::memcpy(m_pAt, "  SEG ", 6);
    char* p = WriteDecimal(m_pAt + 6, static_cast<std::uint64_t>(line.units));
    std::memcpy(p, "U, ", 3);
    p = WriteFixed5(p + 3, line.increment);
    std::memcpy(p, ";\r\n", 3);
    m_pAt = p + 3;
  }

  // Hands over what the room holds.
  void Flush() {
    if (m_pAt != m_Room) {
      m_OnPiece(std::string_view(m_Room, static_cast<std::size_t>(m_pAt - m_Room)));
      m_pAt = m_Room;
    }
  }

 private:
  const std::function<void(std::string_view)>& m_OnPiece;
  char m_Room[kCodePieceBytes];
  char* m_pAt;
};

}  // namespace

std::string WriteCodeInPieces(const CInternalData& data, SegmentRule rule, int& index,
                              const std::function<void(std::string_view)>& onPiece) {
  // The lines around the segments are the generator's own, from the code of the first segment.
  CodeFrame frame;
  if (!FindCodeFrame(data, frame)) {
    // A list without a segment fails the check, with the message of its count.
    const char* message = WalkCheckedSegments(data, index, [](std::int64_t, std::int64_t) {});
    return message != nullptr ? message : "";
  }
  // The writer's room, a piece, lives on the heap rather than the stack.
  const auto writer = std::make_unique<PieceWriter>(onPiece);
  writer->Text(frame.head);
  bool first = true;
  const char* message =
      WalkCheckedSegments(data, index, [&](std::int64_t units, std::int64_t change) {
        const SegmentLines lines = SplitByRule(rule, units, change);
        writer->Line(lines.line[0]);
        if (first) {
          writer->Text(frame.execute);
          first = false;
        }
        if (lines.count == 2) {
          writer->Line(lines.line[1]);
        }
      });
  if (message != nullptr) {
    return message;
  }
  writer->Text(frame.end);
  writer->Flush();
  return "";
}

}  // namespace contour::codegen
