// A replacement of the global allocation functions in which one chosen allocation fails. It is
// an object library, so that every program that links it has the replacement and no other does.
#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// The allocations still to pass before one fails; negative when none is to fail.
long g_nAllocationsBeforeFailure = -1;
// Whether the chosen allocation has failed.
bool g_bFailed = false;

}  // namespace

// The replacements are never inlined: inlined into a caller, GCC 12 pairs the free() below with
// the operator new of the caller and warns of a mismatch (-Wmismatched-new-delete) that is not one.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (g_nAllocationsBeforeFailure >= 0 && g_nAllocationsBeforeFailure-- == 0) {
    g_bFailed = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace contour::testing {

void FailAllocationAfter(long failAt) {
  g_nAllocationsBeforeFailure = failAt;
}

bool TakeAllocationFailure() {
  const bool failed = g_bFailed;
  g_bFailed = false;
  return failed;
}

}  // namespace contour::testing
