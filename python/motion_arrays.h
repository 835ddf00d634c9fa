// A contouring motion held in the module's own record, filled from arrays or from parameter text.
#pragma once

#include <cstddef>
#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"

namespace contour::python {

// A setup, a motion and the module's record of one contouring motion for them; the record is
// what every tool reads, so a motion from arrays and one from text are the same to them.
struct MotionHolder {
  // Loads the setup by built-in name or file path; throws CSetupError when it cannot be read.
  explicit MotionHolder(const std::string& setupName);
  MotionHolder(const MotionHolder&) = delete;
  MotionHolder& operator=(const MotionHolder&) = delete;

  std::string setupName;
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data{setup, motion};
};

// The points of a motion as two lists of the same length, in the units named.
struct PointArrays {
  int type = 0;
  const double* times = nullptr;
  std::size_t timeCount = 0;
  const double* references = nullptr;
  std::size_t referenceCount = 0;
  // Empty names select the variables' default units.
  std::string timeUnit;
  std::string referenceUnit;
  int startPoint = 0;
  int execute = 0;
};

// Fills the record from arrays with the reading's own rules: the type offered by the setup, units
// of the variables, every value finite and within its variable's limits, lists of the same length
// from time 0, and a first reference of 0 where the type's points are relative. Returns the
// message the reading of the same parameter text gives (without line ends), empty on success.
std::string FillFromArrays(MotionHolder& holder, const PointArrays& points);

// Fills the record from parameter text as the host program reads a motion file. Returns the
// reading's messages, one a line, empty on success.
std::string FillFromText(MotionHolder& holder, std::string text);

// Joins messages that end in CR LF into lines separated by LF, without a line end at the end.
std::string PlainLines(const std::string& messages);

}  // namespace contour::python
