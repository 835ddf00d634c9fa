// The Python module's Motion: the module's record of one contouring motion with its setup, and
// the tools that work on it.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "python/arguments.h"
#include "workbench/check.h"
#include "workbench/compress.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/plot/report_figure.h"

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
                                         const py::object& setup, int startPoint, int execute,
                                         const std::optional<py::dict>& event);
  // Reads a motion from parameter text.
  [[nodiscard]] static Motion FromText(std::string text, const py::object& setup);
  // Reads a motion file's parameter text.
  [[nodiscard]] static Motion Read(const py::object& path, const py::object& setup);
  // Imports a CSV file as contour import does.
  [[nodiscard]] static Motion FromCsv(const py::object& path, const py::object& type,
                                      const std::optional<std::string>& timeUnit,
                                      const std::optional<std::string>& refUnit,
                                      const std::optional<std::pair<long long, long long>>& columns,
                                      const std::string& delimiter, bool decimalComma, bool skipBad,
                                      bool relative, int startPoint, int execute,
                                      const py::object& setup,
                                      const std::optional<py::dict>& event);
  // Makes the motion that a pickled state describes.
  [[nodiscard]] static Motion FromState(const MotionState& state);

  // Decodes drive code into the motion of the fewest points that translate makes it from, for the
  // setup and the rule; raises ValueError naming the line of code that no motion makes.
  [[nodiscard]] static Motion Decode(const std::string& code, const std::string& rule,
                                     const py::object& setup);

  // Plans the shortest rest-to-rest move within the limits as contour move does; raises ValueError
  // naming the argument that a refusal is about.
  [[nodiscard]] static Motion Move(double distance, const LimitArguments& limits,
                                   const py::object& type,
                                   const std::optional<std::string>& refUnit,
                                   const std::optional<double>& tolerance,
                                   const std::string& setup);

  // Returns a new motion of the fewest points within the tolerance or of at most maxPoints, kept
  // from the motion's points or, with free, placed anywhere on the grid (with a tolerance,
  // holding the limits given).
  [[nodiscard]] Motion Simplify(const std::optional<double>& tolerance,
                                const std::optional<long long>& maxPoints, const std::string& rule,
                                bool free, const LimitArguments& limits) const;
  // Returns drive code with few SEG lines within the tolerance, or of at most maxLines, and its
  // report; raises MotionError when the points fail the point check.
  [[nodiscard]] std::pair<std::string, workbench::CompressReport> Compress(
      const std::optional<double>& tolerance, const std::optional<long long>& maxLines) const;
  // Returns a new motion with the long steps split and the points in one time unit merged.
  [[nodiscard]] Motion Repair() const;
  // Returns a motion that holds what this one holds, its setup too, and shares nothing with it.
  [[nodiscard]] Motion Copy() const;
  // Returns the motion's parameter text.
  [[nodiscard]] std::string Text() const;
  // Writes the parameter text to path, whole or not at all.
  void Write(const py::object& path) const;
  // Returns the drive code of the rule; raises MotionError when the points fail the check.
  [[nodiscard]] std::string Translate(const std::string& rule) const;
  // Returns every fault and warning of the points, and the points over the limits given when
  // they pass the point check.
  [[nodiscard]] workbench::CheckReport Check(const LimitArguments& limits) const;
  // Returns what the motion is pickled as.
  [[nodiscard]] MotionState State() const;
  // Returns whether the other motion holds the same: the same setup under the same name, and
  // the same parameter text, every value to the last bit.
  [[nodiscard]] bool Equals(const Motion& other) const;
  // Returns the report figure of the motion and the replay of its code, drawn as contour plot
  // draws it: the code given, or the code that translate makes with the rule. Raises
  // MotionError for a motion without code of its own, ValueError for code that is refused or
  // drives another mode, RuntimeError when the drawing library cannot be loaded.
  [[nodiscard]] std::string Picture(const std::optional<std::string>& code, const std::string& rule,
                                    workbench::FigureFormat format, int width, int height,
                                    const std::string& title) const;

  // Draws the picture as Picture does, in the format named (or the one the path's name ends in,
  // else PNG) and of the size (width, height): returns its bytes without a path, else writes it
  // to the path whole or not at all and returns None.
  [[nodiscard]] py::object Plot(const py::object& path, const std::optional<std::string>& code,
                                const std::string& rule, const std::optional<std::string>& format,
                                std::pair<int, int> size, const std::string& title) const;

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
