// The point check: the segment limits that every point list must keep before it is translated.
#include "model/internal_data.h"
#include "model/segment_walk.h"

CString CInternalData::CheckPoints(int& index) const {
  const char* message =
      contour::WalkCheckedSegments(*this, index, [](std::int64_t, std::int64_t) {});
  return message != nullptr ? CString(message) : CString();
}
