/*
 * Exercises message dispatch through chained maps, the quoting of text, buffered file reading with
 * its error messages, and the atomic replacement of a file. The dialogs log their handlers in one
 * string, so a test sees which ran and in what order. The file tests install a fake through
 * SetFileSystem before they make a CFile, and the fixture takes it out again afterwards. The last
 * two tests work on the real disk under /tmp.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "framework/atomic_file.h"
#include "framework/dialog.h"
#include "framework/exceptions.h"
#include "framework/file.h"

namespace {

// A small class tree whose maps show the search order: derived first, then the base's.
class Base : public CDialog {
 public:
  Base() : CDialog(0, nullptr) {}
  std::string calls;
  void OnBaseOnly() { calls += "base-only "; }
  void OnShared() { calls += "base-shared "; }
  // Returns the sum so that a test sees both parameters arrive and the result come back: 2 and 3
  // give 5.
  LRESULT OnPing(WPARAM w, LPARAM l) {
    calls += "ping ";
    return static_cast<LRESULT>(w) + l;
  }
  DECLARE_MESSAGE_MAP()
};

class Derived : public Base {
 public:
  // Hides the base's method rather than overriding it, as that one is not virtual; which of the
  // two runs depends on the map entry that is found.
  void OnShared() { calls += "derived-shared "; }
  DECLARE_MESSAGE_MAP()
};

// Both maps claim command 11, so the search order decides who gets it, while 10 is found only by
// going on to the base's map.
BEGIN_MESSAGE_MAP(Base, CDialog)
ON_BN_CLICKED(10, OnBaseOnly)
ON_BN_CLICKED(11, OnShared)
ON_MESSAGE(WM_USER + 7, OnPing)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Derived, Base)
ON_BN_CLICKED(11, OnShared)
END_MESSAGE_MAP()

TEST(MessageMapTest, SearchesTheDerivedMapFirstThenTheBases) {
  Derived dialog;
  EXPECT_TRUE(dialog.OnCmdMsg(11, BN_CLICKED));
  EXPECT_TRUE(dialog.OnCmdMsg(10, BN_CLICKED));
  EXPECT_FALSE(dialog.OnCmdMsg(10, EN_KILLFOCUS)) << "the code is part of the match";
  EXPECT_FALSE(dialog.OnCmdMsg(12, BN_CLICKED));
  // One entry per accepted command: the base's handler for 11 did not run as well, and the two
  // refused commands ran nothing.
  EXPECT_EQ(dialog.calls, "derived-shared base-only ");
  EXPECT_EQ(dialog.SendMessage(WM_USER + 7, 2, 3), 5);
  EXPECT_TRUE(dialog.HasCommandHandler(IDOK, BN_CLICKED)) << "the framework's own map comes last";
}

TEST(QuotedTest, EscapesWhatWouldBreakALine) {
  std::string out;
  // The length counts the eight raw bytes. The quote and the backslash gain a backslash, CR and LF
  // become letters, and the last byte is spelled in hex.
  AppendQuoted(out, std::string_view("a\"b\\c\r\n\x01", 8));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\r\\n\\x01\"");
}

// A file system that fails where a test asks it to.
class FaultyFileSystem : public IFileSystem {
 public:
  int openError = 0;
  // Negative means never. Reads are counted only while this is not negative, because the test
  // below stops at its first half.
  int readErrorAfter = -1;
  std::string content;
  std::size_t at = 0;
  int reads = 0;
  bool closed = false;

  int OpenForReading(const char*) override {
    if (openError != 0) {
      errno = openError;
      return -1;
    }
    return 3;
  }
  long Read(int, void* buffer, std::size_t size) override {
    if (readErrorAfter >= 0 && reads++ >= readErrorAfter) {
      errno = EIO;
      return -1;
    }
    // Gives at most 4 bytes however many are asked for, so the eight-byte text needs more than one
    // read.
    const std::size_t take =
        std::min<std::size_t>(std::min<std::size_t>(size, 4), content.size() - at);
    std::memcpy(buffer, content.data() + at, take);
    at += take;
    return static_cast<long>(take);
  }
  void Close(int) override { closed = true; }
};

class FileTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so the next test does not read through a fake that is gone.
  void TearDown() override { SetFileSystem(nullptr); }
  FaultyFileSystem faulty;
};

TEST_F(FileTest, ReadsThroughItsBufferToTheEnd) {
  faulty.content = "0 1\n2 3\n";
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
    // The exception arrives as a pointer, so the handler must release it with Delete once the
    // message is taken.
    EXPECT_EQ(error->GetErrorMessage().Str(),
              "Cannot open the file \"/data/points.txt\": Permission denied.");
    error->Delete();
  }
  faulty.openError = 0;
  faulty.content = "0 1\n2 3\n4 5\n";
  // One read passes and the next fails. Asking for 4 bytes, as many as the fake gives at once,
  // lets the first call succeed on a single read.
  faulty.readErrorAfter = 1;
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

// POSIX lets a folder be opened for reading and fails only at the read, so a refusal at opening
// needs a check of its own.
TEST(RealFileTest, AFolderCannotBeOpenedAsAFile) {
  try {
    CFile file("/tmp", CFile::modeRead);
    FAIL() << "opened";
  } catch (CFileException* error) {
    EXPECT_EQ(error->GetErrorMessage().Str(), "Cannot open the file \"/tmp\": Is a directory.");
    error->Delete();
  }
}

TEST(AtomicFileTest, ReplacesWholeKeepsPermissionsAndLeavesNothingBehind) {
  // A writable array, because mkdtemp puts the name it chose in place of the X characters.
  char folder[] = "/tmp/atomic-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/out.motion";
  ASSERT_EQ(WriteFileAtomically(path, "old"), "");
  // A mode unlike the usual 0644 of a new file, so that permissions carried over can be told from
  // fresh ones.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(WriteFileAtomically(path, "new text"), "");
  std::string read;
  ASSERT_EQ(ReadWholeFile(path, read), "");
  EXPECT_EQ(read, "new text");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(WriteFileAtomically(std::string(folder) + "/missing/out", "x"),
            "cannot write \"" + std::string(folder) + "/missing/out\": No such file or directory");
  // With -A, ls also lists hidden names, so a leftover temporary file would raise the count above
  // 1.
  EXPECT_EQ(std::system(("test $(ls -A " + std::string(folder) + " | wc -l) = 1").c_str()), 0);
  std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
