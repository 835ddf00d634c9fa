// The drive code of a record written a piece at a time, for a reader that takes it as it comes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "codegen/segment_lines.h"

class CInternalData;

namespace contour::codegen {

// The bytes of the pieces that WriteCodeInPieces hands over, about: the last segment's lines
// may take the piece a little past it.
inline constexpr std::size_t kCodePieceBytes = std::size_t{64} << 10;

// Runs the point check over the record's points and writes their code with the chosen rule,
// the same bytes as CheckAndGenerateCode (the default rule) or GenerateCodeByRule, handed to
// onPiece a piece at a time, so that the code of a long list is never held whole. Returns the
// point check's message with the index of the point at fault in index, or an empty string when
// every point passes; pieces before the point at fault have been handed over, and the caller
// gives them up.
[[nodiscard]] std::string WriteCodeInPieces(const CInternalData& data, SegmentRule rule, int& index,
                                            const std::function<void(std::string_view)>& onPiece);

}  // namespace contour::codegen
