// The contouring record's construction: a Position record whose event follows the setup.
#include "model/internal_data.h"

#include "host/setup.h"

CInternalData::CInternalData(CQX_Setup& setup, CQX_Motion& motion)
    : CQX_EditMotionInternalData(setup, motion),
      m_nType(contour::CONTOURING_POSITION),
      m_nStartPoint(0),
      m_Time(setup),
      m_Reference(setup),
      m_nExecute(0),
      m_Event(setup, motion) {
  if (setup.IsMotionController() != 0) {
    m_Event.m_wFlags &= static_cast<std::uint16_t>(~EVENT_FLAG_MOTION_COMPLETE);
  }
}

CInternalData::~CInternalData() = default;
