// The import under file faults: a file that cannot be opened, one that fails while it is read,
// one over the size limit, and memory that runs out while the list fills. Each time the
// message names the file and the cause, and the list ends as the import's failure rule says.

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include "editor/editor_dlg.h"
#include "framework/file.h"
#include "framework/headless_backend.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"
#include "tests/editor/import_session.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/record_fixture.h"

namespace {

using contour::testing::FakeFileSystem;
using contour::testing::Lines;

const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

// Runs an import of /data/points.txt in the editor on text and returns what the run printed,
// keeping only the lines that tell the outcome.
std::string Import(const std::string& text, FakeFileSystem& files) {
  contour::testing::ImportSession session(text, files);
  std::istringstream lines(session.Import("", "dump\n"));
  std::string kept;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("message", 0) == 0 || line.rfind("current", 0) == 0 ||
        line.rfind("points", 0) == 0 || line.rfind("curves", 0) == 0) {
      kept += line + "\n";
    }
  }
  return kept;
}

const std::string kTorque = Lines({"Type=2", "ATIME[IU]=0 10 20", "IQ[IU]=5 6 7", "Execute=0"});

struct FaultCase {
  const char* name;
  int openError;
  int failAfterReads;
  std::string content;
  std::string expected;
  int outOfMemoryAfterReads = -1;
};

class ImportFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ImportFaultTest, ReportsTheFileAndLeavesAUsableList) {
  FakeFileSystem files;
  files.openError = GetParam().openError;
  files.failAfterReads = GetParam().failAfterReads;
  files.content = GetParam().content;
  files.outOfMemoryAfterReads = GetParam().outOfMemoryAfterReads;
  EXPECT_EQ(Import(kTorque, files), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImportFaultTest,
    ::testing::Values(
        FaultCase{"open_missing", ENOENT, -1, "",
                  "message \"Cannot open the file \\\"/data/points.txt\\\": No such file or "
                  "directory.\"\ncurrent 0\npoints 0,5 10,6 20,7\ncurves 0,5 10,6 20,7\n"},
        FaultCase{"open_denied", EACCES, -1, "",
                  "message \"Cannot open the file \\\"/data/points.txt\\\": Permission "
                  "denied.\"\ncurrent 0\npoints 0,5 10,6 20,7\ncurves 0,5 10,6 20,7\n"},
        FaultCase{"read_fails_before_any_point", 0, 0, "0 1\n",
                  "message \"Cannot read the file \\\"/data/points.txt\\\": Input/output "
                  "error.\"\ncurrent 0\npoints 0,0\ncurves 0,0\n"},
        FaultCase{"read_fails_after_some_points", 0, 1,
                  std::string("0 1\n3 4\n") + std::string(70000, ' ') + "\n9 9\n",
                  "message \"Cannot read the file \\\"/data/points.txt\\\": Input/output "
                  "error.\"\ncurrent 0\npoints 0,1 3,4\ncurves 0,1 3,4\n"},
        FaultCase{"read_to_the_end", 0, -1, "0 1\n3 4\n2 9\n8 -1",
                  "current 0\npoints 0,1 3,4 8,-1\ncurves 0,1 3,4 8,-1\n"},
        FaultCase{"memory_runs_out_while_the_list_fills", 0, -1,
                  std::string("0 1\n3 4\n") + std::string(70000, ' ') + "\n9 9\n",
                  "message \"Out of memory.\"\ncurrent 0\npoints 0,1 3,4\ncurves 0,1 3,4\n", 1},
        FaultCase{"memory_runs_out_before_any_point", 0, -1, "0 1\n",
                  "message \"Out of memory.\"\ncurrent 0\npoints 0,0\ncurves 0,0\n", 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ImportLimitTest, AFileOverTheLimitKeepsThePointsReadSoFar) {
  FakeFileSystem files;
  files.content = "0 1\n1 2\n" + std::string(1 << 20, '#') + "\n";
  files.endless = true;
  const std::string out = Import(kTorque, files);
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "message \"The file \\\"/data/points.txt\\\" is larger than the limit of 268435456 "
            "bytes (256 MiB).\"");
  EXPECT_NE(out.find("points 0,1 1,2\n"), std::string::npos) << out;
}

TEST(ImportLimitTest, AFileKnownToBeOverTheLimitLeavesTheListAsItWas) {
  FakeFileSystem files;
  files.content = "0 1\n1 2\n";
  files.fileSize = (256 << 20) + 1;
  EXPECT_EQ(Import(kTorque, files),
            "message \"The file \\\"/data/points.txt\\\" is larger than the limit of 268435456 "
            "bytes (256 MiB).\"\ncurrent 0\npoints 0,5 10,6 20,7\ncurves 0,5 10,6 20,7\n");
  EXPECT_TRUE(files.closed);
}

TEST(ImportLimitTest, ALineWithoutEndIsHeldToTheLimit) {
  // A source without line feeds and without end, such as a device, is read no further than
  // the limit: the import stops there instead of filling memory.
  FakeFileSystem files;
  files.content = std::string(1 << 16, '7');
  files.endless = true;
  EXPECT_EQ(Import(kTorque, files),
            "message \"The file \\\"/data/points.txt\\\" is larger than the limit of 268435456 "
            "bytes (256 MiB).\"\ncurrent 0\npoints 0,0\ncurves 0,0\n");
}

}  // namespace
