// The names of the contouring types, and the type that a MODE line drives.
#include "workbench/type_names.h"

#include "model/contouring_type.h"

namespace contour::workbench {

namespace {

constexpr const char* kNames[] = {"Position", "Speed", "Torque", "Voltage"};
constexpr const char* kKeys[] = {"position", "speed", "torque", "voltage"};

}  // namespace

const char* ContouringTypeName(int type) {
  return type >= 0 && type < 4 ? kNames[type] : "unknown";
}

const char* ContouringTypeKey(int type) {
  return type >= 0 && type < 4 ? kKeys[type] : "unknown";
}

bool ContouringTypeFromKey(std::string_view key, int& type) {
  for (int k = 0; k < 4; ++k) {
    if (key == kKeys[k]) {
      type = k;
      return true;
    }
  }
  return false;
}

int ContouringTypeOfMode(ReplayMode mode) {
  switch (mode) {
    case ReplayMode::kPosition:
      return CONTOURING_POSITION;
    case ReplayMode::kSpeed:
      return CONTOURING_SPEED;
    case ReplayMode::kTorque:
      return CONTOURING_TORQUE;
    case ReplayMode::kVoltage:
      return CONTOURING_VOLTAGE;
    case ReplayMode::kNone:
      break;
  }
  return CONTOURING_NONE;
}

std::string ModeMismatch(ReplayMode mode, int type) {
  const int driven = ContouringTypeOfMode(mode);
  if (driven == type) {
    return "";
  }
  return std::string("the code drives ") + (driven < 0 ? "no" : ContouringTypeName(driven)) +
         " contouring, the motion is " + ContouringTypeName(type);
}

}  // namespace contour::workbench
