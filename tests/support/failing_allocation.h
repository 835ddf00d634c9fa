// A replacement of the global allocation functions in which one chosen allocation fails.
#pragma once

namespace contour::testing {

// Makes the allocation after the next failAt ones throw std::bad_alloc; negative makes none fail.
// Only a program linked with failing_allocation.cpp has the replacement.
void FailAllocationAfter(long failAt);

// Returns whether a chosen allocation has failed since the last call, and forgets it.
bool TakeAllocationFailure();

}  // namespace contour::testing
