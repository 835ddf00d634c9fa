// Any setup file: a setup whose units all convert within the doubles, or a refusal with a short
// message that names the file; never a crash or undefined behaviour.

#include <cstdint>
#include <string>

#include "host/setup.h"
#include "invariants.h"
#include "model/contouring_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CQX_Setup setup = CQX_Setup::FromJson(text, "setup.json");
    // Any setup the loader accepts can be asked whether it offers contouring.
    static_cast<void>(contour::IsContouringAvailable(setup));
    for (const char* name : {"ATIME", "TPOS", "TSPD", "IQ", "UQREF"}) {
      if (const CQX_Variable* variable = setup.FindVariable(name, 1)) {
        for (const CQX_Unit& unit : variable->GetUnits()) {
          FUZZ_REQUIRE(std::isfinite(unit.m_dToIU) && unit.m_dToIU > 0);
          // The limits shown in the unit are finite, and none that is not zero shows as zero.
          for (const double limit : {variable->GetMinIU(), variable->GetMaxIU()}) {
            FUZZ_REQUIRE(std::isfinite(limit / unit.m_dToIU));
            FUZZ_REQUIRE(limit == 0 || limit / unit.m_dToIU != 0);
          }
        }
      }
    }
  } catch (const CSetupError& error) {
    const std::string message = error.what();
    FUZZ_REQUIRE(message.rfind("setup.json: ", 0) == 0);
    RequireShownText(message);
  }
  return 0;
}
