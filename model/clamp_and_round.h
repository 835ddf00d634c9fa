#pragma once

class CQX_ArrayParameter;

// The clamp-and-round rule for a value in a parameter's selected unit: clamped to the
// parameter's limits, then rounded through its drive type to the nearest value the drive holds.
// Typed, dragged and imported values pass through it, in the editor and in the host's import.
void ClampAndRoundValue(const CQX_ArrayParameter& parameter, double& value);
