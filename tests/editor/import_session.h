// An editor that imports a file on the program's headless backend, for the import's tests.
#pragma once

#include <string>

#include "editor/editor_dlg.h"
#include "host/motion.h"
#include "host/setup.h"
#include "tests/support/fake_file_system.h"

namespace contour::testing {

// An editor on a record whose files are served by a fake file system.
class ImportSession {
 public:
  // Opens the editor on record; files must outlive the session.
  ImportSession(const std::string& record, FakeFileSystem& files);

  // Plays the actions of before, the import of /data/points.txt and the actions of after, then
  // cancels the dialog, and returns the transcript of the run.
  std::string Import(const std::string& before, const std::string& after);

  // The dialog, to look at what the import left in it.
  const CEditorDlg& Dialog() const { return m_Dialog; }

 private:
  FakeFileSystem& m_Files;
  CQX_Setup m_Setup;
  CQX_Motion m_Motion;
  CString m_Parameters;
  CEditorDlg m_Dialog;
};

}  // namespace contour::testing
