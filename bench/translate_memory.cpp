// The memory probe: reads a parameter text file, translates it once through the module's
// exported TranslateMotionSequence and reports what the call cost in memory beyond the input
// and output text: translate_memory FILE.
//
// Two measures are given. The heap measure counts every byte that operator new hands out,
// through replacements of the global operators below, which also serve the module and the
// shared libraries; its peak during the call, less the heap in use before it and less the
// output's length, is the working memory of the translation. The resident measure resets the
// kernel's peak resident set size before the call and reads it after; it sees pages actually
// touched, including those of malloc'ed memory outside operator new.
#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "framework/cstring.h"
#include "framework/file_read.h"
#include "host/motion.h"
#include "host/setup.h"
#include "plugin/exports.h"

namespace {

// The bytes currently held through operator new.
std::atomic<std::size_t> g_nHeapInUse{0};
// The largest value g_nHeapInUse took since the last reset.
std::atomic<std::size_t> g_nHeapPeak{0};

// Takes size bytes from malloc and counts the usable size, which is what free gives back.
void* CountedAllocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  const std::size_t now = g_nHeapInUse += malloc_usable_size(block);
  std::size_t peak = g_nHeapPeak.load();
  while (now > peak && !g_nHeapPeak.compare_exchange_weak(peak, now)) {
  }
  return block;
}

// Returns a block to malloc and stops counting it.
void CountedRelease(void* block) noexcept {
  if (block != nullptr) {
    g_nHeapInUse -= malloc_usable_size(block);
    std::free(block);
  }
}

// Returns a field of /proc/self/status in kilobytes, such as "VmRSS:", or 0 when it is absent.
long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0) {
      return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
  }
  return 0;
}

// Resets the kernel's record of the peak resident set size to the current size; false when the
// kernel does not allow it.
bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace

void* operator new(std::size_t size) {
  return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
  return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedAllocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* block) noexcept {
  CountedRelease(block);
}
void operator delete[](void* block) noexcept {
  CountedRelease(block);
}
void operator delete(void* block, std::size_t) noexcept {
  CountedRelease(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  CountedRelease(block);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: translate_memory FILE\n");
    return 2;
  }
  void* module = dlopen(CONTOURING_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "translate_memory: %s\n", dlerror());
    return 1;
  }
  const auto translate =
      reinterpret_cast<TranslateMotionSequenceFn>(dlsym(module, "TranslateMotionSequence"));
  if (translate == nullptr) {
    std::fprintf(stderr, "translate_memory: the module has no TranslateMotionSequence\n");
    return 1;
  }

  std::string text;
  const std::string failure = contour::ReadWholeFile(argv[1], text);
  if (!failure.empty()) {
    std::fprintf(stderr, "translate_memory: %s\n", failure.c_str());
    return 1;
  }
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(std::move(text));
  text.shrink_to_fit();
  // The first point of each line is a number too, so the points are one more than the spaces
  // of the ATIME line.
  const std::string_view view = parameters.View();
  const std::size_t atime = view.find("ATIME");
  const std::size_t lineEnd = view.find('\n', atime);
  std::size_t points = 1;
  for (std::size_t i = atime; i < lineEnd && i < view.size(); ++i) {
    points += view[i] == ' ' ? 1 : 0;
  }

  CString code;
  const bool resetWorked = ResetPeakResident();
  const long residentBefore = StatusKilobytes("VmRSS:");
  const std::size_t heapBefore = g_nHeapInUse.load();
  g_nHeapPeak = heapBefore;
  const int result = translate(&setup, &motion, parameters, code);
  const std::size_t heapPeak = g_nHeapPeak.load();
  const long residentPeak = StatusKilobytes("VmHWM:");
  if (result != 1) {
    std::fprintf(stderr, "translate_memory: the translation failed: %s\n", code.GetString());
    return 1;
  }

  const double input = static_cast<double>(parameters.GetLength());
  const double output = static_cast<double>(code.GetLength());
  const double heapGrowth = static_cast<double>(heapPeak - heapBefore);
  const double residentGrowth = 1024.0 * static_cast<double>(residentPeak - residentBefore);
  const double count = static_cast<double>(points);
  std::printf("points:                 %zu\n", points);
  std::printf("input text:             %.0f bytes\n", input);
  std::printf("output text:            %.0f bytes (capacity %zu)\n", output, code.Str().capacity());
  std::printf("heap growth at peak:    %.0f bytes\n", heapGrowth);
  std::printf("heap beyond output:     %.1f bytes per point\n", (heapGrowth - output) / count);
  if (resetWorked) {
    std::printf("resident growth:        %.0f bytes\n", residentGrowth);
    std::printf("resident beyond output: %.1f bytes per point\n",
                (residentGrowth - output) / count);
  } else {
    std::printf("resident growth:        not measured, /proc/self/clear_refs is not writable\n");
  }
  return 0;
}
