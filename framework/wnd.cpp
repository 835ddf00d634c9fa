// Windows and controls: their state, focus, messages and notifications.
#include "framework/wnd.h"

#include <new>

#include "framework/exceptions.h"
#include "framework/ui_backend.h"
#include "framework/window_styles.h"

namespace {

// Holds the state of windows and controls in plain members, so that dialog logic works with or
// without a backend. Setters change the state first and then call Invalidate, which reaches the
// backend only for a created window. Messages enter through SendMessage, which handles the edit
// messages itself and passes the rest to WindowProc; commands go on to OnCommand and the message
// map. One focus pointer is shared by all windows and not owned, so a window must clear it when it
// ends.
CWnd* g_pFocus = nullptr;

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // SetFocus dereferences the previous focus window, so a destroyed window must not stay recorded
  // here.
  if (g_pFocus == this) {
    g_pFocus = nullptr;
  }
}

CWnd* CWnd::GetDlgItem(int /*id*/) const {
  return nullptr;
}

void CWnd::SetWindowText(const CString& text) {
  m_strText = text;
  m_nSelStart = m_nSelEnd = static_cast<int>(text.GetLength());
  Invalidate();
}

void CWnd::SetTextFromUser(const CString& text) {
  m_strText = text;
  m_nSelStart = m_nSelEnd = static_cast<int>(text.GetLength());
}

void CWnd::EnableWindow(BOOL enable) {
  m_bEnabled = enable != FALSE;
  Invalidate();
}

void CWnd::ShowWindow(int show) {
  m_bVisible = show != 0;
  Invalidate();
}

void CWnd::SetCheck(int check) {
  m_nCheck = check;
  Invalidate();
}

void CWnd::ResetContent() {
  m_Items.clear();
  // An index kept from the old list would point at an item that is gone.
  m_nCurSel = -1;
  Invalidate();
}

int CWnd::AddString(const CString& text) {
  m_Items.push_back(text);
  Invalidate();
  return static_cast<int>(m_Items.size()) - 1;
}

void CWnd::SetCurSel(int index) {
  // An index outside the list clears the choice: with 3 items, 2 is kept, while 3 or -5 gives -1.
  m_nCurSel = index >= 0 && index < GetCount() ? index : -1;
  Invalidate();
}

CString CWnd::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? m_Items[static_cast<std::size_t>(index)] : CString();
}

CWnd* CWnd::SetFocus() {
  CWnd* previous = g_pFocus;
  if (previous == this) {
    return previous;
  }
  // Recorded before the notification, so a parent's EN_KILLFOCUS handler that calls GetFocus
  // already gets this window.
  g_pFocus = this;
  if (previous != nullptr && previous->IsEdit() && previous->m_pParent != nullptr) {
    previous->m_pParent->SendMessage(
        WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(previous->m_nID), EN_KILLFOCUS), 0);
  }
  if (contour::IUiBackend* backend = contour::GetUiBackend()) {
    backend->FocusChanged(*this);
  }
  return previous;
}

CWnd* CWnd::GetFocus() {
  return g_pFocus;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EM_SETSEL) {
    const int length = static_cast<int>(m_strText.GetLength());
    // wParam is unsigned; going through the signed type of the same width lets -1 arrive as -1.
    // Negative offsets mean the end of the text and larger ones are cut to it: with 5 characters,
    // (0, -1) selects 0 to 5 and (7, 9) leaves the caret at 5.
    const auto start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const auto end = static_cast<int>(lParam);
    m_nSelStart = start < 0 ? length : (start > length ? length : start);
    m_nSelEnd = end < 0 ? length : (end > length ? length : end);
    Invalidate();
    return 0;
  }
  if (message == EM_SCROLLCARET) {
    return 1;
  }
  // A handler that runs out of memory ends its own action, not the program: the window
  // reports it and goes on with what it holds.
  try {
    return WindowProc(message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    OnOutOfMemory();
    return 0;
  }
}

void CWnd::OnOutOfMemory() {
  if (m_pParent != nullptr) {
    m_pParent->OnOutOfMemory();
    return;
  }
  try {
    CMemoryException().ReportError();
  } catch (const std::bad_alloc&) {
    // Not even the report could be shown; the window goes on without it.
  }
}

void CWnd::Invalidate() {
  if (!m_bCreated) {
    return;
  }
  if (contour::IUiBackend* backend = contour::GetUiBackend()) {
    backend->Invalidate(*this);
  }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    return OnCommand(wParam, lParam);
  }
  LRESULT result = 0;
  OnWndMsg(message, wParam, lParam, result);
  return result;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
  // The low word is the control's id and the high word the notification code, as SetFocus packs
  // them.
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
}

bool CWnd::IsAutoRadio() const {
  // The low four bits hold a number, not separate flags, so they are compared as a whole.
  return m_pItem != nullptr && std::string_view(m_pItem->className) == "BUTTON" &&
         (m_pItem->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

bool CWnd::IsEdit() const {
  return m_pItem != nullptr && std::string_view(m_pItem->className) == "EDIT";
}

bool CWnd::IsComboBox() const {
  return m_pItem != nullptr && std::string_view(m_pItem->className) == "COMBOBOX";
}

bool CWnd::IsButton() const {
  return m_pItem != nullptr && std::string_view(m_pItem->className) == "BUTTON" &&
         (m_pItem->style & BS_TYPEMASK) != BS_GROUPBOX;
}

bool CWnd::OnUserDrag(int /*index*/, double /*x*/, double /*y*/) {
  return false;
}

bool CWnd::SendPointNotification(LPARAM /*lParam*/) {
  return false;
}

bool CWnd::GetPlotView(contour::PlotView& /*view*/) const {
  return false;
}

void CWnd::CreateAsControl(const contour::DialogItemTemplate& item, CWnd* parent) {
  // Only the pointer is kept, so the template item must outlive its use by this window.
  m_pItem = &item;
  m_nID = item.id;
  m_pParent = parent;
  m_strText = CString(item.caption);
  m_bEnabled = (item.style & WS_DISABLED) == 0;
  m_bVisible = (item.style & WS_VISIBLE) != 0;
  m_nCheck = 0;
  m_Items.clear();
  m_nCurSel = -1;
  m_nSelStart = m_nSelEnd = 0;
  m_bCreated = true;
}

void CWnd::TakePlaceOf(const CWnd& control) {
  m_pItem = control.m_pItem;
  m_nID = control.m_nID;
  m_pParent = control.m_pParent;
  m_strText = control.m_strText;
  m_bEnabled = control.m_bEnabled;
  m_bVisible = control.m_bVisible;
  m_bCreated = true;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  return parent != nullptr && parent->ReplaceControl(static_cast<int>(id), *this) ? TRUE : FALSE;
}

bool CWnd::ReplaceControl(int /*id*/, CWnd& /*window*/) {
  return false;
}

void CWnd::DestroyAsWindow() {
  m_bCreated = false;
  // The template and parent stay set, so an ended edit still holding the focus would notify its
  // parent at the next SetFocus.
  if (g_pFocus == this) {
    g_pFocus = nullptr;
  }
}
