// The rule that the point lists of a record meet once they are read.
#include "model/point_lists.h"

#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace contour {

bool ListsMakePoints(const CInternalData& data) {
  const bool sameCount = data.m_Reference.GetValuesCount() == data.m_Time.GetValuesCount();
  const bool startsAtZero = data.m_Time.GetValueInInternalUnit(0) == 0.0;
  const bool referenceFree = IsFirstReferenceFree(data.m_nType);
  return sameCount && startsAtZero &&
         (referenceFree || data.m_Reference.GetValueInInternalUnit(0) == 0.0);
}

}  // namespace contour
