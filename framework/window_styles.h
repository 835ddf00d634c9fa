// The platform's window, control and dialog style flags.
#pragma once

#include <cstdint>

// The numeric style flags of windows, dialogs and standard controls, with the values that
// dialog templates and window creation use everywhere, so that a template written here means
// the same thing to any code that builds a dialog from it.

// Window styles shared by every kind of window.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;     // A top-level window such as a dialog.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;     // A control inside its parent window.
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;   // Shown as soon as it is created.
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;  // Created greyed out, without input.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;   // Has a title bar (implies a border).
inline constexpr std::uint32_t WS_BORDER = 0x00800000;    // Has a thin line border.
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;   // Has a vertical scroll bar.
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;   // Has a window menu and close box.
inline constexpr std::uint32_t WS_GROUP = 0x00020000;     // Starts a group of controls.
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;   // Receives focus from the Tab key.

// Extended window styles.
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;  // Has a sunken 3-D edge.

// Dialog styles.
inline constexpr std::uint32_t DS_SETFONT = 0x00000040;      // The template names a font.
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080;   // Has a modal dialog frame.
inline constexpr std::uint32_t DS_CONTEXTHELP = 0x00002000;  // Has a "?" box in the title bar.

// Button styles; the low four bits select the kind of button.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00000000;       // An ordinary push button.
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x00000001;    // The default push button.
inline constexpr std::uint32_t BS_GROUPBOX = 0x00000007;         // A framed box around a group.
inline constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x00000009;  // A self-checking radio button.
inline constexpr std::uint32_t BS_TYPEMASK = 0x0000000F;         // Selects the kind of button.

// Static control styles.
inline constexpr std::uint32_t SS_LEFT = 0x00000000;         // Text aligned to the left.
inline constexpr std::uint32_t SS_CENTER = 0x00000001;       // Text centred horizontally.
inline constexpr std::uint32_t SS_CENTERIMAGE = 0x00000200;  // Contents centred vertically.

// Combo box styles.
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x00000003;  // A drop-down list, no edit field.

// Edit control styles.
inline constexpr std::uint32_t ES_MULTILINE = 0x00000004;    // Holds several lines of text.
inline constexpr std::uint32_t ES_AUTOVSCROLL = 0x00000040;  // Scrolls up at the last line.
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x00000080;  // Scrolls sideways while typing.
inline constexpr std::uint32_t ES_READONLY = 0x00000800;     // Shows text the user cannot change.
inline constexpr std::uint32_t ES_WANTRETURN = 0x00001000;   // Enter starts a new line.

// Control ids with a fixed meaning in every dialog.
inline constexpr int IDOK = 1;      // The button that accepts the dialog.
inline constexpr int IDCANCEL = 2;  // The button that dismisses the dialog.
