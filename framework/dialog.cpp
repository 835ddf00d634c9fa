#include "framework/dialog.h"

#include <cstdio>
#include <map>

#include "framework/ui_backend.h"
#include "framework/window_styles.h"

namespace {

IUiBackend* g_pBackend = nullptr;

std::map<int, const DialogTemplate*>& Templates() {
  static std::map<int, const DialogTemplate*> templates;
  return templates;
}

}  // namespace

IUiBackend::~IUiBackend() = default;

void SetUiBackend(IUiBackend* backend) {
  g_pBackend = backend;
}

IUiBackend* GetUiBackend() {
  return g_pBackend;
}

int AfxMessageBox(const CString& text, UINT type, UINT /*helpContext*/) {
  if (g_pBackend == nullptr) {
    return IDOK;
  }
  return g_pBackend->MessageBox(nullptr, text, type);
}

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  Templates()[dialogTemplate.id] = &dialogTemplate;
}

void UnregisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  auto it = Templates().find(dialogTemplate.id);
  if (it != Templates().end() && it->second == &dialogTemplate) {
    Templates().erase(it);
  }
}

const DialogTemplate* FindDialogTemplate(int id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : it->second;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

BEGIN_MESSAGE_MAP(CDialog, CCmdTarget)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId) {
  m_pParent = parent;
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  m_pTemplate = FindDialogTemplate(static_cast<int>(m_nTemplateId));
  IUiBackend* backend = GetUiBackend();
  if (m_pTemplate == nullptr || backend == nullptr) {
    return -1;
  }
  CWnd* previousFocus = CWnd::GetFocus();
  m_bEnded = false;
  m_nResult = IDCANCEL;
  backend->RunModal(*this);
  for (CWnd* control : m_Controls) {
    control->DestroyAsWindow();
  }
  DestroyAsWindow();
  m_Controls.clear();
  m_OwnedControls.clear();
  if (previousFocus != nullptr && previousFocus->IsCreated()) {
    previousFocus->SetFocus();
  }
  return m_nResult;
}

void CDialog::StartModal() {
  m_Controls.clear();
  m_OwnedControls.clear();
  for (int i = 0; i < m_pTemplate->itemCount; ++i) {
    auto control = std::make_unique<CWnd>();
    control->CreateAsControl(m_pTemplate->items[i], this);
    m_Controls.push_back(control.get());
    m_OwnedControls.push_back(std::move(control));
  }
  m_strText = CString(m_pTemplate->caption);
  m_bCreated = true;
  if (OnInitDialog() != FALSE) {
    for (CWnd* control : m_Controls) {
      if ((control->GetItemTemplate()->style & WS_TABSTOP) != 0 && control->m_bEnabled &&
          control->m_bVisible) {
        control->SetFocus();
        break;
      }
    }
  }
}

void CDialog::EndDialog(int result) {
  m_nResult = result;
  m_bEnded = true;
}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange exchange(this, save);
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::CheckRadioButton(int first, int last, int check) {
  for (CWnd* control : m_Controls) {
    const int id = control->GetDlgCtrlID();
    if (id >= first && id <= last) {
      control->SetCheck(id == check ? 1 : 0);
    }
  }
}

CWnd* CDialog::GetDlgItem(int id) const {
  for (CWnd* control : m_Controls) {
    if (control->GetDlgCtrlID() == id) {
      return control;
    }
  }
  return nullptr;
}

bool CDialog::Subclass(int id, CWnd* window) {
  for (CWnd*& control : m_Controls) {
    if (control->GetDlgCtrlID() == id) {
      const CWnd& original = *control;
      window->m_pItem = original.m_pItem;
      window->m_nID = original.m_nID;
      window->m_pParent = this;
      window->m_strText = original.m_strText;
      window->m_bEnabled = original.m_bEnabled;
      window->m_bVisible = original.m_bVisible;
      window->m_bCreated = true;
      control = window;
      return true;
    }
  }
  return false;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  auto* dialog = dynamic_cast<CDialog*>(parent);
  return dialog != nullptr && dialog->Subclass(static_cast<int>(id), this) ? TRUE : FALSE;
}

bool CDialog::ClickControl(int id) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr || !control->m_bEnabled || !control->m_bVisible) {
    return false;
  }
  if (control->IsEdit() || control->IsComboBox()) {
    control->SetFocus();
    return true;
  }
  if (!control->IsButton()) {
    return true;
  }
  control->SetFocus();
  if (control->IsAutoRadio()) {
    // The radio's group runs from the control that opens it (WS_GROUP) to the next that does.
    std::size_t at = 0;
    while (m_Controls[at] != control) {
      ++at;
    }
    std::size_t first = at;
    while (first > 0 && (m_Controls[first]->GetItemTemplate()->style & WS_GROUP) == 0) {
      --first;
    }
    for (std::size_t i = first; i < m_Controls.size(); ++i) {
      if (i != first && (m_Controls[i]->GetItemTemplate()->style & WS_GROUP) != 0) {
        break;
      }
      if (m_Controls[i]->IsAutoRadio()) {
        m_Controls[i]->SetCheck(m_Controls[i] == control ? 1 : 0);
      }
    }
  }
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
  return true;
}

void CDialog::DumpState(std::string& out) const {
  const CWnd* focus = CWnd::GetFocus();
  out += "focus ";
  out += focus != nullptr && focus->GetParent() == this ? std::to_string(focus->GetDlgCtrlID())
                                                        : std::string("none");
  out += '\n';
  for (const CWnd* control : m_Controls) {
    if (control->GetDlgCtrlID() == -1) {
      continue;
    }
    out += "control ";
    out += std::to_string(control->GetDlgCtrlID());
    std::string flags;
    auto flag = [&flags](const char* name) {
      flags += flags.empty() ? name : std::string(",") + name;
    };
    if (control->m_nCheck != 0) {
      flag("checked");
    }
    if (!control->m_bEnabled) {
      flag("disabled");
    }
    if (!control->m_bVisible) {
      flag("hidden");
    }
    out += ' ';
    out += flags.empty() ? "-" : flags;
    out += ' ';
    AppendQuoted(out, control->IsComboBox() ? control->GetLBText(control->m_nCurSel).View()
                                            : control->m_strText.View());
    out += '\n';
  }
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  UpdateData(TRUE);
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}
