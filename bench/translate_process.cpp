// The whole-process benchmark of translation: contour translate, from a file and from standard
// input, beside the two floors that write the same code (floor_translate --memory and
// --stream), on generated lists of every shape. Before any timing, each program's code is
// compared byte for byte with that of contour translate FILE; a difference ends the run with
// status 1. Then the programs run in rounds, one after the other in an order that turns each
// round, with standard output on /dev/null; each run's processor time (user and system, from
// wait4) and peak resident set are taken, and the ratios of each round are reduced to their
// median, which a shared machine disturbs less than single timings.
//
//   translate_process [--points N,N...] [--shapes small,large,long] [--rounds R]
//                     [--warm yes|no] [--folder DIR]
//
// With --warm yes (the default) every timed run follows an untimed run of the same program, so
// that each program meets the memory it leaves itself rather than what the program before it
// left: on a virtual machine that hands freed memory back to its host, the first touch of
// memory that the process before did not use costs several times a touch of memory used before,
// and the program with the larger working set would pay for the smaller one's.
//
// The default is 10^6 points of every shape in 7 rounds; 10^7 points run only when asked, and
// the counts, sizes and rounds are bounded so that a run stays within minutes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/points_text.h"
#include "bench/process_cost.h"

extern char** environ;

namespace {

using contour::bench::Median;

// The programs that the benchmark runs, built beside it.
constexpr const char* kContour = CONTOUR_PROGRAM;
constexpr const char* kFloor = FLOOR_PROGRAM;
constexpr const char* kMakePoints = MAKE_POINTS_PROGRAM;

// One program under measure: its arguments, with FILE standing for the point list, and whether
// the list reaches it through a pipe on standard input.
struct Variant {
  const char* name;
  std::vector<std::string> arguments;
  bool throughPipe;
};

// What one run of a program cost.
struct RunCost {
  double processorSeconds = 0;
  double wallSeconds = 0;
  long peakKiB = 0;
};

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "translate_process: %s\n", message.c_str());
  std::exit(1);
}

// Writes the file at path to fd and closes it; a reader that leaves early ends the writing.
void Feed(int fd, std::string path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer(1 << 20);
  bool open = true;
  while (open && file >= 0) {
    const ssize_t got = read(file, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    const char* p = buffer.data();
    auto left = static_cast<std::size_t>(got);
    while (left > 0) {
      const ssize_t written = write(fd, p, left);
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written < 0) {
        open = false;
        break;
      }
      p += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  if (file >= 0) {
    close(file);
  }
  close(fd);
}

// A running program: its process, the writer of its standard input and the read end of its
// standard output, when the output is kept.
struct Running {
  pid_t process = 0;
  std::thread feeder;
  int output = -1;
  std::chrono::steady_clock::time_point start;
};

// Starts a variant on the list at path, with standard output kept in a pipe when keep is set
// and on /dev/null otherwise. The benchmark holds no point list or code of its own, since a
// child's peak resident set counts the memory of the process it was started from.
Running Start(const Variant& variant, const std::string& path, bool keep) {
  std::vector<std::string> words;
  for (const std::string& argument : variant.arguments) {
    words.push_back(argument == "FILE" ? path : argument);
  }
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  if (variant.throughPipe) {
    if (pipe2(input, O_CLOEXEC) != 0) {
      Die("cannot make a pipe");
    }
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (keep) {
    if (pipe2(output, O_CLOEXEC) != 0) {
      Die("cannot make a pipe");
    }
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  Running running;
  running.start = std::chrono::steady_clock::now();
  if (posix_spawn(&running.process, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    Die(std::string("cannot run ") + argv[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (variant.throughPipe) {
    close(input[0]);
    running.feeder = std::thread(Feed, input[1], path);
  }
  if (keep) {
    close(output[1]);
    running.output = output[0];
  }
  return running;
}

// Waits for a started variant to end and returns its cost; dies when it failed.
RunCost Finish(const Variant& variant, Running& running, const std::string& path) {
  if (running.output >= 0) {
    close(running.output);
  }
  int status = 0;
  rusage usage{};
  while (wait4(running.process, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto stop = std::chrono::steady_clock::now();
  if (running.feeder.joinable()) {
    running.feeder.join();
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Die(std::string(variant.name) + " failed on " + path);
  }
  RunCost cost;
  cost.processorSeconds = contour::bench::ProcessorSeconds(usage);
  cost.wallSeconds = std::chrono::duration<double>(stop - running.start).count();
  cost.peakKiB = usage.ru_maxrss;
  return cost;
}

// Reads up to size bytes from fd, as many as arrive before its end.
std::size_t ReadUpTo(int fd, char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, buffer + filled, size - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

// The byte comparison: runs the variant beside contour translate FILE and compares their
// standard outputs as they arrive. Returns the length of the code; dies at the first byte that
// differs or when one is longer.
std::size_t CompareWithTranslate(const Variant& reference, const Variant& variant,
                                 const std::string& path) {
  Running expected = Start(reference, path, true);
  Running actual = Start(variant, path, true);
  std::vector<char> want(1 << 20);
  std::vector<char> got(1 << 20);
  std::size_t at = 0;
  for (;;) {
    const std::size_t wanted = ReadUpTo(expected.output, want.data(), want.size());
    // At the reference's end, one more byte read tells whether the other goes on.
    const std::size_t gotten = ReadUpTo(actual.output, got.data(), wanted == 0 ? 1 : wanted);
    const std::size_t same = std::min(wanted, gotten);
    const auto mismatch = std::mismatch(want.data(), want.data() + same, got.data());
    if (mismatch.first != want.data() + same || wanted != gotten) {
      Die(std::string(variant.name) + " writes other code than contour translate FILE for " + path +
          ", from byte " +
          std::to_string(at + static_cast<std::size_t>(mismatch.first - want.data())));
    }
    at += wanted;
    if (wanted == 0) {
      break;
    }
  }
  Finish(reference, expected, path);
  Finish(variant, actual, path);
  return at;
}

// Reads a comma-separated list of words.
std::vector<std::string> Words(std::string_view list) {
  std::vector<std::string> words;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    words.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return words;
}

// Reads a whole number from minimum to maximum, or dies naming the option.
std::size_t Count(const std::string& word, const char* option, std::size_t minimum,
                  std::size_t maximum) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || errno != 0 || value < minimum || value > maximum) {
    Die(std::string(option) + " takes whole numbers from " + std::to_string(minimum) + " to " +
        std::to_string(maximum) + ", not \"" + word + "\"");
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes{1000000};
  std::vector<PointShape> shapes{PointShape::kSmall, PointShape::kLarge, PointShape::kLong};
  std::size_t rounds = 7;
  bool warm = true;
  std::string folder = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--points") {
      sizes.clear();
      for (const std::string& word : Words(value)) {
        sizes.push_back(Count(word, "--points", 1000, kMaxShapedPoints));
      }
    } else if (option == "--shapes") {
      shapes.clear();
      for (const std::string& word : Words(value)) {
        const std::optional<PointShape> shape = ShapeNamed(word);
        if (!shape) {
          Die("\"" + word + "\" is not a shape (small, large, long)");
        }
        shapes.push_back(*shape);
      }
    } else if (option == "--rounds") {
      rounds = Count(value, "--rounds", 1, 101);
    } else if (option == "--warm") {
      if (value != "yes" && value != "no") {
        Die("--warm takes yes or no, not \"" + value + "\"");
      }
      warm = value == "yes";
    } else if (option == "--folder") {
      folder = value;
    } else {
      Die("unknown option " + option);
    }
  }
  if (argc % 2 == 0) {
    Die("usage: translate_process [--points N,N...] [--shapes small,large,long] [--rounds R] "
        "[--warm yes|no] [--folder DIR]");
  }
  std::signal(SIGPIPE, SIG_IGN);

  const std::vector<Variant> variants{
      {"translate", {kContour, "translate", "FILE"}, false},
      {"stdin", {kContour, "translate", "-"}, true},
      {"floor-memory", {kFloor, "--memory", "FILE"}, false},
      {"floor-stream", {kFloor, "--stream", "FILE"}, false},
  };
  std::printf("processor time (user + system) of whole processes, medians of %zu rounds%s\n",
              rounds, warm ? ", each run after one untimed run of the same program" : "");
  std::printf("%-6s %9s %11s %9s %9s %9s %9s %8s %8s %8s %9s %9s\n", "shape", "points", "code B/pt",
              "translate", "stdin", "floor-mem", "floor-str", "x_memory", "x_stream", "x_stdin",
              "peak B/pt", "floor B/pt");
  for (const std::size_t size : sizes) {
    for (const PointShape shape : shapes) {
      const std::string path = folder + "/translate-process-" + ShapeName(shape) + "-" +
                               std::to_string(size) + ".motion";
      // The list is written by make_points, so that this process never holds it.
      const std::string command = std::string(kMakePoints) + " --shape " + ShapeName(shape) + " " +
                                  std::to_string(size) + " '" + path + "'";
      if (std::system(command.c_str()) != 0) {
        Die("cannot write " + path);
      }
      // The byte comparison: every program writes the code of contour translate FILE.
      std::size_t codeLength = 0;
      for (std::size_t i = 1; i < variants.size(); ++i) {
        codeLength = CompareWithTranslate(variants[0], variants[i], path);
      }
      const double codeBytes = static_cast<double>(codeLength);

      std::vector<std::vector<RunCost>> costs(variants.size());
      for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
          const std::size_t which = (i + round) % variants.size();
          if (warm) {
            Running warming = Start(variants[which], path, false);
            Finish(variants[which], warming, path);
          }
          Running running = Start(variants[which], path, false);
          costs[which].push_back(Finish(variants[which], running, path));
        }
      }
      std::vector<double> xMemory;
      std::vector<double> xStream;
      std::vector<double> xStdin;
      std::vector<double> seconds[4];
      std::vector<double> peak;
      std::vector<double> floorPeak;
      for (std::size_t round = 0; round < rounds; ++round) {
        const double translate = costs[0][round].processorSeconds;
        xMemory.push_back(translate / costs[2][round].processorSeconds);
        xStream.push_back(translate / costs[3][round].processorSeconds);
        xStdin.push_back(costs[1][round].processorSeconds / translate);
        for (std::size_t i = 0; i < 4; ++i) {
          seconds[i].push_back(costs[i][round].processorSeconds);
        }
        peak.push_back(1024.0 * static_cast<double>(costs[0][round].peakKiB));
        floorPeak.push_back(1024.0 * static_cast<double>(costs[2][round].peakKiB));
      }
      const double points = static_cast<double>(size);
      std::printf("%-6s %9zu %11.1f %8.3fs %8.3fs %8.3fs %8.3fs %8.2f %8.2f %8.2f %9.1f %9.1f\n",
                  ShapeName(shape), size, codeBytes / points, Median(seconds[0]),
                  Median(seconds[1]), Median(seconds[2]), Median(seconds[3]), Median(xMemory),
                  Median(xStream), Median(xStdin), Median(peak) / points,
                  Median(floorPeak) / points);
      std::fflush(stdout);
      unlink(path.c_str());
    }
  }
  return 0;
}
