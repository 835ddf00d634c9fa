// The contouring types and what sets them apart.
#pragma once

class CQX_Setup;

namespace contour {

// The quantity that a contouring trajectory drives. -1 marks a record whose type is not
// available with its setup.
enum ContouringType {
  CONTOURING_NONE = -1,
  CONTOURING_POSITION = 0,
  CONTOURING_SPEED = 1,
  CONTOURING_TORQUE = 2,
  CONTOURING_VOLTAGE = 3,
};

// Returns whether the value is one of the four contouring types.
[[nodiscard]] inline bool IsContouringType(int type) {
  return type >= CONTOURING_POSITION && type <= CONTOURING_VOLTAGE;
}

// Returns the drive variable whose values the reference column holds for the type; "UNKNOWN"
// for a value that is not a contouring type.
[[nodiscard]] const char* ReferenceVariable(int type);

// Returns whether the type's points are relative to the starting point of the contouring: the
// first point is (0, 0) and the start-point choice applies.
[[nodiscard]] inline bool IsRelativeType(int type) {
  return type == CONTOURING_POSITION || type == CONTOURING_SPEED;
}

// Returns whether the first point's reference is free: Torque and Voltage trajectories start
// from the reference that their first point gives, the others from (0, 0).
[[nodiscard]] inline bool IsFirstReferenceFree(int type) {
  return type == CONTOURING_TORQUE || type == CONTOURING_VOLTAGE;
}

// Returns whether the setup offers the type (one of the four).
[[nodiscard]] bool IsTypeAvailable(CQX_Setup& setup, ContouringType type);

// Returns whether the setup offers contouring at all.
[[nodiscard]] bool IsContouringAvailable(CQX_Setup& setup);

}  // namespace contour
