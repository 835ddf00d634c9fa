// The contouring types: their reference variables and whether a setup offers them.
#include "model/contouring_type.h"

#include "host/setup.h"

namespace contour {

// Takes a plain int so that a record's m_nType can be passed as it stands; CONTOURING_NONE (-1)
// falls to the default.
const char* ReferenceVariable(int type) {
  switch (type) {
    case CONTOURING_POSITION:
      return "TPOS";
    case CONTOURING_SPEED:
      return "TSPD";
    case CONTOURING_TORQUE:
      return "IQ";
    case CONTOURING_VOLTAGE:
      return "UQREF";
    default:
      return "UNKNOWN";
  }
}

// Position, Speed and Torque each need their closed-loop option set and their reference variable
// present in the setup; one without the other is not enough.
bool IsTypeAvailable(CQX_Setup& setup, ContouringType type) {
  switch (type) {
    case CONTOURING_POSITION:
      return setup.GetIntOption("IsClosedPosition") != 0 &&
             setup.FindVariable("TPOS", 1) != nullptr;
    case CONTOURING_SPEED:
      return setup.GetIntOption("IsClosedSpeed") != 0 && setup.FindVariable("TSPD", 1) != nullptr;
    case CONTOURING_TORQUE:
      return setup.GetIntOption("IsClosedCurrent") != 0 && setup.FindVariable("IQ", 1) != nullptr;
    // Voltage needs no closed loop, but a setup with IsStepperOpenLoop set does not offer it.
    case CONTOURING_VOLTAGE:
      return setup.FindVariable("UQREF", 1) != nullptr &&
             setup.GetIntOption("IsStepperOpenLoop") == 0;
    default:
      return false;
  }
}

bool IsContouringAvailable(CQX_Setup& setup) {
  if (setup.IsMotionController() != 0) {
    return false;
  }
  // The points of each type take their times from ATIME, so without that variable no type is worth
  // testing.
  if (setup.FindVariable("ATIME", 1) == nullptr) {
    return false;
  }
  return IsTypeAvailable(setup, CONTOURING_POSITION) || IsTypeAvailable(setup, CONTOURING_SPEED) ||
         IsTypeAvailable(setup, CONTOURING_TORQUE) || IsTypeAvailable(setup, CONTOURING_VOLTAGE);
}

}  // namespace contour
