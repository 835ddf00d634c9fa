// What the whole-process benchmarks take from a finished child, how they run a pair of programs
// in rounds, and how they reduce the rounds.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace contour::bench {

// Returns the processor time, user and system, that usage records.
inline double ProcessorSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Returns the median of values, the mean of the middle two for an even count; values holds at
// least one.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What one run of a program cost: its processor time, its peak resident set and its exit status.
struct RunCost {
  double processorSeconds = 0;
  long peakKiB = 0;
  int status = 0;
};

// One program of a pair: its arguments (the program first) and what runs, untimed, before each
// run of it, such as putting back a file that the run rewrites.
struct Program {
  std::vector<std::string> arguments;
  std::function<void()> prepare;
};

// Ends the benchmark with a message and status 1.
[[noreturn]] inline void Die(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
  std::exit(1);
}

// Runs a program with standard input, output and error on /dev/null, and returns its processor
// time, peak resident set and exit status (128 for a program that a signal ended).
inline RunCost Run(const char* tool, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t process = 0;
  if (posix_spawn(&process, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    Die(tool, std::string("cannot run ") + argv[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (wait4(process, &status, 0, &usage) != process) {
    Die(tool, "cannot wait for a program");
  }
  RunCost cost;
  cost.processorSeconds = ProcessorSeconds(usage);
  cost.peakKiB = usage.ru_maxrss;
  cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return cost;
}

// Runs a program after what prepares it.
inline RunCost Run(const char* tool, const Program& program) {
  if (program.prepare) {
    program.prepare();
  }
  return Run(tool, program.arguments);
}

// Runs each program of a pair once a round, in an order that turns each round, and prints the
// medians of their processor times, the median of the rounds' ratios and the peak resident sets.
inline void Compare(const char* tool, const char* title, const Program& measured,
                    const Program& reference, int rounds) {
  std::vector<double> measuredSeconds;
  std::vector<double> referenceSeconds;
  std::vector<double> ratios;
  long measuredPeak = 0;
  long referencePeak = 0;
  for (int round = 0; round < rounds; ++round) {
    RunCost a;
    RunCost b;
    if (round % 2 == 0) {
      a = Run(tool, measured);
      b = Run(tool, reference);
    } else {
      b = Run(tool, reference);
      a = Run(tool, measured);
    }
    if (a.status != 0 || b.status != 0) {
      Die(tool, std::string(title) + ": a program failed during the rounds");
    }
    measuredSeconds.push_back(a.processorSeconds);
    referenceSeconds.push_back(b.processorSeconds);
    ratios.push_back(a.processorSeconds / b.processorSeconds);
    measuredPeak = std::max(measuredPeak, a.peakKiB);
    referencePeak = std::max(referencePeak, b.peakKiB);
  }
  std::printf("%-40s %8.3f s %8.3f s  ratio %.2f  peak %ld KiB / %ld KiB\n", title,
              Median(measuredSeconds), Median(referenceSeconds), Median(ratios), measuredPeak,
              referencePeak);
  std::fflush(stdout);
}

}  // namespace contour::bench
