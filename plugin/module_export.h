// The marker of the module's exported entry points.
#pragma once

// Marks one of the module's exported entry points: by name, undecorated, with C linkage.
#define CONTOURING_EXPORT extern "C" __attribute__((visibility("default")))
