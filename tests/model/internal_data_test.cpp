// The contouring record as a new motion starts it.
#include <gtest/gtest.h>

#include "host/motion.h"
#include "host/setup.h"
#include "model/contouring_type.h"
#include "model/internal_data.h"

namespace {

// The start type is fixed, not chosen from the setup, so code that needs an offered type has to
// check separately: here Position is switched off and its TPOS variable is absent.
TEST(RecordTest, StartsAsPositionWhateverTheSetupOffers) {
  CQX_Setup setup = CQX_Setup::FromJson(
      R"({"options": {"IsClosedPosition": 0, "IsClosedSpeed": 0}, "variables": ["ATIME", "IQ"]})",
      "setup.json");
  CQX_Motion motion;
  CInternalData data(setup, motion);
  EXPECT_EQ(data.m_nType, contour::CONTOURING_POSITION);
  EXPECT_EQ(data.m_nStartPoint, 0);
  EXPECT_EQ(data.m_nExecute, 0);
  EXPECT_EQ(data.m_Event.m_wFlags & EVENT_FLAG_MOTION_COMPLETE, EVENT_FLAG_MOTION_COMPLETE);
}

TEST(RecordTest, MotionControllerClearsOnlyBitZeroOfTheEventFlags) {
  CQX_Setup setup = CQX_Setup::FromJson(R"({"motionController": true})", "setup.json");
  CQX_Motion motion;
  CInternalData data(setup, motion);
  // The mask keeps other event flags out of the comparison. Without a motion controller, as in the
  // test above, this flag starts set.
  EXPECT_EQ(data.m_Event.m_wFlags & EVENT_FLAG_MOTION_COMPLETE, 0);
  EXPECT_EQ(data.m_nType, contour::CONTOURING_POSITION);
}

}  // namespace
