// The record fixture and the CR LF line joining of the tests.
#include "tests/support/record_fixture.h"

#include <utility>

namespace contour::testing {

RecordFixture::RecordFixture(CQX_Setup s) : setup(std::move(s)) {}

std::string RecordFixture::Read(const std::string& text) {
  CString errors;
  data.ReadParameters(CString(text), errors);
  return errors.Str();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

}  // namespace contour::testing
