// Array parameters: lists of values in a drive variable's units.
#pragma once

#include <string_view>
#include <vector>

#include "framework/cstring.h"
#include "host/export.h"
#include "host/variable.h"

class CQX_Setup;

// A list of doubles in the parameter's selected unit, bound to a drive variable that gives the
// units, the limits and the internal unit.
class HOST_API CQX_ArrayParameter {
 public:
  // Builds an empty parameter for the setup, bound to no variable yet.
  explicit CQX_ArrayParameter(CQX_Setup& setup);

  // Binds the parameter to a variable, selects its default unit and empties the values.
  void Bind(const CQX_Variable& variable);
  // Returns the bound variable.
  [[nodiscard]] const CQX_Variable& GetVariable() const { return m_Variable; }

  [[nodiscard]] int GetValuesCount() const { return static_cast<int>(m_Values.size()); }
  // Resizes the list; new values are 0. SetValuesCount(0) empties it.
  void SetValuesCount(int count);
  [[nodiscard]] double GetValue(int i) const { return m_Values[static_cast<std::size_t>(i)]; }
  void SetValue(int i, double v) { m_Values[static_cast<std::size_t>(i)] = v; }
  // Inserts v before index i; i equal to the count appends.
  void InsertValueAt(int i, double v);
  // Removes n values from index i on.
  void RemoveValueAt(int i, int n);
  // Gives direct access to the values, in the selected unit, for filling in bulk.
  [[nodiscard]] std::vector<double>& Values() { return m_Values; }
  const std::vector<double>& Values() const { return m_Values; }

  // Returns the lower and upper limit in the selected unit.
  [[nodiscard]] double GetMin() const;
  double GetMax() const;
  // Converts v in place from the selected unit to the internal unit.
  void UnitToIU(double& v) const;
  // Converts v in place from the internal unit to the selected unit.
  void IUToUnit(double& v) const;
  // Returns value i in the internal unit.
  [[nodiscard]] double GetValueInInternalUnit(int i) const;
  // Returns whether the values are already in the internal unit: the selected unit converts by
  // exactly 1, for which GetValueInInternalUnit returns a value unchanged, so that readers of
  // long lists can take the values as they are.
  [[nodiscard]] bool HoldsInternalUnits() const;
  // Returns the first value that lies outside the variable's limits, compared in the internal
  // unit (a NaN lies outside), or -1 when all lie within them.
  [[nodiscard]] int FindValueOutsideLimits() const;
  // Replaces the values with those of data text, as ParseDataValues reads them, and puts in
  // outside what FindValueOutsideLimits then returns; values already in the internal unit are
  // held to the limits in the same pass. Returns what ParseDataValues returns; outside is -1
  // when the text does not parse.
  [[nodiscard]] std::string ReadValues(std::string_view data, std::size_t& failedIndex,
                                       int& outside);

  // Returns the drive variable's type.
  [[nodiscard]] tagVarType GetType() const { return m_Variable.GetType(); }
  // Returns the name of the selected unit.
  [[nodiscard]] CString GetSelectedUnit() const;
  int GetSelectedUnitIndex() const { return m_nUnit; }
  // Makes unit index the selected one; the values are converted and keep their meaning.
  void SelectUnit(int index);
  // Makes unit index the selected one without touching the values, which are then read as
  // values of that unit.
  void SetUnitOfValues(int index) { m_nUnit = index; }

  // Returns value i as display text in the selected unit.
  [[nodiscard]] CString PrintValue(int i) const;
  // Returns value i as drive code text: in internal units, as the drive's type holds it.
  [[nodiscard]] CString PrintValueForKEX(int i) const;
  // Loads values from data text, numbers separated by spaces; "0" gives the single value 0.
  // Returns 1 when every number was read, else 0 with the values read so far.
  int LoadData(const char* data);

 private:
  [[nodiscard]] double ToIU(double v) const;

  CQX_Variable m_Variable;
  int m_nUnit = 0;
  std::vector<double> m_Values;
};

namespace contour {

// The values of an array parameter in internal units, read straight from the list when its unit
// converts by exactly 1 (where GetValueInInternalUnit returns a value unchanged), so that a walk
// over a long list makes no call into the host per value.
class InternalValues {
 public:
  // Reads the values of array, which must outlive this reader.
  explicit InternalValues(const CQX_ArrayParameter& array)
      : m_pArray(&array), m_pDirect(array.HoldsInternalUnits() ? array.Values().data() : nullptr) {}

  // Returns value k in internal units.
  double operator[](int k) const {
    return m_pDirect != nullptr ? m_pDirect[k] : m_pArray->GetValueInInternalUnit(k);
  }

 private:
  const CQX_ArrayParameter* m_pArray;
  const double* m_pDirect;
};

}  // namespace contour

// The limits that a value must keep, in the unit of the values.
struct ValueLimits {
  double minimum = 0;
  double maximum = 0;
};

// Stands for no value where an index of a value is expected.
inline constexpr std::size_t kNoValue = static_cast<std::size_t>(-1);

// Parses data text into values: numbers separated by spaces or tabs. Returns an empty string on
// success; otherwise the index of the value at fault is in failedIndex and the message says why
// ("\"x\" is not a number" and the like, without the entry's name).
[[nodiscard]] HOST_API std::string ParseDataValues(std::string_view data,
                                                   std::vector<double>& values,
                                                   std::size_t& failedIndex);

// Parses data text as above and, in the same pass, notes in firstOutside the index of the first
// value outside limits (kNoValue when every value keeps them). A text that does not parse gives
// its message whatever the limits, so that the messages come in the order of the checks.
[[nodiscard]] HOST_API std::string ParseDataValues(std::string_view data,
                                                   std::vector<double>& values,
                                                   std::size_t& failedIndex,
                                                   const ValueLimits& limits,
                                                   std::size_t& firstOutside);
