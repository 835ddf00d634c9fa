// A setup file and a motion together (split at the first NUL byte): under any drive scaling
// that the setup loader accepts, a motion that the reading and the point check accept gives
// code whose exact replay reaches every point; every unit conversion on the way is one the
// sanitizers find defined.

#include <cstdint>
#include <cstring>
#include <string>

#include "host/setup.h"
#include "invariants.h"
#include "model/contouring_type.h"
#include "workbench/motion_points.h"
#include "workbench/verify.h"

namespace wb = contour::workbench;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const begin = reinterpret_cast<const char*>(data);
  const void* nul = std::memchr(begin, '\0', size);
  if (nul == nullptr) {
    return 0;
  }
  const std::size_t split = static_cast<std::size_t>(static_cast<const char*>(nul) - begin);
  CQX_Setup setup;
  try {
    setup = CQX_Setup::FromJson(std::string(begin, split), "setup.json");
  } catch (const CSetupError&) {
    return 0;
  }
  if (!contour::IsContouringAvailable(setup)) {
    return 0;
  }
  const std::string text(begin + split + 1, size - split - 1);
  for (const auto rule :
       {contour::codegen::SegmentRule::kDefault, contour::codegen::SegmentRule::kTwoRate}) {
    const wb::LoadedMotion motion =
        wb::LoadMotion(setup, text, {.keepValues = false, .rule = rule});
    if (!motion.ok()) {
      RequireShownLines(motion.readError.empty() ? motion.checkError : motion.readError);
      continue;
    }
    const wb::VerifiedCode verified = wb::VerifyCode(motion.points, motion.code, false);
    FUZZ_REQUIRE(verified.replayed.ok());
    FUZZ_REQUIRE(verified.verification.ok());
    FUZZ_REQUIRE(verified.verification.reached == motion.points.unitTimes.size());
  }
  return 0;
}
