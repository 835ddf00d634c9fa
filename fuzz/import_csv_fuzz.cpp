// Any CSV text through the import, under options taken from its first byte: parameter text
// that the module's own reading takes back with the points the import counted, or refusals
// that name a line of the file; never a crash or undefined behaviour.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "model/internal_data.h"
#include "workbench/import.h"

namespace wb = contour::workbench;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static CQX_Setup setup;
  const unsigned choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  wb::ImportOptions options;
  options.type = static_cast<int>(choice & 3);
  options.csv.delimiter = static_cast<contour::Delimiter>((choice >> 2) % 5);
  options.csv.decimalComma = static_cast<int>((choice >> 5) % 3) - 1;
  options.skipBad = (choice & 0x80) != 0;
  options.relative = (choice & 0x40) != 0 && (choice & 0x20) == 0;
  const wb::ImportResult result = wb::ImportCsv(setup, text, options);
  std::size_t lines = 1;
  for (const char c : text) {
    lines += c == '\n' ? 1 : 0;
  }
  for (const auto* list : {&result.faults, &result.warnings}) {
    for (const wb::ImportMessage& message : *list) {
      FUZZ_REQUIRE(message.line <= lines);
      RequireShownText(message.text);
    }
  }
  if (!result.ok()) {
    FUZZ_REQUIRE(result.parameters.empty());
    return 0;
  }
  CQX_Motion motion;
  CInternalData record(setup, motion);
  CString errors;
  FUZZ_REQUIRE(record.ReadParameters(CString(result.parameters), errors) == 1);
  FUZZ_REQUIRE(record.m_nType == options.type);
  FUZZ_REQUIRE(static_cast<std::size_t>(record.m_Time.GetValuesCount()) == result.points);
  FUZZ_REQUIRE(record.m_Reference.GetValuesCount() == record.m_Time.GetValuesCount());
  return 0;
}
