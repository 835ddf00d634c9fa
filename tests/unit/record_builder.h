#pragma once

#include <string>
#include <vector>

#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"

// A setup, a motion and a record for one test, with the record read from parameter text.
struct RecordFixture {
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data{setup, motion};

  explicit RecordFixture(CQX_Setup s = CQX_Setup()) : setup(std::move(s)) {}

  // Reads text into the record and returns the error text.
  std::string Read(const std::string& text) {
    CString errors;
    data.ReadParameters(CString(text), errors);
    return errors.Str();
  }
};

// Joins lines with CR LF after each, as parameter text and drive code are written.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}
