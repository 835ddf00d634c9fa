// Whole import files through the headless editor: the list afterwards is always valid (point 0
// at time 0, times strictly increasing, at least one point, equal lengths).

#include <cstdint>
#include <sstream>

#include "framework/headless_backend.h"
#include "host/motion.h"
#include "host/setup.h"
#include "invariants.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"
#include "tests/support/fake_file_system.h"

namespace {

const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

// Checks the list right after the import.
class ImportChecker : public contour::CHeadlessBackend {
 public:
  using contour::CHeadlessBackend::CHeadlessBackend;

  // A message about the file quotes it only in short excerpts with no control byte raw.
  int MessageBox(CWnd* owner, const CString& text, UINT type) override {
    RequireShownLines(text.View());
    return contour::CHeadlessBackend::MessageBox(owner, text, type);
  }

 protected:
  void OnActionApplied(CDialog& dialog) override {
    auto& editor = dynamic_cast<CEditorDlg&>(dialog);
    RequireEditorInvariants(editor);
    const CQX_ArrayParameter& times = editor.m_Data.m_Time;
    for (int i = 1; i < times.GetValuesCount(); ++i) {
      FUZZ_REQUIRE(times.GetValue(i) > times.GetValue(i - 1));
    }
    if (contour::IsRelativeType(editor.m_Data.m_nType)) {
      FUZZ_REQUIRE(editor.m_Data.m_Reference.GetValue(0) == 0.0);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  static CQX_Setup setup;
  CQX_Motion motion;
  static const char* const kTexts[] = {
      "Type=0\nATIME[ms]=0 5\nTPOS[rot]=0 1\nExecute=0\n",
      "Type=1\nATIME[IU]=0\nTSPD[IU]=0\nExecute=0\n",
      "Type=2\nATIME[s]=0\nIQ[A]=1\nExecute=0\n",
      "Type=3\nATIME[ms]=0\nUQREF[IU]=-5\nExecute=0\n",
  };
  contour::testing::FakeFileSystem files;
  files.content.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<contour::ScriptAction> actions;
  // The script is the target's own and always reads.
  static_cast<void>(contour::ParseScript(
      "open-file points.txt\nclick " + std::to_string(IDC_IMPORT_FROM_FILE) + "\n", actions));
  std::ostringstream out;
  ImportChecker backend(actions, out);
  contour::SetUiBackend(&backend);
  contour::SetFileSystem(&files);
  CString parameters(kTexts[data[0] % 4]);
  CEditorDlg dialog(setup, motion, parameters, nullptr);
  dialog.DoModal();
  contour::SetFileSystem(nullptr);
  contour::SetUiBackend(nullptr);
  return 0;
}
