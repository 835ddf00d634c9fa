// The memory left to the process under its limits, from its resource limits and its mappings.
#include "framework/memory_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace contour {

namespace {

// Reads the sizes of the process's address space and of its data, in bytes, from
// /proc/self/status; false when they cannot be read.
bool ReadSizes(std::size_t& addressSpace, std::size_t& data) {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) {
    return false;
  }
  char line[256];
  int found = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned long long kilobytes = 0;
    if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1) {
      addressSpace = static_cast<std::size_t>(kilobytes) * 1024;
      ++found;
    } else if (std::sscanf(line, "VmData: %llu kB", &kilobytes) == 1) {
      data = static_cast<std::size_t>(kilobytes) * 1024;
      ++found;
    }
  }
  std::fclose(status);
  return found == 2;
}

}  // namespace

std::optional<std::size_t> MemoryLeftUnderLimits() {
  rlimit addressLimit{};
  rlimit dataLimit{};
  const bool limitsAddress =
      getrlimit(RLIMIT_AS, &addressLimit) == 0 && addressLimit.rlim_cur != RLIM_INFINITY;
  const bool limitsData =
      getrlimit(RLIMIT_DATA, &dataLimit) == 0 && dataLimit.rlim_cur != RLIM_INFINITY;
  if (!limitsAddress && !limitsData) {
    return std::nullopt;
  }
  std::size_t addressSpace = 0;
  std::size_t data = 0;
  if (!ReadSizes(addressSpace, data)) {
    // Without the sizes nothing is known to be left; the caller takes it as none.
    return std::size_t{0};
  }
  std::size_t left = static_cast<std::size_t>(-1);
  const auto rest = [](rlim_t limit, std::size_t used) {
    const auto most = static_cast<std::size_t>(limit);
    return most > used ? most - used : std::size_t{0};
  };
  if (limitsAddress) {
    left = std::min(left, rest(addressLimit.rlim_cur, addressSpace));
  }
  if (limitsData) {
    left = std::min(left, rest(dataLimit.rlim_cur, data));
  }
  return left;
}

}  // namespace contour
