// The record fixture and the CR LF line joining of the tests.
#include "tests/support/record_fixture.h"

#include <utility>

namespace contour::testing {

// Members are built in the order they are declared, so setup and motion exist before data is made
// from them.
RecordFixture::RecordFixture(CQX_Setup s) : setup(std::move(s)) {}

std::string RecordFixture::Read(const std::string& text) {
  CString errors;
  data.ReadParameters(CString(text), errors);
  return errors.Str();
}

void RecordFixture::SetPoints(int type, const std::vector<double>& times,
                              const std::vector<double>& references) {
  data.m_nType = type;
  data.ResetPoints();
  // Unit 0 is the internal one. The lists are then replaced whole and their lengths are not
  // compared here, so a test can pass lists of different lengths.
  data.m_Time.SetUnitOfValues(0);
  data.m_Reference.SetUnitOfValues(0);
  data.m_Time.Values() = times;
  data.m_Reference.Values() = references;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

}  // namespace contour::testing
