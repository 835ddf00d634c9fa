// The refusal of a setup file: the one member defined out of line, which anchors its type.
#include "host/setup_error.h"

CSetupError::~CSetupError() = default;
