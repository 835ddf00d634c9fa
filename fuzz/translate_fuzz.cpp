// Any parameter text through the translation entry point on the default setup: result 1 with
// code that passes the point check and consists of drive code lines only, or result 0 with a
// message of short lines and no control byte; never a crash, undefined behaviour or a leak.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "plugin/exports.h"

namespace {

bool IsDriveCodeLine(std::string_view line) {
  for (std::string_view prefix :
       {"  MODE ", "  TUM1;", "  REF0 = ", "  SEG ", "  UPD", "  //Define event: ", "  !"}) {
    if (line.substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CQX_Setup setup;
  CQX_Motion motion;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CString parameters(text);
  CString code("old");
  const int result = TranslateMotionSequence(&setup, &motion, parameters, code);
  FUZZ_REQUIRE(parameters.Str() == text);
  FUZZ_REQUIRE(result == 0 || result == 1);
  FUZZ_REQUIRE(!code.IsEmpty());
  if (result == 0) {
    // Each line of the message is short and shows no byte of the text raw that a terminal
    // would take for a command.
    RequireShownLines(code.View());
    return 0;
  }
  CInternalData record(setup, motion);
  CString errors;
  FUZZ_REQUIRE(record.ReadParameters(parameters, errors) == 1);
  int index = 0;
  FUZZ_REQUIRE(record.CheckPoints(index).IsEmpty());
  // Every line is one of the drive code's own, so no text of the input became a line.
  std::string_view rest = code.View();
  while (!rest.empty()) {
    const auto end = rest.find("\r\n");
    FUZZ_REQUIRE(end != std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    FUZZ_REQUIRE(line.find('\r') == std::string_view::npos);
    FUZZ_REQUIRE(line.find('\n') == std::string_view::npos);
    FUZZ_REQUIRE(IsDriveCodeLine(line));
    rest.remove_prefix(end + 2);
  }
  return 0;
}
