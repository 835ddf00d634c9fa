// The Python module's Motion: the module's record of one contouring motion with its setup, and
// the tools that work on it.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "workbench/check.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"

namespace contour::python {

namespace py = pybind11;

// A contouring motion: the module's record with the setup it was made for.
class Motion {
 public:
  explicit Motion(std::unique_ptr<workbench::MotionRecord> record);

  // Makes a motion from arrays of times and references in the units named.
  [[nodiscard]] static Motion FromArrays(const py::object& type, const py::object& times,
                                         const py::object& refs,
                                         const std::optional<std::string>& timeUnit,
                                         const std::optional<std::string>& refUnit,
                                         const std::string& setup, int startPoint, int execute,
                                         const std::optional<py::dict>& event);
  // Reads a motion from parameter text.
  [[nodiscard]] static Motion FromText(std::string text, const std::string& setup);
  // Reads a motion file's parameter text.
  [[nodiscard]] static Motion Read(const std::string& path, const std::string& setup);
  // Imports a CSV file as contour import does.
  [[nodiscard]] static Motion FromCsv(const std::string& path, const py::object& type,
                                      const std::optional<std::string>& timeUnit,
                                      const std::optional<std::string>& refUnit,
                                      const std::optional<std::pair<long long, long long>>& columns,
                                      const std::string& delimiter, bool decimalComma, bool skipBad,
                                      bool relative, int startPoint, int execute,
                                      const std::string& setup,
                                      const std::optional<py::dict>& event);

  // Returns a new motion of the fewest points within the tolerance or of at most maxPoints.
  [[nodiscard]] Motion Simplify(const std::optional<double>& tolerance,
                                const std::optional<long long>& maxPoints,
                                const std::string& rule) const;
  // Returns a new motion with the long steps split and the points in one time unit merged.
  [[nodiscard]] Motion Repair() const;
  // Returns the motion's parameter text.
  [[nodiscard]] std::string Text() const;
  // Writes the parameter text to path, whole or not at all.
  void Write(const std::string& path) const;
  // Returns the drive code of the rule; raises MotionError when the points fail the check.
  [[nodiscard]] std::string Translate(const std::string& rule) const;
  // Returns every fault and warning of the points.
  [[nodiscard]] workbench::CheckReport Check() const;

  // Returns the motion's points converted, with its values kept when keepValues is set, as the
  // workbench loads them for a replay of code of its own.
  [[nodiscard]] workbench::LoadedMotion Load(bool keepValues) const;

  [[nodiscard]] int Type() const { return m_pRecord->data.m_nType; }
  const CInternalData& Data() const { return m_pRecord->data; }
  [[nodiscard]] const std::string& SetupName() const { return m_pRecord->setupName; }

 private:
  std::shared_ptr<workbench::MotionRecord> m_pRecord;
};

}  // namespace contour::python
