// What a contouring motion of the Python module is made of when it is pickled.
#pragma once

#include <string>

namespace contour::python {

// A motion as pickle keeps it: the setup's name, the setup itself as the JSON of a setup file
// (empty for a built-in setup, which is loaded by its name), and the motion's parameter text.
struct MotionState {
  std::string setupName;
  std::string setupJson;
  std::string text;
};

}  // namespace contour::python
