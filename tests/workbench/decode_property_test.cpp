// The seeded random test of decode: random motions of every type, start point, event and rule
// translate to code whose decoded motion translates to the same bytes, has no more points, and,
// for a whole-number variable, lies on whole counts within its limits. --count=N and --seed=S
// raise the count and move the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/array_parameter.h"
#include "model/contouring_type.h"
#include "tests/support/random_run.h"
#include "workbench/decode.h"
#include "workbench/motion_record.h"
#include "workbench/record_code.h"

namespace {

long g_count = 400;
unsigned long g_seed = 1;

using contour::workbench::MotionRecord;

// Fills the record with a random motion of the type that passes the point check: times in
// internal units, references in a random unit of the variable, the first point as the type needs.
void RandomMotion(std::mt19937_64& random, int type, MotionRecord& record) {
  const CQX_Variable variable =
      record.setup.VariableOrPlaceholder(contour::ReferenceVariable(type));
  const bool fixed = variable.GetType() == VT_FIXED;
  // Within a tenth of the limits, so that a value converted to another unit stays inside them.
  const double low = variable.GetMinIU() * 0.1;
  const double high = variable.GetMaxIU() * 0.1;
  std::uniform_int_distribution<int> count(2, 12);
  std::uniform_int_distribution<int> shortStep(1, 40);
  std::uniform_int_distribution<int> longStep(1, 65535);
  std::uniform_int_distribution<int> coin(0, 3);
  std::uniform_real_distribution<double> reference(low, high);
  const int points = count(random);
  std::vector<double> times{0};
  std::vector<double> references{contour::IsRelativeType(type) ? 0.0
                                                               : std::round(reference(random))};
  for (int k = 1; k < points; ++k) {
    times.push_back(times.back() + (coin(random) == 0 ? longStep(random) : shortStep(random)));
    double next = coin(random) == 0 ? references.back() : reference(random);
    // Keep the slope within the point check's limit: at most 32767 IU a unit.
    const double most = 32000.0 * (times.back() - times[times.size() - 2]);
    next = std::fmax(references.back() - most, std::fmin(references.back() + most, next));
    references.push_back(fixed ? std::round(next * 65536.0) / 65536.0 : std::round(next));
  }
  const auto& units = variable.GetUnits();
  const std::size_t unit = std::uniform_int_distribution<std::size_t>(0, units.size() - 1)(random);
  for (double& value : references) {
    value /= units[unit].m_dToIU;
  }
  contour::workbench::PointArrays arrays;
  arrays.type = type;
  arrays.times = times.data();
  arrays.timeCount = times.size();
  arrays.references = references.data();
  arrays.referenceCount = references.size();
  arrays.timeUnit = "IU";
  arrays.referenceUnit = units[unit].m_strName;
  arrays.startPoint = coin(random) % 2;
  arrays.execute = coin(random) % 2;
  ASSERT_EQ(contour::workbench::FillFromArrays(record, arrays), "");
  CMotionEvent& event = record.data.m_Event;
  event.m_nKind = coin(random);
  event.m_nDelay = shortStep(random);
  event.m_nInput = coin(random) * 5;
  event.m_nLevel = coin(random) % 2;
  event.m_nPosition = shortStep(random) * (coin(random) - 2);
  event.m_nDirection = coin(random) % 2;
}

TEST(DecodeProperty, DecodedMotionsTranslateToTheSameBytesWithNoMorePointsOnWholeCounts) {
  std::mt19937_64 random(g_seed);
  const contour::codegen::SegmentRule rules[] = {contour::codegen::SegmentRule::kDefault,
                                                 contour::codegen::SegmentRule::kTwoRate};
  for (long run = 0; run < g_count; ++run) {
    const int type = static_cast<int>(run % 4);
    const contour::codegen::SegmentRule rule = rules[(run / 4) % 2];
    MotionRecord original("default");
    RandomMotion(random, type, original);
    int index = 0;
    std::string code;
    ASSERT_EQ(contour::workbench::TranslateRecord(original.data, rule, index, code), "")
        << "run " << run;
    MotionRecord decoded("default");
    const contour::workbench::DecodeReport report =
        contour::workbench::DecodeCode(decoded, code, rule);
    ASSERT_TRUE(report.ok()) << "run " << run << ", line " << report.line << ": " << report.error
                             << "\n"
                             << code;
    std::string made;
    ASSERT_EQ(contour::workbench::TranslateRecord(decoded.data, rule, index, made), "");
    ASSERT_EQ(made, code) << "run " << run;
    EXPECT_EQ(report.differentLine, 0);
    EXPECT_LE(decoded.data.m_Time.GetValuesCount(), original.data.m_Time.GetValuesCount());
    const CQX_ArrayParameter& references = decoded.data.m_Reference;
    if (references.GetType() != VT_FIXED) {
      for (int k = 0; k < references.GetValuesCount(); ++k) {
        const double iu = references.GetValueInInternalUnit(k);
        ASSERT_EQ(iu, std::round(iu)) << "run " << run << ", point " << k;
        ASSERT_GE(iu, references.GetVariable().GetMinIU());
        ASSERT_LE(iu, references.GetVariable().GetMaxIU());
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const contour::testing::RandomRun run =
      contour::testing::ReadRandomRun(argc, argv, {g_count, g_seed});
  g_count = run.count;
  g_seed = run.seed;
  std::printf("decode property: %ld motions, seed %lu\n", g_count, g_seed);
  return RUN_ALL_TESTS();
}
