// The event's two dialogs, to choose the kind of event and to edit its settings, and the two
// members of the event that run them. They live here, not beside the rest of the event, so that
// the event's own source knows nothing of dialogs and the dependency points one way.
#include "host/motion_event.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <string>

#include "framework/dialog.h"
#include "framework/ui_backend.h"
#include "framework/window_styles.h"

namespace {

// These numbers tie each template to its dialog class: the template is registered under the number
// that the class passes to CDialog.
constexpr int IDD_EVENT_TYPE = 30100;
constexpr int IDD_EVENT_EDIT = 30101;

// The controls of the kind dialog: one radio a kind, in the order of the kinds.
constexpr int IDC_EVENT_AFTER_DELAY = 100;
constexpr int IDC_EVENT_INPUT = 101;
constexpr int IDC_EVENT_POSITION = 102;
constexpr int IDC_EVENT_MOTION_COMPLETE = 103;
static_assert(IDC_EVENT_MOTION_COMPLETE - IDC_EVENT_AFTER_DELAY ==
                  EVENT_MOTION_COMPLETE - EVENT_AFTER_DELAY,
              "one radio a kind, in the order of the kinds");

// The controls of the edit dialog: up to two values of the event, each with its label.
constexpr int IDC_EVENT_FIRST_VALUE = 200;
constexpr int IDC_EVENT_SECOND_VALUE = 201;
constexpr int IDC_EVENT_FIRST_LABEL = 210;
constexpr int IDC_EVENT_SECOND_LABEL = 211;

constexpr std::uint32_t kControl = WS_CHILD | WS_VISIBLE;
constexpr std::uint32_t kRadio = kControl | BS_AUTORADIOBUTTON;
constexpr std::uint32_t kEdit = kControl | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr std::uint32_t kButton = kControl | WS_TABSTOP;

// WS_GROUP on the first radio starts a group and WS_GROUP on OK ends it, so the four radios
// exclude one another. A radio added for a new kind belongs between them.
constexpr contour::DialogItemTemplate kTypeItems[] = {
    {IDC_EVENT_AFTER_DELAY, "BUTTON", "After a &delay", 10, 10, 180, 10, kRadio | WS_GROUP, 0},
    {IDC_EVENT_INPUT, "BUTTON", "When a digital &input changes", 10, 24, 180, 10, kRadio, 0},
    {IDC_EVENT_POSITION, "BUTTON", "When the motor &position passes a value", 10, 38, 180, 10,
     kRadio, 0},
    {IDC_EVENT_MOTION_COMPLETE, "BUTTON", "When the previous &motion is complete", 10, 52, 180, 10,
     kRadio, 0},
    {IDOK, "BUTTON", "OK", 40, 72, 50, 14, kButton | BS_DEFPUSHBUTTON | WS_GROUP, 0},
    {IDCANCEL, "BUTTON", "Cancel", 110, 72, 50, 14, kButton | BS_PUSHBUTTON, 0},
};
constexpr contour::DialogTemplate kTypeTemplate = {
    IDD_EVENT_TYPE,
    "Change Event",
    200,
    94,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    "MS Sans Serif",
    8,
    kTypeItems,
    static_cast<int>(std::size(kTypeItems))};

// The labels are empty here because OnInitDialog fills them in by the event's kind. Each label
// stands just before its edit control, so that the label's "&" letter leads to that control.
constexpr contour::DialogItemTemplate kEditItems[] = {
    {IDC_EVENT_FIRST_LABEL, "STATIC", "", 10, 12, 100, 8, kControl | SS_LEFT, 0},
    {IDC_EVENT_FIRST_VALUE, "EDIT", "", 115, 10, 70, 14, kEdit, 0},
    {IDC_EVENT_SECOND_LABEL, "STATIC", "", 10, 30, 100, 8, kControl | SS_LEFT, 0},
    {IDC_EVENT_SECOND_VALUE, "EDIT", "", 115, 28, 70, 14, kEdit, 0},
    {IDOK, "BUTTON", "OK", 40, 52, 50, 14, kButton | BS_DEFPUSHBUTTON, 0},
    {IDCANCEL, "BUTTON", "Cancel", 110, 52, 50, 14, kButton | BS_PUSHBUTTON, 0},
};
constexpr contour::DialogTemplate kEditTemplate = {
    IDD_EVENT_EDIT,
    "Edit Event",
    200,
    74,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    "MS Sans Serif",
    8,
    kEditItems,
    static_cast<int>(std::size(kEditItems))};

// The host's dialogs are found while the host library is loaded.
const contour::CDialogTemplateRegistration g_TypeRegistration(kTypeTemplate);
const contour::CDialogTemplateRegistration g_EditRegistration(kEditTemplate);

// Works on its own copy of the kind and leaves the event untouched. ChangeType copies the choice
// back once the dialog was closed with OK, so Cancel needs no undoing.
class CEventTypeDlg : public CDialog {
 public:
  explicit CEventTypeDlg(CMotionEvent& event) : CDialog(IDD_EVENT_TYPE, nullptr), m_Event(event) {}

  int m_nKind = 0;

 protected:
  // The kind must be taken from the event before the base call, since that call runs
  // DoDataExchange, which checks the radio of m_nKind.
  BOOL OnInitDialog() override {
    m_nKind = m_Event.m_nKind;
    CDialog::OnInitDialog();
    // The radio stays visible but cannot be chosen while the flag is clear, matching the range
    // that ReadParameters accepts.
    if (CWnd* complete = GetDlgItem(IDC_EVENT_MOTION_COMPLETE)) {
      complete->EnableWindow((m_Event.m_wFlags & EVENT_FLAG_MOTION_COMPLETE) != 0);
    }
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    // The control's number is the first radio's number plus the kind: kind 2 is control 102, the
    // position radio. The static_assert above guards the two ends of this mapping.
    for (int kind = 0; kind <= EVENT_MOTION_COMPLETE; ++kind) {
      CWnd* radio = GetDlgItem(IDC_EVENT_AFTER_DELAY + kind);
      if (pDX->m_bSaveAndValidate) {
        // If no radio is checked, m_nKind keeps the value it had.
        if (radio->GetCheck() != 0) {
          m_nKind = kind;
        }
      } else {
        radio->SetCheck(kind == m_nKind ? 1 : 0);
      }
    }
  }

 private:
  CMotionEvent& m_Event;
};

// Reads a whole number from minimum to maximum; false for anything else.
bool ReadWhole(const CString& text, int minimum, int maximum, int& value) {
  // Spaces are cut off first because from_chars does not skip them. " 12 " gives 12, while "12x",
  // "+5" and an empty text are refused.
  std::string_view digits = text.View();
  while (!digits.empty() && digits.front() == ' ') {
    digits.remove_prefix(1);
  }
  while (!digits.empty() && digits.back() == ' ') {
    digits.remove_suffix(1);
  }
  // The wider type lets a number such as 3000000000 be read and then fail the range test, instead
  // of overflowing an int.
  long long number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Comparing end with the end of the text refuses a number followed by anything else, since
  // from_chars stops without an error at the first character it cannot use.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
      number < minimum || number > maximum) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

// One dialog serves the three editable kinds. OnInitDialog picks labels, ranges and start values
// by kind, OnOK checks the input and stores it in m_nFirst and m_nSecond, and Edit then moves
// these into the event.
class CEventEditDlg : public CDialog {
 public:
  explicit CEventEditDlg(CMotionEvent& event) : CDialog(IDD_EVENT_EDIT, nullptr), m_Event(event) {}

  // The values the user confirmed: first and second, by the event's kind.
  int m_nFirst = 0;
  int m_nSecond = 0;

 protected:
  // The range is inclusive at both ends. A null label marks a field that the kind does not use,
  // which is how m_Second starts out.
  struct Field {
    const char* label;
    int minimum;
    int maximum;
  };

  // Fields and values are set before the base call at the end, because that call runs
  // DoDataExchange, which shows m_nFirst and m_nSecond. The pairing of members with first and
  // second must match the one in Edit.
  BOOL OnInitDialog() override {
    switch (m_Event.m_nKind) {
      case EVENT_AFTER_DELAY:
        m_First = {"&Delay (time units)", 0, INT_MAX};
        m_nFirst = m_Event.m_nDelay;
        break;
      case EVENT_INPUT:
        m_First = {"&Input (0 to 15)", 0, 15};
        m_Second = {"&Level (0 low, 1 high)", 0, 1};
        m_nFirst = m_Event.m_nInput;
        m_nSecond = m_Event.m_nLevel;
        break;
      // This is EVENT_POSITION: Edit returns before building the dialog when the kind is
      // EVENT_MOTION_COMPLETE.
      default:
        m_First = {"&Position (IU)", INT_MIN, INT_MAX};
        m_Second = {"&Direction (0 above, 1 below)", 0, 1};
        m_nFirst = m_Event.m_nPosition;
        m_nSecond = m_Event.m_nDirection;
        break;
    }
    GetDlgItem(IDC_EVENT_FIRST_LABEL)->SetWindowText(CString(m_First.label));
    const bool two = m_Second.label != nullptr;
    GetDlgItem(IDC_EVENT_SECOND_LABEL)->SetWindowText(CString(two ? m_Second.label : ""));
    // A delay has one value, so the second row is hidden. Its edit control still exists and
    // receives "0" from DoDataExchange, but OnOK does not read it.
    GetDlgItem(IDC_EVENT_SECOND_LABEL)->ShowWindow(two);
    GetDlgItem(IDC_EVENT_SECOND_VALUE)->ShowWindow(two);
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    // Nothing is done in the saving direction, since OnOK reads and checks the controls itself.
    if (!pDX->m_bSaveAndValidate) {
      GetDlgItem(IDC_EVENT_FIRST_VALUE)->SetWindowText(CString(std::to_string(m_nFirst)));
      GetDlgItem(IDC_EVENT_SECOND_VALUE)->SetWindowText(CString(std::to_string(m_nSecond)));
    }
  }
  // Both values are read into locals first, so a wrong second value leaves m_nFirst as it was.
  // Returning without EndDialog keeps the dialog open for another try: input 16 shows the message
  // for 0 to 15 and waits.
  void OnOK() override {
    int first = 0;
    int second = 0;
    if (!ReadWhole(GetDlgItem(IDC_EVENT_FIRST_VALUE)->GetWindowText(), m_First.minimum,
                   m_First.maximum, first)) {
      AfxMessageBox(Range(m_First), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // The label test comes first, so for a delay the hidden control is skipped and second stays 0.
    if (m_Second.label != nullptr && !ReadWhole(GetDlgItem(IDC_EVENT_SECOND_VALUE)->GetWindowText(),
                                                m_Second.minimum, m_Second.maximum, second)) {
      AfxMessageBox(Range(m_Second), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    m_nFirst = first;
    m_nSecond = second;
    EndDialog(IDOK);
  }

 private:
  // The "&" that marks the access key is taken out for the message: "&Input (0 to 15)" becomes
  // "Input (0 to 15): enter a whole number from 0 to 15."
  static CString Range(const Field& field) {
    std::string label = field.label;
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    return CString(label + ": enter a whole number from " + std::to_string(field.minimum) + " to " +
                   std::to_string(field.maximum) + ".");
  }

  CMotionEvent& m_Event;
  Field m_First{nullptr, 0, 0};
  Field m_Second{nullptr, 0, 0};
};

}  // namespace

// Confirming the kind that is already set counts as no change. Only the kind is replaced; the
// settings of the other kinds stay in the event, so switching back brings them up again.
int CMotionEvent::ChangeType(int /*flags*/) {
  CEventTypeDlg dialog(*this);
  if (dialog.DoModal() != IDOK || dialog.m_nKind == m_nKind) {
    return 0;
  }
  m_nKind = dialog.m_nKind;
  return 1;
}

int CMotionEvent::Edit() {
  if (!IsEditable()) {
    return 0;
  }
  CEventEditDlg dialog(*this);
  if (dialog.DoModal() != IDOK) {
    return 0;
  }
  // Delay is the starting choice, with no second value. The pointers name the same members that
  // OnInitDialog loaded for the kind.
  int* first = &m_nDelay;
  int* second = nullptr;
  if (m_nKind == EVENT_INPUT) {
    first = &m_nInput;
    second = &m_nLevel;
  } else if (m_nKind == EVENT_POSITION) {
    first = &m_nPosition;
    second = &m_nDirection;
  }
  // The comparison has to come before the assignments below, which would make old and new values
  // equal.
  const bool changed =
      *first != dialog.m_nFirst || (second != nullptr && *second != dialog.m_nSecond);
  *first = dialog.m_nFirst;
  if (second != nullptr) {
    *second = dialog.m_nSecond;
  }
  return changed ? 1 : 0;
}
