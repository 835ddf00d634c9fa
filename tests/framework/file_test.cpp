// Reading files through the file system seam: buffering, and failures that name the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "tests/support/fake_file_system.h"

namespace {

using contour::testing::FakeFileSystem;

// Checks how CFile buffers lines and raw reads, and how it words its failures. The fixture's tests
// script a fake file system and install it globally before opening a file; the RealFileTest cases
// install none and use real paths. Failures arrive as exception pointers, which the catching test
// releases with Delete.
class FileTest : public ::testing::Test {
 protected:
  // The global pointer must not outlive the fixture's fake; TearDown also runs when a fatal
  // assertion ends the test early.
  void TearDown() override { contour::SetFileSystem(nullptr); }
  FakeFileSystem faulty;
};

TEST_F(FileTest, ReadsThroughItsBufferToTheEnd) {
  faulty.content = "0 1\n2 3\n";
  faulty.largestRead = 4;
  contour::SetFileSystem(&faulty);
  CFile file("points.txt", CFile::modeRead | CFile::shareDenyWrite);
  std::vector<std::string> lines;
  for (std::string line; file.ReadLine(line); line.clear()) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"0 1\n", "2 3\n"}));
  // Closed explicitly so that the check below sees the effect of Close, not of the destructor.
  file.Close();
  EXPECT_TRUE(faulty.closed);
}

TEST_F(FileTest, FailuresNameTheFileAndTheCause) {
  faulty.openError = EACCES;
  contour::SetFileSystem(&faulty);
  try {
    CFile file("/data/points.txt", CFile::modeRead);
    FAIL() << "opened";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot open the file \"/data/points.txt\": Permission denied.");
    error->Delete();
  }
  faulty.openError = 0;
  faulty.content = "0 1\n2 3\n4 5\n";
  // One read of four bytes delivers exactly "0 1\n", so the first line succeeds and the second
  // needs the read that fails.
  faulty.failAfterReads = 1;
  faulty.largestRead = 4;
  CFile file("/data/points.txt", CFile::modeRead);
  std::string line;
  EXPECT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "0 1\n");
  try {
    file.ReadLine(line);
    FAIL() << "read on";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot read the file \"/data/points.txt\": Input/output error.");
    error->Delete();
  }
}

TEST_F(FileTest, ALineIsReadNoFurtherThanItsBound) {
  faulty.content = "abcdefgh\nij";
  // Reads of three bytes make the bound of five fall inside the second one: "abc" and "de" form
  // the first piece, and the "f" left over starts the next.
  faulty.largestRead = 3;
  contour::SetFileSystem(&faulty);
  CFile file("points.txt", CFile::modeRead);
  std::vector<std::string> lines;
  for (std::string line; file.ReadLine(line, 5); line.clear()) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"abcde", "fgh\n", "ij"}));
}

TEST_F(FileTest, ARawReadGivesWhatTheLinesLeftThenTheFile) {
  faulty.content = "0 1\n2 3\n4 5\n";
  faulty.largestRead = 6;
  // Two reads of six bytes cover all twelve bytes of the content, so the third Read below meets
  // the failure instead of the end.
  faulty.failAfterReads = 2;
  contour::SetFileSystem(&faulty);
  CFile file("/data/points.txt", CFile::modeRead);
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "0 1\n");
  char bytes[16] = {};
  // The two bytes that the line left in the buffer, then the file's next read.
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 2u);
  EXPECT_EQ(std::string(bytes, 2), "2 ");
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 6u);
  EXPECT_EQ(std::string(bytes, 6), "3\n4 5\n");
  try {
    file.Read(bytes, sizeof bytes);
    FAIL() << "read on";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot read the file \"/data/points.txt\": Input/output error.");
    error->Delete();
  }
}

TEST_F(FileTest, WhatIsNotARegularFileIsRefusedAtOpen) {
  faulty.fileSize = contour::IFileSystem::kNotRegularFile;
  contour::SetFileSystem(&faulty);
  try {
    CFile file("/data/points", CFile::modeRead);
    FAIL() << "opened";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot open the file \"/data/points\": not a regular file.");
    error->Delete();
  }
  // The constructor threw, so no CFile destructor ran; the opened file must have been closed on
  // the way out.
  EXPECT_TRUE(faulty.closed);
}

TEST(RealFileTest, AFifoWithoutAWriterIsRefusedAtOnce) {
  char folder[] = "/tmp/contour-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/points";
  // A plain blocking open of a FIFO for reading waits for a writer, so a regression here could
  // hang the test rather than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  try {
    CFile file(fifo.c_str(), CFile::modeRead);
    // Unlike FAIL, this does not return from the test, so the FIFO and its folder are still
    // removed below.
    ADD_FAILURE() << "opened";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot open the file \"" + fifo + "\": not a regular file.");
    error->Delete();
  }
  unlink(fifo.c_str());
  rmdir(folder);
}

TEST(RealFileTest, ARegularFileTellsItsLength) {
  // On Linux this path leads to the running test program, a regular file that is certainly not
  // empty.
  CFile file("/proc/self/exe", CFile::modeRead);
  EXPECT_GT(file.GetLength(), 0);
}

TEST(RealFileTest, AFolderCannotBeOpenedAsAFile) {
  try {
    CFile file("/tmp", CFile::modeRead);
    FAIL() << "opened";
  } catch (CFileException* error) {
    // A folder is reported with the system's own error text, not with the "not a regular file"
    // wording that a FIFO gets.
    EXPECT_EQ(error->GetErrorMessage().Str(), "Cannot open the file \"/tmp\": Is a directory.");
    error->Delete();
  }
}

}  // namespace
