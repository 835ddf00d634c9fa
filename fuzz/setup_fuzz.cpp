// Any setup file: a setup, or a refusal with a message; never a crash or undefined behaviour.

#include <cstdint>
#include <string>

#include "host/setup.h"
#include "invariants.h"
#include "model/contouring_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CQX_Setup setup = CQX_Setup::FromJson(text, "setup.json");
    contour::IsContouringAvailable(setup);
    for (const char* name : {"ATIME", "TPOS", "TSPD", "IQ", "UQREF"}) {
      if (const CQX_Variable* variable = setup.FindVariable(name, 1)) {
        for (const CQX_Unit& unit : variable->GetUnits()) {
          FUZZ_REQUIRE(std::isfinite(unit.m_dToIU) && unit.m_dToIU > 0);
        }
      }
    }
  } catch (const CSetupError& error) {
    FUZZ_REQUIRE(std::string(error.what()).rfind("setup.json: ", 0) == 0);
  }
  return 0;
}
