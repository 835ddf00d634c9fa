// The clamp-and-round rule that every value entered or imported passes through.
#include "model/clamp_and_round.h"

#include "host/array_parameter.h"
#include "host/value.h"

void ClampAndRoundValue(const CQX_ArrayParameter& parameter, double& value) {
  if (parameter.GetMin() > value) {
    value = parameter.GetMin();
  } else if (value > parameter.GetMax()) {
    value = parameter.GetMax();
  }
  parameter.UnitToIU(value);
  CQX_Value held;
  held.SetValue(parameter.GetType(), value);
  value = held.GetValue(parameter.GetType());
  parameter.IUToUnit(value);
}
