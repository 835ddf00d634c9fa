#include "host/array_parameter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/fixed_text.h"
#include "host/value.h"

CQX_ArrayParameter::CQX_ArrayParameter(CQX_Setup& setup)
    : m_pSetup(&setup), m_Variable(CQX_Variable::Placeholder("")) {}

void CQX_ArrayParameter::Bind(const CQX_Variable& variable) {
  m_Variable = variable;
  m_nUnit = variable.GetDefaultUnitIndex();
  m_Values.clear();
}

void CQX_ArrayParameter::SetValuesCount(int count) {
  m_Values.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

void CQX_ArrayParameter::InsertValueAt(int i, double v) {
  m_Values.insert(m_Values.begin() + i, v);
}

void CQX_ArrayParameter::RemoveValueAt(int i, int n) {
  m_Values.erase(m_Values.begin() + i, m_Values.begin() + i + n);
}

double CQX_ArrayParameter::GetMin() const {
  return m_Variable.GetMinIU() / m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::GetMax() const {
  return m_Variable.GetMaxIU() / m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::ToIU(double v) const {
  const double toIU = m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
  if (toIU == 1.0) {
    return v;
  }
  double iu = v * toIU;
  // A physical unit rarely converts exactly: 0.29 s is 289.99999999999994 ms in doubles. A value
  // that lies within rounding noise of a step of the drive type is taken as that step, so that
  // truncation to whole units does not lose a unit to the noise.
  const double step = VarTypeResolution(m_Variable.GetType());
  if (step > 0 && std::isfinite(iu) && std::fabs(iu) < 1e15) {
    const double nearest = std::round(iu / step) * step;
    const double noise = 1e-9 * step + 8 * std::fabs(iu) * std::numeric_limits<double>::epsilon();
    if (std::fabs(iu - nearest) <= noise) {
      iu = nearest;
    }
  }
  return iu;
}

void CQX_ArrayParameter::UnitToIU(double& v) const { v = ToIU(v); }

void CQX_ArrayParameter::IUToUnit(double& v) const {
  v /= m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_dToIU;
}

double CQX_ArrayParameter::GetValueInInternalUnit(int i) const {
  return ToIU(m_Values[static_cast<std::size_t>(i)]);
}

CString CQX_ArrayParameter::GetSelectedUnit() const {
  return CString(m_Variable.GetUnits()[static_cast<std::size_t>(m_nUnit)].m_strName);
}

void CQX_ArrayParameter::SelectUnit(int index) {
  if (index == m_nUnit || index < 0 ||
      static_cast<std::size_t>(index) >= m_Variable.GetUnits().size()) {
    return;
  }
  for (double& v : m_Values) {
    v = ToIU(v);
  }
  m_nUnit = index;
  for (double& v : m_Values) {
    IUToUnit(v);
  }
}

CString CQX_ArrayParameter::PrintValue(int i) const {
  CString text;
  AppendShortest(text.Str(), m_Values[static_cast<std::size_t>(i)]);
  return text;
}

CString CQX_ArrayParameter::PrintValueForKEX(int i) const {
  // The drive takes a fixed-point value at the nearest 2^-16 step (halves upward) and a
  // whole-number value without its fraction, the same way contouring converts references, so
  // that an initial reference and the segments after it agree.
  const double iu = GetValueInInternalUnit(i);
  CString text;
  double minimum = 0;
  double maximum = 0;
  if (!VarTypeRange(GetType(), minimum, maximum) || !std::isfinite(iu)) {
    AppendShortest(text.Str(), iu);
    return text;
  }
  if (GetType() == VT_FIXED) {
    double scaled = std::floor(iu * 65536.0 + 0.5);
    scaled = std::fmin(std::fmax(scaled, minimum * 65536.0), maximum * 65536.0);
    AppendFixed5(text.Str(), static_cast<std::int64_t>(scaled));
  } else {
    const double whole = std::fmin(std::fmax(std::trunc(iu), minimum), maximum);
    AppendInteger(text.Str(), static_cast<std::int64_t>(whole));
  }
  return text;
}

int CQX_ArrayParameter::LoadData(const char* data) {
  std::size_t failed = 0;
  return ParseDataValues(data ? data : "", m_Values, failed).empty() ? 1 : 0;
}

std::string ParseDataValues(std::string_view data, std::vector<double>& values,
                            std::size_t& failedIndex) {
  values.clear();
  const char* p = data.data();
  const char* const end = p + data.size();
  for (;;) {
    while (p != end && (*p == ' ' || *p == '\t')) {
      ++p;
    }
    if (p == end) {
      return {};
    }
    const char* start = p;
    if (*p == '+' && p + 1 != end && ((p[1] >= '0' && p[1] <= '9') || p[1] == '.')) {
      ++p;
    }
    double v = 0;
    const auto [stop, error] = std::from_chars(p, end, v);
    const char* tokenEnd = stop;
    while (tokenEnd != end && *tokenEnd != ' ' && *tokenEnd != '\t') {
      ++tokenEnd;
    }
    if (stop == p || stop != tokenEnd) {
      failedIndex = values.size();
      return "\"" + std::string(start, tokenEnd) + "\" is not a number";
    }
    if (error == std::errc::result_out_of_range) {
      failedIndex = values.size();
      return std::string(start, tokenEnd) + " is out of range";
    }
    if (!std::isfinite(v)) {
      failedIndex = values.size();
      return std::string(start, tokenEnd) + " is not finite";
    }
    values.push_back(v);
    p = tokenEnd;
  }
}
