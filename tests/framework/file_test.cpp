// Reading files through the file system seam: buffering, and failures that name the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "framework/exceptions.h"
#include "framework/file.h"
#include "tests/support/fake_file_system.h"

namespace {

using contour::testing::FakeFileSystem;

class FileTest : public ::testing::Test {
 protected:
  void TearDown() override { SetFileSystem(nullptr); }
  FakeFileSystem faulty;
};

TEST_F(FileTest, ReadsThroughItsBufferToTheEnd) {
  faulty.content = "0 1\n2 3\n";
  faulty.largestRead = 4;
  SetFileSystem(&faulty);
  CFile file("points.txt", CFile::modeRead | CFile::shareDenyWrite);
  std::string read;
  char c = 0;
  while (file.Read(&c, 1) == 1) {
    read += c;
  }
  EXPECT_EQ(read, faulty.content);
  file.Close();
  EXPECT_TRUE(faulty.closed);
}

TEST_F(FileTest, FailuresNameTheFileAndTheCause) {
  faulty.openError = EACCES;
  SetFileSystem(&faulty);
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
  faulty.failAfterReads = 1;
  faulty.largestRead = 4;
  CFile file("/data/points.txt", CFile::modeRead);
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  try {
    file.Read(buffer, 4);
    FAIL() << "read on";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot read the file \"/data/points.txt\": Input/output error.");
    error->Delete();
  }
}

TEST(RealFileTest, AFolderCannotBeOpenedAsAFile) {
  try {
    CFile file("/tmp", CFile::modeRead);
    FAIL() << "opened";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(), "Cannot open the file \"/tmp\": Is a directory.");
    error->Delete();
  }
}

}  // namespace
