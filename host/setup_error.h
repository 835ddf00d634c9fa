// The refusal of a setup file, thrown by the setup's reading and by the reading of its JSON.
#pragma once

#include <stdexcept>

#include "host/export.h"

// A refusal of a setup file, with a message that names the file, the key or line, and the cause.
class HOST_API CSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // Defined in the host library, so that the error's type information lives there once and a
  // catch in the program or the module matches a throw inside the library.
  ~CSetupError() override;
};
