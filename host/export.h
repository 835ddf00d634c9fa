// The marker of the host library's interface.
#pragma once

// Marks a declaration of the host kernel layer as part of its shared library's interface.
#define HOST_API __attribute__((visibility("default")))
