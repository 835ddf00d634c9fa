// The contouring editor's dialog template: its frame and its controls in tab order.
#include "res/editor_dialog.h"

#include "framework/window_styles.h"
#include "res/editor_controls.h"

namespace contour {
namespace {

// Every control is a visible child of the dialog; these are the styles they all share.
constexpr std::uint32_t kControl = WS_CHILD | WS_VISIBLE;

// The controls in creation order. Windows moves the focus through them in this order with Tab,
// and a WS_GROUP control opens a new group, so the order of rows matters as much as their values.
constexpr DialogItemTemplate kItems[] = {
    // The kind of contouring: one radio group inside an untitled frame.
    {-1, "BUTTON", "", 21, 3, 170, 24, kControl | BS_GROUPBOX, 0},
    {IDC_TYPE_POSITION, "BUTTON", "&Position", 25, 13, 41, 10,
     kControl | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {IDC_TYPE_SPEED, "BUTTON", "&Speed", 65, 13, 37, 10, kControl | BS_AUTORADIOBUTTON, 0},
    {IDC_TYPE_TORQUE, "BUTTON", "&Torque", 101, 13, 39, 10, kControl | BS_AUTORADIOBUTTON, 0},
    {IDC_TYPE_VOLTAGE, "BUTTON", "&Voltage", 139, 13, 40, 10, kControl | BS_AUTORADIOBUTTON, 0},
    // The point being edited: its time and reference, each with a unit chooser.
    {-1, "STATIC", "Time", 43, 32, 16, 8, kControl | SS_LEFT | WS_GROUP, 0},
    {IDC_TIME_UNITS, "COMBOBOX", "", 127, 31, 55, 66,
     kControl | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {-1, "STATIC", "Reference", 25, 46, 34, 8, kControl | SS_LEFT | WS_GROUP, 0},
    {IDC_REFERENCE_UNITS, "COMBOBOX", "", 127, 47, 55, 66,
     kControl | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {IDC_TIME_EDIT, "EDIT", "", 62, 29, 60, 14, kControl | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     0},
    {IDC_REFERENCE_EDIT, "EDIT", "", 62, 46, 60, 14,
     kControl | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    // Moving between points, and changing the list of points.
    {IDC_PREVIOUS_POINT, "BUTTON", "&<<", 62, 64, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {IDC_NEXT_POINT, "BUTTON", ">&>", 117, 64, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {IDC_REMOVE_POINT, "BUTTON", "&Remove", 37, 81, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP,
     0},
    {IDC_UPDATE_POINT, "BUTTON", "&Update", 93, 81, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP,
     0},
    {IDC_INSERT_POINT, "BUTTON", "&Insert", 149, 81, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP,
     0},
    // The plot of the trajectory and its caption.
    {IDC_RELATIVE_CAPTION, "STATIC", "Values relative to starting point of contouring", 43, 96, 140,
     8, kControl | SS_LEFT | WS_GROUP, 0},
    {IDC_GRAPH, "STATIC", "Static", 7, 108, 238, 129,
     kControl | SS_CENTER | SS_CENTERIMAGE | WS_GROUP, WS_EX_CLIENTEDGE},
    // When the motion starts: at once, or on an event that the user picks and edits.
    {-1, "BUTTON", "Execute", 207, 3, 109, 104, kControl | BS_GROUPBOX, 0},
    {IDC_EXECUTE_IMMEDIATE, "BUTTON", "&Immediate", 211, 14, 46, 10,
     kControl | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {IDC_EXECUTE_ON_EVENT, "BUTTON", "&On event", 211, 32, 45, 10, kControl | BS_AUTORADIOBUTTON,
     0},
    {IDC_CHANGE_EVENT, "BUTTON", "Change Event", 257, 24, 54, 12,
     kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {IDC_EDIT_EVENT, "BUTTON", "Edit Event", 257, 38, 54, 12, kControl | BS_PUSHBUTTON | WS_TABSTOP,
     0},
    {IDC_EVENT_DESCRIPTION, "EDIT", "", 211, 55, 101, 50,
     kControl | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN, 0},
    {IDC_IMPORT_FROM_FILE, "BUTTON", "I&mport From File", 251, 165, 66, 14,
     kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
    // Where a newly generated trajectory starts.
    {IDC_START_FROM_REFERENCES, "BUTTON",
     "Generate new trajectory starting from actual values of position and speed reference", 16, 240,
     290, 10, kControl | BS_AUTORADIOBUTTON | WS_GROUP, 0},
    {IDC_START_FROM_ACTUAL_VALUES, "BUTTON",
     "Generate new trajectory starting from actual values of load/motor position and speed", 16,
     254, 290, 10, kControl | BS_AUTORADIOBUTTON, 0},
    // Closing the dialog.
    {IDOK, "BUTTON", "OK", 78, 270, 50, 14, kControl | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {IDCANCEL, "BUTTON", "Cancel", 144, 270, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {ID_HELP, "BUTTON", "Help", 210, 270, 50, 14, kControl | BS_PUSHBUTTON | WS_TABSTOP, 0},
};

// The dialog is created hidden and shown by the modal loop once it is laid out.
constexpr DialogTemplate kTemplate = {
    IDD_CONTOURING,
    "Motion - Contouring",
    324,
    290,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CONTEXTHELP,
    "MS Sans Serif",
    8,
    kItems,
    static_cast<int>(sizeof(kItems) / sizeof(kItems[0])),
};

}  // namespace

const DialogTemplate& ContouringDialogTemplate() {
  return kTemplate;
}

}  // namespace contour
