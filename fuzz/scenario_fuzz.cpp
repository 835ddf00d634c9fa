// Editor scripts on the headless backend: any sequence of user actions keeps the dialog's
// invariants, and an OK writes text that reads back.

#include <cstdint>
#include <sstream>

#include "framework/headless_backend.h"
#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "res/editor_dialog.h"
#include "tests/support/fake_file_system.h"

namespace {

// Turns the input bytes into scripted actions that a headless backend plays into a modal editor
// dialog, over a fixed motion and a fake file. The hook checks the editor after an applied action,
// and only an OK leads on to reading the parameters back.
const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

class InvariantChecker : public contour::CHeadlessBackend {
 public:
  using contour::CHeadlessBackend::CHeadlessBackend;

 protected:
  void OnActionApplied(CDialog& dialog) override {
    // A dialog of another class fails the cast and goes unchecked.
    if (auto* editor = dynamic_cast<CEditorDlg*>(&dialog)) {
      RequireEditorInvariants(*editor);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<contour::ScriptAction> actions;
  // A non-empty parse result means an error; exactly 300 actions still run.
  if (!contour::ParseScript(script, actions).empty() || actions.size() > 300) {
    return 0;
  }
  static CQX_Setup setup;
  CQX_Motion motion;
  contour::testing::FakeFileSystem files;
  files.content = "0 0,5\n3 1\n7 -2\n7 4\n12 0\n";
  std::ostringstream out;
  InvariantChecker backend(actions, out);
  contour::SetUiBackend(&backend);
  contour::SetFileSystem(&files);
  CString parameters("Type=2\nATIME[IU]=0 10 20\nIQ[IU]=5 6 7\nExecute=0\n");
  int result = 0;
  {
    // The inner scope destroys the dialog while the backend and file system are still installed.
    CEditorDlg dialog(setup, motion, parameters, nullptr);
    result = dialog.DoModal() == IDOK ? 1 : 0;
  }
  // Both globals point at locals of this call and would dangle into the next input.
  contour::SetFileSystem(nullptr);
  contour::SetUiBackend(nullptr);
  if (result == 1) {
    CInternalData record(setup, motion);
    CString errors;
    // What OK wrote reads back and passes the point check.
    FUZZ_REQUIRE(record.ReadParameters(parameters, errors) == 1);
    int index = 0;
    FUZZ_REQUIRE(record.CheckPoints(index).IsEmpty());
  }
  return 0;
}
