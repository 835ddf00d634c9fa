// The size and seed of a seeded random test, read from its command line.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace contour::testing {

// How many random cases a run draws, and from which seed.
struct RandomRun {
  long count;
  unsigned long seed;
};

// Reads --count=N and --seed=S from the arguments that the test framework left, over defaults,
// so that a run can hunt longer or elsewhere. A value that is not a whole number in range ends
// the program with a message: a run that silently drew no cases would pass without testing.
inline RandomRun ReadRandomRun(int argc, char** argv, RandomRun run) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool isCount = argument.rfind("--count=", 0) == 0;
    const bool isSeed = argument.rfind("--seed=", 0) == 0;
    if (!isCount && !isSeed) {
      continue;
    }
    const char* text = argument.c_str() + (isCount ? 8 : 7);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    const bool whole = *text >= '0' && *text <= '9' && *end == '\0' && errno == 0;
    if (!whole || (isCount && (value < 1 || value > 1'000'000'000'000ULL))) {
      std::fprintf(stderr, "%s: expected a whole number%s, got \"%s\"\n", argv[0],
                   isCount ? " from 1 to 10^12" : "", argument.c_str());
      std::exit(2);
    }
    if (isCount) {
      run.count = static_cast<long>(value);
    } else {
      run.seed = static_cast<unsigned long>(value);
    }
  }
  return run;
}

// Reads a run from the environment over defaults, for a seeded random test inside a test
// program that many tests share (and whose command line belongs to the test framework):
// CONTOUR_RANDOM_COUNT=N multiplies the test's count, so that a run can hunt N times longer,
// and CONTOUR_RANDOM_SEED=S replaces its seed. A value that is not a whole number in range ends
// the program with a message, as on the command line.
inline RandomRun ReadRandomRunFromEnvironment(RandomRun run) {
  const char* count = std::getenv("CONTOUR_RANDOM_COUNT");
  const char* seed = std::getenv("CONTOUR_RANDOM_SEED");
  std::string countArgument = count == nullptr ? "" : std::string("--count=") + count;
  std::string seedArgument = seed == nullptr ? "" : std::string("--seed=") + seed;
  char name[] = "CONTOUR_RANDOM_COUNT or CONTOUR_RANDOM_SEED";
  char* arguments[] = {name, countArgument.data(), seedArgument.data()};
  const RandomRun read = ReadRandomRun(3, arguments, {1, run.seed});
  // A count that the multiplication would overflow is held to the largest one.
  const long most = 1'000'000'000'000L;
  run.count = read.count > most / run.count ? most : run.count * read.count;
  run.seed = read.seed;
  return run;
}

}  // namespace contour::testing
