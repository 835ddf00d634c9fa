// The memory left to a process under its limits.
#include "framework/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Without limits nothing is known to be short; under a limit on the address space, what is left
// is the limit less what the process has mapped. The limit is set in a child, which then says
// how it went by its exit status, so that the test's own process keeps all of its room.
TEST(MemoryLeftUnderLimits, IsTheLimitLessWhatIsMapped) {
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &own), 0);
  rlimit data{};
  ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
  if (own.rlim_cur == RLIM_INFINITY && data.rlim_cur == RLIM_INFINITY) {
    EXPECT_FALSE(contour::MemoryLeftUnderLimits().has_value());
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A limit far beyond what is mapped tells how much is mapped; the limit is then set to
    // that and 64 MiB more. Limits are only lowered, which needs no privilege.
    rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_DATA, &none);
    const std::size_t far = std::size_t{1} << 46;
    rlimit probe{far, far};
    if (setrlimit(RLIMIT_AS, &probe) != 0) {
      _exit(10);
    }
    const std::size_t mapped = far - contour::MemoryLeftUnderLimits().value_or(far);
    const std::size_t most = mapped + (std::size_t{64} << 20);
    rlimit limit{most, most};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(11);
    }
    const auto left = contour::MemoryLeftUnderLimits();
    if (!left) {
      _exit(12);
    }
    // The reading itself may map a page or two.
    const bool near = *left <= (std::size_t{64} << 20) && *left >= (std::size_t{63} << 20);
    _exit(near ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
