// Whole-file reads and reads in pieces: the same bytes, the same refusals in the same words.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/atomic_file.h"
#include "framework/file_read.h"

namespace {

// One whole-file read: what the path names, whether only regular files are taken, the limit,
// and what the read must run into.
struct ReadCase {
  const char* name;
  const char* entry;  // "file", "folder", "fifo" or "missing"
  bool regularOnly;
  std::size_t maxBytes;
  contour::ReadFailure expected;
  int error;
};

// Makes the entry "entry" in a new folder: a file holding content, a folder, a FIFO, or nothing
// for "missing". Returns its path, or an empty string when it cannot be made.
std::string MakeEntry(char* folder, const std::string& entry, const std::string& content) {
  if (mkdtemp(folder) == nullptr) {
    return {};
  }
  const std::string path = std::string(folder) + "/entry";
  const bool made = entry == "file"     ? contour::WriteFileAtomically(path, content).empty()
                    : entry == "folder" ? mkdir(path.c_str(), 0700) == 0
                    : entry == "fifo"   ? mkfifo(path.c_str(), 0600) == 0
                                        : true;
  return made ? path : std::string();
}

class ReadFileIntoTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadFileIntoTest, ReadsWholeOrSaysWhatItRanInto) {
  const ReadCase& c = GetParam();
  char folder[] = "/tmp/read-XXXXXX";
  // Opening a FIFO for reading waits for a writer, so the reader must not wait on it.
  const std::string path = MakeEntry(folder, c.entry, "0 1\n2 3\n");
  ASSERT_FALSE(path.empty());
  std::string data = "kept";
  int error = -1;
  EXPECT_EQ(contour::ReadFileInto(path, data, c.maxBytes, c.regularOnly, error), c.expected);
  if (c.expected == contour::ReadFailure::kNone) {
    EXPECT_EQ(data, "0 1\n2 3\n");
  } else if (c.expected == contour::ReadFailure::kTooLarge) {
    EXPECT_EQ(data, "") << "nothing of a refused file is kept";
  } else {
    EXPECT_EQ(data, "kept") << "a path that is refused before reading leaves the data";
    EXPECT_EQ(error, c.error);
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReadFileIntoTest,
    ::testing::Values(
        ReadCase{"regular_file_read_whole", "file", true, 1024, contour::ReadFailure::kNone, 0},
        ReadCase{"file_over_the_limit", "file", false, 5, contour::ReadFailure::kTooLarge, 0},
        ReadCase{"missing_file", "missing", false, 1024, contour::ReadFailure::kOpen, ENOENT},
        ReadCase{"folder", "folder", false, 1024, contour::ReadFailure::kFolder, EISDIR},
        ReadCase{"folder_when_only_regular", "folder", true, 1024,
                 contour::ReadFailure::kNotRegular, EISDIR},
        ReadCase{"fifo_when_only_regular", "fifo", true, 1024, contour::ReadFailure::kNotRegular,
                 0}),
    [](const auto& c) { return std::string(c.param.name); });

// One read in pieces: what the path names, the limit and the size of the pieces. Whatever the
// entry, the read in pieces must say what the whole-file read says, and hand over the same bytes.
struct PiecesCase {
  const char* name;
  const char* entry;  // "file", "folder" or "missing"
  std::size_t maxBytes;
  std::size_t pieceBytes;
};

class ReadFileInPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(ReadFileInPiecesTest, SaysWhatTheWholeReadSaysAndHandsOverTheSameBytes) {
  const PiecesCase& c = GetParam();
  std::string content;
  for (int k = 0; k < 3000; ++k) {
    content += "  SEG " + std::to_string(k) + "U, 1.00000;\r\n";
  }
  char folder[] = "/tmp/pieces-XXXXXX";
  const std::string path = MakeEntry(folder, c.entry, content);
  ASSERT_FALSE(path.empty());
  std::string whole;
  const std::string wholeMessage = contour::ReadWholeFile(path, whole, c.maxBytes);
  std::string joined;
  std::size_t pieces = 0;
  bool oversized = false;
  const std::string message = contour::ReadFileInPieces(
      path, c.pieceBytes,
      [&](std::string_view piece) {
        joined.append(piece);
        ++pieces;
        oversized = oversized || piece.size() > c.pieceBytes;
      },
      c.maxBytes);
  EXPECT_EQ(message, wholeMessage);
  EXPECT_FALSE(oversized);
  if (wholeMessage.empty()) {
    EXPECT_EQ(joined, content);
    EXPECT_GE(pieces, content.size() / c.pieceBytes);
  } else {
    // A file known to be too large, a folder or a missing file is refused before any piece.
    EXPECT_EQ(pieces, 0u);
  }
  std::system(("rm -rf " + std::string(folder)).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReadFileInPiecesTest,
    ::testing::Values(PiecesCase{"file_in_one_piece", "file", 1 << 20, 1 << 20},
                      PiecesCase{"file_in_pieces_that_cut_lines", "file", 1 << 20, 4093},
                      PiecesCase{"file_a_byte_at_a_time", "file", 1 << 20, 1},
                      PiecesCase{"file_over_the_limit", "file", 1000, 64},
                      PiecesCase{"missing_file", "missing", 1 << 20, 64},
                      PiecesCase{"folder", "folder", 1 << 20, 64}),
    [](const auto& c) { return std::string(c.param.name); });

// How a FIFO is fed while it is read: by nobody, by a writer that holds it open and writes, by
// one that opens it only a moment after the reader, or through a pipe without a name (as a
// process substitution, /dev/fd/N, hands one over) whose writer wrote and is gone.
enum class Feed { kNoWriter, kWriter, kLateWriter, kUnnamedPipe };

struct FifoCase {
  const char* name;
  Feed feed;
  bool refused;  // refused as a FIFO without a writer, rather than read
};

class FifoReadTest : public ::testing::TestWithParam<FifoCase> {};

// A FIFO that nobody writes to would make a blocking read wait forever; it is refused at once,
// in the same words by the whole read and the read in pieces, while every FIFO with a writer is
// read to its end.
TEST_P(FifoReadTest, AFifoWithoutAWriterIsRefusedAndOneWithAWriterIsRead) {
  const FifoCase& c = GetParam();
  const std::string content = "0 1\n2 3\n";
  for (const bool inPieces : {false, true}) {
    char folder[] = "/tmp/fifo-XXXXXX";
    std::string path = MakeEntry(folder, c.feed == Feed::kUnnamedPipe ? "missing" : "fifo", "");
    ASSERT_FALSE(path.empty());
    std::thread writer;
    int ends[2] = {-1, -1};
    if (c.feed == Feed::kUnnamedPipe) {
      ASSERT_EQ(pipe(ends), 0);
      ASSERT_EQ(write(ends[1], content.data(), content.size()),
                static_cast<ssize_t>(content.size()));
      close(ends[1]);
      path = "/proc/self/fd/" + std::to_string(ends[0]);
    } else if (c.feed != Feed::kNoWriter) {
      const bool late = c.feed == Feed::kLateWriter;
      writer = std::thread([path, content, late] {
        if (late) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Opening for writing waits for the reader; the bytes then go in one write.
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
          EXPECT_EQ(write(fd, content.data(), content.size()),
                    static_cast<ssize_t>(content.size()));
          close(fd);
        }
      });
    }
    const auto started = std::chrono::steady_clock::now();
    std::string data;
    std::string message;
    if (inPieces) {
      message = contour::ReadFileInPieces(path, 3,
                                          [&data](std::string_view piece) { data.append(piece); });
    } else {
      message = contour::ReadWholeFile(path, data);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    if (writer.joinable()) {
      writer.join();
    }
    if (ends[0] >= 0) {
      close(ends[0]);
    }
    if (c.refused) {
      EXPECT_EQ(message, "cannot read \"" + path +
                             "\": a FIFO that no program writes to; start its writer first, or "
                             "give a file");
      EXPECT_LT(took, std::chrono::seconds(2)) << "refused at once, not after a wait";
    } else {
      EXPECT_EQ(message, "") << (inPieces ? "in pieces" : "whole");
      EXPECT_EQ(data, content) << (inPieces ? "in pieces" : "whole");
    }
    std::system(("rm -rf " + std::string(folder)).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Feeds, FifoReadTest,
                         ::testing::Values(FifoCase{"no_writer", Feed::kNoWriter, true},
                                           FifoCase{"writer", Feed::kWriter, false},
                                           FifoCase{"late_writer", Feed::kLateWriter, false},
                                           FifoCase{"unnamed_pipe", Feed::kUnnamedPipe, false}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
