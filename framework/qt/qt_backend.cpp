#include "framework/qt/qt_backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/display.h"
#include "framework/qt/dialog_window.h"
#include "framework/qt/file_filter.h"
#include "framework/ui_backend.h"

namespace {

// Runs dialogs in Qt windows, one window for each dialog that runs, the newest on top of the
// one that opened it.
class CQtBackend final : public IUiBackend {
 public:
  // app is the application that the backend made and owns, or null when one existed before.
  explicit CQtBackend(std::unique_ptr<QApplication> app) : m_pApp(std::move(app)) {}
  ~CQtBackend() override = default;
  CQtBackend(const CQtBackend&) = delete;
  CQtBackend& operator=(const CQtBackend&) = delete;

  void RunModal(CDialog& dialog) override;
  int MessageBox(CWnd* owner, const CString& text, UINT type) override;
  bool OpenFile(CWnd* owner, const CString& filter, DWORD flags, CString& path) override;
  void Invalidate(CWnd& window) override;
  void FocusChanged(CWnd& window) override;

 private:
  // Returns the window of the running dialog that window is or belongs to, or null.
  CDialogWindow* WindowOf(const CWnd& window) const;
  // Returns the window that a message box or file dialog opens over: the newest, or null.
  QWidget* TopWindow() const { return m_Windows.empty() ? nullptr : m_Windows.back(); }

  std::unique_ptr<QApplication> m_pApp;
  // The windows of the running dialogs, the newest last.
  std::vector<CDialogWindow*> m_Windows;
};

void CQtBackend::RunModal(CDialog& dialog) {
  auto window = std::make_unique<CDialogWindow>(dialog, TopWindow());
  QEventLoop loop;
  window->SetInputDone([&dialog, &loop] {
    if (dialog.IsEnded()) {
      loop.quit();
    }
  });
  m_Windows.push_back(window.get());
  // The window leaves the list whichever way the run ends.
  struct Pop {
    std::vector<CDialogWindow*>& windows;
    ~Pop() { windows.pop_back(); }
  } pop{m_Windows};

  dialog.StartModal();
  window->SyncAll();
  window->FlushPlots();
  if (!dialog.IsEnded()) {
    window->show();
    // The offscreen platform has no stacking to change, and says so on every call.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      window->raise();
    }
    window->activateWindow();
    window->ShowDialogFocus();
    loop.exec();
  }
  window->hide();
}

int CQtBackend::MessageBox(CWnd* /*owner*/, const CString& text, UINT type) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & 0xF0u) {
    case 0x10:
      icon = QMessageBox::Critical;
      break;
    case 0x20:
      icon = QMessageBox::Question;
      break;
    case 0x30:
      icon = QMessageBox::Warning;
      break;
    case 0x40:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QWidget* parent = TopWindow();
  const QString title = parent != nullptr ? parent->windowTitle() : QStringLiteral("contour");
  QMessageBox box(icon, title, QString::fromUtf8(text.GetString()), QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("message-box"));
  box.exec();
  return IDOK;
}

bool CQtBackend::OpenFile(CWnd* /*owner*/, const CString& filter, DWORD /*flags*/, CString& path) {
  // The dialog opens existing files only, whatever the flags ask beyond that.
  QFileDialog dialog(TopWindow());
  dialog.setObjectName(QStringLiteral("open-file"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(ToQtFileFilter(filter.View()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return false;
  }
  path = CString(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
  return true;
}

CDialogWindow* CQtBackend::WindowOf(const CWnd& window) const {
  const CWnd* dialog = window.GetItemTemplate() == nullptr ? &window : window.GetParent();
  for (CDialogWindow* shown : m_Windows) {
    if (&shown->Dialog() == dialog) {
      return shown;
    }
  }
  return nullptr;
}

void CQtBackend::Invalidate(CWnd& window) {
  if (CDialogWindow* shown = WindowOf(window)) {
    shown->Sync(window);
  }
}

void CQtBackend::FocusChanged(CWnd& window) {
  if (window.GetItemTemplate() == nullptr) {
    return;
  }
  if (CDialogWindow* shown = WindowOf(window)) {
    shown->ShowFocus(window);
  }
}

// Writes message to the caller's buffer, cut to fit and zero-terminated.
void WriteError(const char* message, char* error, int errorSize) {
  if (error == nullptr || errorSize <= 0) {
    return;
  }
  const std::size_t room = static_cast<std::size_t>(errorSize) - 1;
  const std::size_t length = std::min(std::strlen(message), room);
  std::memcpy(error, message, length);
  error[length] = '\0';
}

}  // namespace

extern "C" IUiBackend* CreateQtBackend(int* argc, char** argv, char* error, int errorSize) {
  if (QApplication::instance() != nullptr) {
    return new CQtBackend(nullptr);
  }
  if (argc == nullptr || argv == nullptr) {
    WriteError("the window backend needs the program's arguments", error, errorSize);
    return nullptr;
  }
  // Qt ends the program when it cannot reach a display, so the check comes first.
  if (!HasDisplay()) {
    WriteError(
        "no display: the editor window needs one; set DISPLAY, or use --headless --script SCRIPT",
        error, errorSize);
    return nullptr;
  }
  auto app = std::make_unique<QApplication>(*argc, argv);
  // The host decides when the program ends, not the last window that closes.
  QApplication::setQuitOnLastWindowClosed(false);
  return new CQtBackend(std::move(app));
}
