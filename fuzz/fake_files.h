#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/file.h"

// Serves one text for any path, so that nothing the fuzzer writes reaches the disk.
class FakeFileSystem : public IFileSystem {
 public:
  std::string m_strContent;

  int OpenForReading(const char*) override {
    m_nAt = 0;
    return 5;
  }
  long Read(int, void* buffer, std::size_t size) override {
    const std::size_t take = std::min(size, m_strContent.size() - m_nAt);
    std::memcpy(buffer, m_strContent.data() + m_nAt, take);
    m_nAt += take;
    return static_cast<long>(take);
  }
  void Close(int) override {}

 private:
  std::size_t m_nAt = 0;
};
