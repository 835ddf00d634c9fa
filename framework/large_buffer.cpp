// Large buffers: advice to back them with huge pages.
#include "framework/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace contour {

namespace {

// The size of a huge page on the systems the programs run on.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void AdviseLargeBuffer(void* p, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  // A buffer of less than a few huge pages gains little and may cost a page's worth of memory
  // that nothing uses.
  if (last < first + 2 * kHugePage) {
    return;
  }
  // The advice is only advice: a system that does not take it maps ordinary pages.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)p;
  (void)size;
#endif
}

}  // namespace contour
