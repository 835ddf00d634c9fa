// Drive variables: their types, limits and units.
#pragma once

#include <string>
#include <vector>

#include "framework/cstring.h"
#include "host/export.h"
#include "host/var_type.h"

// One unit in which a variable's values can be shown: its name and how many internal units
// one of it makes.
struct HOST_API CQX_Unit {
  std::string m_strName;
  double m_dToIU = 1.0;
};

// A drive variable: its name, type, limits in internal units and the units it can be shown in.
// The first unit is always the internal unit "IU".
class HOST_API CQX_Variable {
 public:
  CQX_Variable() = default;
  CQX_Variable(std::string name, tagVarType type, double minIU, double maxIU,
               std::vector<CQX_Unit> units, int defaultUnit);

  // Builds the stand-in for a variable that the drive lacks: "IU" only, signed 32-bit limits.
  static CQX_Variable Placeholder(const std::string& name);

  const std::string& GetName() const { return m_strName; }
  tagVarType GetType() const { return m_nType; }
  double GetMinIU() const { return m_dMinIU; }
  double GetMaxIU() const { return m_dMaxIU; }
  const std::vector<CQX_Unit>& GetUnits() const { return m_Units; }
  int GetDefaultUnitIndex() const { return m_nDefaultUnit; }
  // Returns the index of the unit with that name, or -1.
  int FindUnit(std::string_view name) const;
  // Returns the names of the units joined by ", ", for messages.
  std::string UnitList() const;

 private:
  std::string m_strName;
  tagVarType m_nType = VT_INT32;
  double m_dMinIU = 0;
  double m_dMaxIU = 0;
  std::vector<CQX_Unit> m_Units;
  int m_nDefaultUnit = 0;
};
