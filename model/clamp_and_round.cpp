// The clamp-and-round rule that every value entered or imported passes through.
#include "model/clamp_and_round.h"

void ClampAndRoundValue(const CQX_ArrayParameter& parameter, double& value) {
  contour::ValueClamp(parameter).Apply(value);
}
