// One import line: either no point, or a point whose time is 0 or more and whose values lie
// within their parameters' limits.

#include <cstdint>
#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static CQX_Setup setup;
  CQX_Motion motion;
  // The first byte chooses the type and the units, the rest is the line.
  const int type = data[0] % 4;
  static const char* const kTexts[] = {
      "Type=0\nATIME[ms]=0\nTPOS[deg]=0\nExecute=0\n",
      "Type=1\nATIME[s]=0\nTSPD[rad/s]=0\nExecute=0\n",
      "Type=2\nATIME[IU]=0\nIQ[A]=0\nExecute=0\n",
      "Type=3\nATIME[ms]=0\nUQREF[V]=0\nExecute=0\n",
  };
  CString parameters(kTexts[type]);
  CEditorDlg dialog(setup, motion, parameters, nullptr);
  std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (char& c : line) {
    if (c == ',') {
      c = '.';
    }
  }
  double time = -1;
  double reference = 0;
  if (dialog.ParseImportLine(line.c_str(), time, reference)) {
    const CQX_ArrayParameter& times = dialog.m_Data.m_Time;
    const CQX_ArrayParameter& references = dialog.m_Data.m_Reference;
    FUZZ_REQUIRE(time >= 0);
    FUZZ_REQUIRE(time >= times.GetMin() && time <= times.GetMax() * (1 + 1e-12));
    FUZZ_REQUIRE(reference >= references.GetMin() * (1 + 1e-12) &&
                 reference <= references.GetMax() * (1 + 1e-12));
  }
  return 0;
}
