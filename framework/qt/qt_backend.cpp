// The Qt backend: the application, the modal runs and the message boxes.
#include "framework/qt/qt_backend.h"

#include <pthread.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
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
#include "framework/qt/script_player.h"
#include "framework/ui_backend.h"

namespace contour {

namespace {

// Runs dialogs in Qt windows, one window for each dialog that runs, the newest on top of the
// one that opened it.
class QtBackend final : public IUiBackend {
 public:
  // app is the application that the backend made and owns, or null when one existed before;
  // player, when not null, plays a script in the windows instead of waiting for a user.
  QtBackend(std::unique_ptr<QApplication> app, std::unique_ptr<ScriptPlayer> player)
      : m_pApp(std::move(app)), m_pPlayer(std::move(player)) {}
  ~QtBackend() override = default;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  void RunModal(CDialog& dialog) override;
  int MessageBox(CWnd* owner, const CString& text, UINT type) override;
  bool OpenFile(CWnd* owner, const CString& filter, DWORD flags, CString& path) override;
  void Invalidate(CWnd& window) override;
  void FocusChanged(CWnd& window) override;

 private:
  // Returns the window of the running dialog that window is or belongs to, or null.
  DialogWindow* WindowOf(const CWnd& window) const;
  // Returns the window that a message box or file dialog opens over: the newest, or null.
  QWidget* TopWindow() const { return m_Windows.empty() ? nullptr : m_Windows.back(); }
  // Asks for the script's next action at the next turn of the event loop, once.
  void QueueAction();
  // Plays the script's next action in the newest window, or cancels that window's dialog when
  // the script has ended.
  void PlayAction();

  std::unique_ptr<QApplication> m_pApp;
  std::unique_ptr<ScriptPlayer> m_pPlayer;
  // The owner of the script's timers, which go with the backend.
  QObject m_TimerOwner;
  // Whether PlayAction is asked for, and how many message boxes are open.
  bool m_bActionQueued = false;
  int m_nOpenBoxes = 0;
  // The windows of the running dialogs, the newest last.
  std::vector<DialogWindow*> m_Windows;
};

void QtBackend::RunModal(CDialog& dialog) {
  auto window = std::make_unique<DialogWindow>(dialog, TopWindow());
  QEventLoop loop;
  window->SetInputDone([&dialog, &loop] {
    if (dialog.IsEnded()) {
      loop.quit();
    }
  });
  m_Windows.push_back(window.get());
  // The window leaves the list whichever way the run ends.
  struct Pop {
    std::vector<DialogWindow*>& windows;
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
    QueueAction();
    loop.exec();
  }
  window->hide();
}

void QtBackend::QueueAction() {
  if (m_pPlayer == nullptr || m_bActionQueued) {
    return;
  }
  m_bActionQueued = true;
  // Between two actions the event loop draws what the first changed, as it would for a user.
  QTimer::singleShot(0, &m_TimerOwner, [this] { PlayAction(); });
}

void QtBackend::PlayAction() {
  m_bActionQueued = false;
  if (m_Windows.empty()) {
    return;
  }
  if (m_nOpenBoxes > 0) {
    // A message box answers itself first; the script goes on in the window under it.
    QueueAction();
    return;
  }
  DialogWindow& window = *m_Windows.back();
  if (!window.Dialog().IsEnded()) {
    if (m_pPlayer->HasActions()) {
      m_pPlayer->PlayNext(window);
    } else {
      // The script ended with the dialog open: the user closes it.
      window.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      window.InputDone();
    }
  }
  QueueAction();
}

int QtBackend::MessageBox(CWnd* /*owner*/, const CString& text, UINT type) {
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
  if (m_pPlayer != nullptr) {
    // A script answers every message box with OK, once it is on the screen.
    m_pPlayer->PrintMessage(text.Str());
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
  }
  ++m_nOpenBoxes;
  box.exec();
  --m_nOpenBoxes;
  return IDOK;
}

bool QtBackend::OpenFile(CWnd* /*owner*/, const CString& filter, DWORD /*flags*/, CString& path) {
  if (m_pPlayer != nullptr) {
    // A script gives its answer before the click that opens the dialog.
    std::string answer;
    if (!m_pPlayer->TakeFileAnswer(answer)) {
      return false;
    }
    path = CString(answer);
    return true;
  }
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

DialogWindow* QtBackend::WindowOf(const CWnd& window) const {
  const CWnd* dialog = window.GetItemTemplate() == nullptr ? &window : window.GetParent();
  for (DialogWindow* shown : m_Windows) {
    if (&shown->Dialog() == dialog) {
      return shown;
    }
  }
  return nullptr;
}

void QtBackend::Invalidate(CWnd& window) {
  if (DialogWindow* shown = WindowOf(window)) {
    shown->Sync(window);
  }
}

void QtBackend::FocusChanged(CWnd& window) {
  if (window.GetItemTemplate() == nullptr) {
    return;
  }
  if (DialogWindow* shown = WindowOf(window)) {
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

namespace {

// The stack of the threads that Qt starts.
constexpr std::size_t kQtThreadStackBytes = std::size_t{1} << 20;

// Makes the default stack of threads started from now on no larger than Qt's threads need.
void LimitThreadStacks() {
  pthread_attr_t defaults;
  if (pthread_getattr_default_np(&defaults) != 0) {
    return;
  }
  std::size_t size = 0;
  if (pthread_attr_getstacksize(&defaults, &size) == 0 && size > kQtThreadStackBytes &&
      pthread_attr_setstacksize(&defaults, kQtThreadStackBytes) == 0) {
    pthread_setattr_default_np(&defaults);
  }
  pthread_attr_destroy(&defaults);
}

// Creates the backend, and the application unless one exists; null with a message on failure.
IUiBackend* CreateBackend(int* argc, char** argv, std::unique_ptr<ScriptPlayer> player, char* error,
                          int errorSize) {
  if (QApplication::instance() != nullptr) {
    return new QtBackend(nullptr, std::move(player));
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
  // Qt starts the threads of its pool, which convert and scale images while the window is
  // painted, with the process's default stack: 8 MiB of address space each. Under a memory
  // limit a thread that cannot be started leaves Qt waiting for it forever; with the stacks its
  // threads need, 1 MiB, they start wherever the window itself has room.
  LimitThreadStacks();
  auto app = std::make_unique<QApplication>(*argc, argv);
  // The host decides when the program ends, not the last window that closes.
  QApplication::setQuitOnLastWindowClosed(false);
  return new QtBackend(std::move(app), std::move(player));
}

}  // namespace

}  // namespace contour

extern "C" contour::IUiBackend* CreateQtBackend(int* argc, char** argv, char* error,
                                                int errorSize) {
  return contour::CreateBackend(argc, argv, nullptr, error, errorSize);
}

extern "C" contour::IUiBackend* CreateQtScriptBackend(
    int* argc, char** argv, const std::vector<contour::ScriptAction>* actions, std::ostream* out,
    char* error, int errorSize) {
  if (actions == nullptr || out == nullptr) {
    contour::WriteError("the window backend needs the script and where to print", error, errorSize);
    return nullptr;
  }
  return contour::CreateBackend(argc, argv, std::make_unique<contour::ScriptPlayer>(*actions, *out),
                                error, errorSize);
}
