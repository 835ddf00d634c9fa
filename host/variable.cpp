// Drive variables: their types, limits and units.
#include "host/variable.h"

#include <utility>

// Keeps a drive variable's limits in internal units beside a list of units, which the default unit
// and name lookups refer to by index.
CQX_Variable::CQX_Variable(std::string name, tagVarType type, double minIU, double maxIU,
                           std::vector<CQX_Unit> units, int defaultUnit)
    : m_strName(std::move(name)),
      m_nType(type),
      m_dMinIU(minIU),
      m_dMaxIU(maxIU),
      m_Units(std::move(units)),
      m_nDefaultUnit(defaultUnit) {}

// Index 0 makes the sole unit the default.
CQX_Variable CQX_Variable::Placeholder(const std::string& name) {
  return CQX_Variable(name, VT_INT32, -2147483648.0, 2147483647.0, {{"IU", 1.0}}, 0);
}

// Matches exactly, case included; the first of duplicate names wins.
int CQX_Variable::FindUnit(std::string_view name) const {
  for (std::size_t i = 0; i < m_Units.size(); ++i) {
    if (m_Units[i].m_strName == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string CQX_Variable::UnitList() const {
  std::string list;
  for (const CQX_Unit& unit : m_Units) {
    // Skipped for the first name, so no separator leads the list.
    if (!list.empty()) {
      list += ", ";
    }
    list += unit.m_strName;
  }
  return list;
}
