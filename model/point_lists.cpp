// The rule that the point lists of a record meet once they are read.
#include "model/point_lists.h"

#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace contour {

ListsFaults FindListsFaults(const CInternalData& data) {
  ListsFaults faults;
  faults.counts = data.m_Reference.GetValuesCount() != data.m_Time.GetValuesCount();
  faults.firstTime = data.m_Time.GetValueInInternalUnit(0) != 0.0;
  faults.firstReference = !IsFirstReferenceFree(data.m_nType) &&
                          data.m_Reference.GetValuesCount() > 0 &&
                          data.m_Reference.GetValueInInternalUnit(0) != 0.0;
  return faults;
}

bool ListsMakePoints(const CInternalData& data) {
  return !FindListsFaults(data).any();
}

}  // namespace contour
