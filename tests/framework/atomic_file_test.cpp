// Whole-or-nothing writes: the old file or the new one, never a part, with its permissions.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/atomic_file.h"
#include "framework/file_read.h"

namespace {

TEST(AtomicFileTest, ReplacesWholeKeepsPermissionsAndLeavesNothingBehind) {
  char folder[] = "/tmp/atomic-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/out.motion";
  ASSERT_EQ(contour::WriteFileAtomically(path, "old"), "");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(contour::WriteFileAtomically(path, "new text"), "");
  std::string read;
  ASSERT_EQ(contour::ReadWholeFile(path, read), "");
  EXPECT_EQ(read, "new text");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(contour::WriteFileAtomically(std::string(folder) + "/missing/out", "x"),
            "cannot write \"" + std::string(folder) + "/missing/out\": No such file or directory");
  EXPECT_EQ(std::system(("test $(ls -A " + std::string(folder) + " | wc -l) = 1").c_str()), 0);
  std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
