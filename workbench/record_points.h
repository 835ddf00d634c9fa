// A record's points as the tools convert them and as their messages name them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/array_parameter.h"
#include "model/internal_data.h"
#include "workbench/simplify.h"

namespace contour::workbench {

// Returns the record's points as the segment rule converts them: whole time units and 16.16.
[[nodiscard]] FixedTrajectory ConvertedPoints(const CInternalData& data);

// Returns the steps of 16.16 that one precision of the record's reference makes: 1 for the
// fixed-point rule, 65536 (one whole unit) for the whole-number rule.
[[nodiscard]] std::int64_t ReferencePrecision(const CInternalData& data);

// Returns how many internal units one of the array's selected unit makes.
[[nodiscard]] double SelectedUnitToIU(const CQX_ArrayParameter& array);

// Names a point for a message: its index, and its time and reference as the file gives them.
[[nodiscard]] std::string PointText(const CInternalData& data, std::size_t index);

// Returns the point check's message for the record, after the point it names; empty when the
// points pass. The index of the point at fault is put in index.
[[nodiscard]] std::string CheckMessage(const CInternalData& data, std::size_t& index);

// Formats a value in the shortest form that reads back to it.
[[nodiscard]] std::string Shortest(double value);

}  // namespace contour::workbench
