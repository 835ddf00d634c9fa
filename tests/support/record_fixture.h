// A setup, a motion and a contouring record for one test, and the line joining that parameter
// text and drive code use.
#pragma once

#include <string>
#include <vector>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"

namespace contour::testing {

// A setup, a motion and a record for one test, with the record read from parameter text.
struct RecordFixture {
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data{setup, motion};

  explicit RecordFixture(CQX_Setup s = CQX_Setup());

  // Reads text into the record and returns the error text.
  std::string Read(const std::string& text);

  // Sets the record's type and points in internal units without reading text, so that a test
  // can hand the check lists that reading would never let through.
  void SetPoints(int type, const std::vector<double>& times, const std::vector<double>& references);
};

// Joins lines with CR LF after each, as parameter text and drive code are written.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace contour::testing
