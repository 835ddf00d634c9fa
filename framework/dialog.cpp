// Dialogs built from templates: their controls, data exchange, clicks and the modal run.
#include "framework/dialog.h"

#include <cstdio>

#include "framework/ui_backend.h"
#include "framework/window_styles.h"

namespace contour {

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
      // The cast keeps bytes from 0x80 up out of this branch where char is signed, so they pass
      // through unescaped; a tab becomes \x09.
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace contour

// Routes the WM_COMMAND that ClickControl sends for IDOK and IDCANCEL to the virtual handlers, so
// a derived override runs.
BEGIN_MESSAGE_MAP(CDialog, CCmdTarget)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId) {
  m_pParent = parent;
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
  m_pTemplate = contour::FindDialogTemplate(static_cast<int>(m_nTemplateId));
  contour::IUiBackend* backend = contour::GetUiBackend();
  if (m_pTemplate == nullptr || backend == nullptr) {
    return -1;
  }
  // Taken before the run, because StartModal and clicks move the focus.
  CWnd* previousFocus = CWnd::GetFocus();
  m_bEnded = false;
  // Stands as the result if RunModal returns without EndDialog having been called.
  m_nResult = IDCANCEL;
  backend->RunModal(*this);
  // Goes through m_Controls, not m_OwnedControls, so that windows put in by ReplaceControl are
  // destroyed as well.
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

// Needs m_pTemplate, which DoModal sets before it hands over to the backend.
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
    // Runs after OnInitDialog, so controls it disabled or hid are passed over; a FALSE return
    // leaves the focus alone.
    for (CWnd* control : m_Controls) {
      if ((control->GetItemTemplate()->style & WS_TABSTOP) != 0 &&
          control->IsWindowEnabled() != FALSE && control->IsWindowVisible() != FALSE) {
        control->SetFocus();
        break;
      }
    }
  }
}

// Only records the outcome. The controls stay usable until RunModal returns and DoModal tears them
// down; a later call overwrites the result.
void CDialog::EndDialog(int result) {
  m_nResult = result;
  m_bEnded = true;
}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange exchange(this, save);
  DoDataExchange(&exchange);
  return TRUE;
}

// Selects by id range, not by WS_GROUP: with 10, 12 and 11, button 11 is checked, 10 and 12 are
// cleared, and other ids stay untouched.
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

bool CDialog::ReplaceControl(int id, CWnd& window) {
  // The reference to the slot lets the swap keep template order. The replaced control stays in
  // m_OwnedControls until the run ends, while window remains the caller's and must outlive its use
  // here.
  for (CWnd*& control : m_Controls) {
    if (control->GetDlgCtrlID() == id) {
      window.TakePlaceOf(*control);
      control = &window;
      return true;
    }
  }
  return false;
}

bool CDialog::ClickControl(int id) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr || control->IsWindowEnabled() == FALSE ||
      control->IsWindowVisible() == FALSE) {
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
    // Ends without a bounds check because GetDlgItem took control from this same list.
    while (m_Controls[at] != control) {
      ++at;
    }
    std::size_t first = at;
    // With WS_GROUP on controls 0 and 3, a click on 4 steps back to 3, and the loop below covers 3
    // up to the next opener. If none opens a group, it stops at 0.
    while (first > 0 && (m_Controls[first]->GetItemTemplate()->style & WS_GROUP) == 0) {
      --first;
    }
    for (std::size_t i = first; i < m_Controls.size(); ++i) {
      // The first control is exempt, since its own WS_GROUP would otherwise end the loop at once.
      if (i != first && (m_Controls[i]->GetItemTemplate()->style & WS_GROUP) != 0) {
        break;
      }
      if (m_Controls[i]->IsAutoRadio()) {
        m_Controls[i]->SetCheck(m_Controls[i] == control ? 1 : 0);
      }
    }
  }
  // Sent after the radio states are settled, so the handler reads the new selection.
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
  return true;
}

void CDialog::DumpState(std::string& out) const {
  const CWnd* focus = CWnd::GetFocus();
  out += "focus ";
  // A focus outside this dialog's children is written as "none".
  out += focus != nullptr && focus->GetParent() == this ? std::to_string(focus->GetDlgCtrlID())
                                                        : std::string("none");
  out += '\n';
  for (const CWnd* control : m_Controls) {
    // Controls with id -1 can't be told apart by id, so they get no line.
    if (control->GetDlgCtrlID() == -1) {
      continue;
    }
    out += "control ";
    out += std::to_string(control->GetDlgCtrlID());
    std::string flags;
    // Joins names with commas; a checked, hidden control 7 with text Yes gives: control 7
    // checked,hidden "Yes".
    auto flag = [&flags](const char* name) {
      flags += flags.empty() ? name : std::string(",") + name;
    };
    if (control->GetCheck() != 0) {
      flag("checked");
    }
    if (control->IsWindowEnabled() == FALSE) {
      flag("disabled");
    }
    if (control->IsWindowVisible() == FALSE) {
      flag("hidden");
    }
    out += ' ';
    out += flags.empty() ? "-" : flags;
    out += ' ';
    const CString text =
        control->IsComboBox() ? control->GetLBText(control->GetCurSel()) : control->GetWindowText();
    contour::AppendQuoted(out, text.View());
    out += '\n';
  }
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // Must precede a derived class's use of the data after DoModal, as the controls are gone by
  // then.
  UpdateData(TRUE);
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}
