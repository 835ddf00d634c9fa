// The units that a CSV header's column names give: the known ones, and what brackets hold.
#include "workbench/header_unit.h"

#include <utility>

namespace contour::workbench {

namespace {

// Returns text without the spaces and tabs around it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::vector<std::string> UnitNames(const CQX_Variable& variable) {
  std::vector<std::string> names;
  for (const CQX_Unit& unit : variable.GetUnits()) {
    names.push_back(unit.m_strName);
  }
  return names;
}

std::string HeaderUnit(std::string_view name, const std::vector<std::string>& units) {
  const auto known = [&units](std::string_view candidate) {
    for (const std::string& unit : units) {
      if (candidate == unit) {
        return true;
      }
    }
    return false;
  };
  std::vector<std::string_view> candidates;
  for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
    const auto start = name.rfind(open);
    const auto end = name.rfind(close);
    if (start != std::string_view::npos && end != std::string_view::npos && end > start) {
      candidates.push_back(name.substr(start + 1, end - start - 1));
    }
  }
  for (const char mark : {'_', ' '}) {
    const auto at = name.rfind(mark);
    if (at != std::string_view::npos) {
      candidates.push_back(name.substr(at + 1));
    }
  }
  candidates.push_back(name);
  for (std::string_view candidate : candidates) {
    while (!candidate.empty() && (candidate.front() == ' ' || candidate.front() == '\t')) {
      candidate.remove_prefix(1);
    }
    while (!candidate.empty() && (candidate.back() == ' ' || candidate.back() == '\t')) {
      candidate.remove_suffix(1);
    }
    if (known(candidate)) {
      return std::string(candidate);
    }
  }
  return "";
}

std::string BracketedUnit(std::string_view name) {
  name = Trimmed(name);
  if (name.empty()) {
    return "";
  }
  const char open = name.back() == ']' ? '[' : (name.back() == ')' ? '(' : '\0');
  const std::size_t at = open == '\0' ? std::string_view::npos : name.rfind(open);
  if (at == std::string_view::npos) {
    return "";
  }
  return std::string(Trimmed(name.substr(at + 1, name.size() - at - 2)));
}

}  // namespace contour::workbench
