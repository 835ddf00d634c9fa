// The replayed deviation of a simplification's kept points.
#include "tests/support/replayed_deviation.h"

#include <algorithm>

#include "codegen/rule_code.h"
#include "framework/fixed_text.h"
#include "host/motion.h"
#include "host/setup.h"
#include "model/internal_data.h"
#include "workbench/replay.h"

namespace contour::testing {

// whole picks the type and the key but rounds nothing, so it suits references that are multiples
// of 65536.
std::string KeptPointsText(const workbench::FixedTrajectory& trajectory, bool whole,
                           const std::vector<std::size_t>& indices) {
  std::string times;
  std::string references;
  for (const std::size_t k : indices) {
    times += times.empty() ? "" : " ";
    references += references.empty() ? "" : " ";
    AppendInteger(times, trajectory.times[k]);
    // References are held in 16.16 fixed point, so 98304 is written as 1.5.
    AppendShortest(references, static_cast<double>(trajectory.references[k]) / 65536.0);
  }
  return std::string(whole ? "Type=0\r\n" : "Type=1\r\n") + "StartPoint=1\r\nATIME[IU]=" + times +
         "\r\n" + (whole ? "TPOS[IU]=" : "TSPD[IU]=") + references + "\r\nExecute=0\r\n";
}

std::int64_t ReplayedDeviation(const workbench::FixedTrajectory& trajectory, bool whole,
                               const std::vector<std::size_t>& kept, codegen::SegmentRule rule) {
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData data(setup, motion);
  CString errors;
  int index = 0;
  // The points are checked only once the text has been read, since || stops at the first failure.
  if (data.ReadParameters(CString(KeptPointsText(trajectory, whole, kept)), errors) != 1 ||
      !data.CheckPoints(index).IsEmpty()) {
    return -1;
  }
  const workbench::ReplayResult result =
      workbench::ReplayCode(codegen::GenerateCodeByRule(data, rule).Str());
  if (!result.ok()) {
    return -1;
  }
  const auto& t = trajectory.times;
  const auto& y = trajectory.references;
  // Kept points must be met exactly, while the points between them may lie some distance off. They
  // are tested apart for that reason, and a miss gives -1, which no distance can be.
  for (const std::size_t k : kept) {
    if (workbench::ReferenceAt(result.replay, t[k]) != y[k]) {
      return -1;
    }
  }
  // The result is in 16.16 units, so 65536 is one whole unit. The kept points add nothing to it,
  // as they have just been shown to differ by 0.
  std::int64_t largest = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::int64_t at = workbench::ReferenceAt(result.replay, t[i]);
    largest = std::max(largest, at > y[i] ? at - y[i] : y[i] - at);
  }
  return largest;
}

}  // namespace contour::testing
