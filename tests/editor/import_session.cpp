// An editor that imports a file on the program's headless backend.
#include "tests/editor/import_session.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "framework/file.h"
#include "framework/headless_backend.h"
#include "res/editor_controls.h"

namespace contour::testing {

// Runs an editor dialog from a script: Import installs a backend and the fake files globally, runs
// the dialog modally and returns the transcript. The dialog is a member, so its state can still be
// read afterwards.
ImportSession::ImportSession(const std::string& record, FakeFileSystem& files)
    : m_Files(files), m_Parameters(record), m_Dialog(m_Setup, m_Motion, m_Parameters, nullptr) {}

std::string ImportSession::Import(const std::string& before, const std::string& after) {
  std::vector<ScriptAction> actions;
  // before must be empty or end in a line feed, because the next action is appended directly to
  // it.
  EXPECT_EQ(ParseScript(before + "open-file /data/points.txt\nclick " +
                            std::to_string(IDC_IMPORT_FROM_FILE) + "\n" + after,
                        actions),
            "");
  std::ostringstream out;
  CHeadlessBackend backend(actions, out);
  SetUiBackend(&backend);
  SetFileSystem(&m_Files);
  m_Dialog.DoModal();
  SetFileSystem(nullptr);
  SetUiBackend(nullptr);
  return out.str();
}

}  // namespace contour::testing
