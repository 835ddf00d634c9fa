// A contouring motion held in the module's own record with its setup, filled from arrays or text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"

namespace contour::workbench {

// A setup, a motion and the module's record of one contouring motion for them; the record is
// what every tool reads, so a motion from arrays and one from text are the same to them.
struct MotionRecord {
  // Loads the setup by built-in name or file path; throws CSetupError when it cannot be read.
  explicit MotionRecord(const std::string& setupName);
  // Takes a setup that is already read, under the name it was loaded by.
  MotionRecord(std::string setupName, CQX_Setup loaded);
  MotionRecord(const MotionRecord&) = delete;
  MotionRecord& operator=(const MotionRecord&) = delete;

  std::string setupName;
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data{setup, motion};
};

// Returns a new record for the same setup holding what the record holds: its type, start point
// and execute option, both lists with their units, and its event. Every copy of a record is
// made here, so that a field added to the record is copied everywhere.
[[nodiscard]] std::unique_ptr<MotionRecord> CopyRecord(const MotionRecord& record);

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
// message the reading of the same parameter text gives for a unit or a value (without line ends),
// a message that says what is wrong with the arrays as a whole (their lengths, the first point,
// an option), or an empty string on success.
[[nodiscard]] std::string FillFromArrays(MotionRecord& record, const PointArrays& points);

// Fills the record from parameter text as the host program reads a motion file. Returns the
// reading's messages, one a line, empty on success.
[[nodiscard]] std::string FillFromText(MotionRecord& record, std::string text);

// Joins messages that end in CR LF into lines separated by LF, without a line end at the end.
[[nodiscard]] std::string PlainLines(const std::string& messages);

}  // namespace contour::workbench
