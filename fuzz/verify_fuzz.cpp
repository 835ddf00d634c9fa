// Any parameter text, translated under each segment rule: a motion that the reading and the
// point check accept gives code whose exact replay reaches every point, and the one-pass
// verification agrees with a replay compared afterwards; the full check's first fault is the
// point check's, and its faults of a text that cannot be read are the reading's refusals. This
// is the promise the module makes, tested on lists nobody wrote by hand.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/setup.h"
#include "invariants.h"
#include "workbench/check.h"
#include "workbench/motion_points.h"
#include "workbench/replay.h"
#include "workbench/verify.h"

namespace wb = contour::workbench;

namespace {

bool SamePeak(const wb::Peak& a, const wb::Peak& b) {
  return a.value == b.value && a.time == b.time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CQX_Setup setup;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // `contour check` goes on after a fault, but its first fault is the one that translate
  // refuses the motion for, at the same point, and it finds none where translate finds none.
  {
    const wb::LoadedMotion motion = wb::LoadMotion(setup, text, {.translate = false});
    const wb::CheckReport report = wb::CheckMotion(setup, text);
    if (!motion.readError.empty()) {
      // Each refusal of the reading is a fault of its own, in the reading's order and words.
      FUZZ_REQUIRE(!report.faults.empty() && report.faults.size() == motion.readFaults.size());
      for (std::size_t i = 0; i < report.faults.size(); ++i) {
        FUZZ_REQUIRE(!report.faults[i].hasPoint);
        FUZZ_REQUIRE(report.faults[i].message == motion.readFaults[i]);
      }
    } else if (!motion.checkError.empty()) {
      FUZZ_REQUIRE(!report.faults.empty() && report.faults[0].hasPoint);
      FUZZ_REQUIRE(report.faults[0].message == motion.checkError);
      FUZZ_REQUIRE(report.faults[0].point == static_cast<std::size_t>(motion.checkIndex));
    } else {
      FUZZ_REQUIRE(report.faults.empty());
    }
  }
  for (const auto rule :
       {contour::codegen::SegmentRule::kDefault, contour::codegen::SegmentRule::kTwoRate}) {
    const wb::LoadedMotion motion =
        wb::LoadMotion(setup, text, {.keepValues = false, .rule = rule});
    if (!motion.ok()) {
      FUZZ_REQUIRE(motion.code.empty());
      continue;
    }
    const wb::VerifiedCode verified = wb::VerifyCode(motion.points, motion.code, true);
    FUZZ_REQUIRE(verified.replayed.ok());
    const wb::Verification& one = verified.verification;
    FUZZ_REQUIRE(one.ok());
    FUZZ_REQUIRE(one.points == motion.points.unitTimes.size());
    FUZZ_REQUIRE(one.reached == one.points);
    FUZZ_REQUIRE(verified.replayed.replay.duration == motion.points.unitTimes.back());

    // The replay compared afterwards finds the same, and a replay without breakpoints differs
    // from one with them only by the breakpoints.
    const wb::ReplayResult replayed = wb::ReplayCode(motion.code);
    FUZZ_REQUIRE(replayed.ok());
    FUZZ_REQUIRE(replayed.replay.breakpoints == verified.replayed.replay.breakpoints);
    const wb::Verification two = wb::VerifyReplay(motion.points, replayed.replay);
    FUZZ_REQUIRE(two.ok() && two.reached == one.reached);
    FUZZ_REQUIRE(SamePeak(two.peakIncrement, one.peakIncrement));
    FUZZ_REQUIRE(SamePeak(two.peakChange, one.peakChange));
    const wb::VerifiedCode bare = wb::VerifyCode(motion.points, motion.code, false);
    FUZZ_REQUIRE(bare.replayed.replay.breakpoints.empty());
    FUZZ_REQUIRE(bare.replayed.replay.segments == replayed.replay.segments);
    FUZZ_REQUIRE(bare.verification.ok() && bare.verification.reached == one.reached);
    // The code handed over in pieces, as a code file is read, verifies the same.
    const std::size_t piece = 1 + size % 53;
    const wb::CodeSource source = [&](const std::function<void(std::string_view)>& onPiece) {
      for (std::size_t at = 0; at < motion.code.size(); at += piece) {
        onPiece(std::string_view(motion.code).substr(at, piece));
      }
      return std::string();
    };
    std::string readError;
    const wb::VerifiedCode inPieces =
        wb::VerifyCodeInPieces(motion.points, source, true, readError);
    FUZZ_REQUIRE(readError.empty() && inPieces.replayed.ok());
    FUZZ_REQUIRE(inPieces.replayed.replay.breakpoints == replayed.replay.breakpoints);
    FUZZ_REQUIRE(inPieces.verification.ok() && inPieces.verification.reached == one.reached);
    FUZZ_REQUIRE(SamePeak(inPieces.verification.peakIncrement, one.peakIncrement));
    FUZZ_REQUIRE(SamePeak(inPieces.verification.peakChange, one.peakChange));
  }
  return 0;
}
