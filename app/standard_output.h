// The host program's standard output, written in large blocks, and its standard descriptors.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace contour {

// Puts a stand-in on each of the standard descriptors 0, 1 and 2 that the program was started
// without, so that no file the program opens takes its number; a write to standard output or a
// read of standard input then fails as on a closed descriptor, and is reported.
void ReserveStandardDescriptors();

// Writes data to standard output whole; returns an empty string, else the message that reports
// the failure ("cannot write standard output: CAUSE").
[[nodiscard]] std::string WriteStandardOutput(std::string_view data);

// A stream buffer on standard output that keeps the first failure, for output written piece by
// piece (the headless editor's transcript). Nothing after a failure is written.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer();
  ~StandardOutputBuffer() override;
  StandardOutputBuffer(const StandardOutputBuffer&) = delete;
  StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

  // Writes what is buffered; returns an empty string, else the message of the first failure.
  [[nodiscard]] std::string Finish();

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes the buffered bytes; false once a write has failed.
  bool Drain();

  char m_Buffer[1 << 16];
  std::string m_strError;
};

}  // namespace contour
