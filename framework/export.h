// The marker of the framework library's interface.
#pragma once

// Marks a declaration of the framework layer as part of its shared library's interface.
#define FRAMEWORK_API __attribute__((visibility("default")))
