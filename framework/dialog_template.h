// Dialog templates, the controls they lay out, and their registry by id.
#pragma once

#include <cstdint>

#include "framework/export.h"

namespace contour {

// One control of a dialog template: what the dialog creates, where, and with which styles.
// Positions and sizes are in dialog units, which scale with the dialog's font.
struct DialogItemTemplate {
  int id;                 // The control id, or -1 for a control the code never addresses.
  const char* className;  // The window class: "BUTTON", "STATIC", "COMBOBOX" or "EDIT".
  const char* caption;    // The initial text; "&" marks the mnemonic letter.
  int x, y, cx, cy;       // The position and size in dialog units.
  std::uint32_t style;    // The window and control style flags.
  std::uint32_t exStyle;  // The extended window style flags.
};

// A whole dialog: its frame and its controls in creation order, which is also the tab order.
struct DialogTemplate {
  int id;                           // The template's resource id.
  const char* caption;              // The title bar text.
  int cx, cy;                       // The client size in dialog units.
  std::uint32_t style;              // The dialog's window and dialog style flags.
  const char* fontName;             // The face of the dialog font.
  int fontPoints;                   // The size of the dialog font in points.
  const DialogItemTemplate* items;  // The controls, itemCount of them.
  int itemCount;                    // The number of controls.
};

// Makes a template findable by its id for the dialogs that the framework creates. The template
// must live until it is unregistered.
FRAMEWORK_API void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
// Removes a template registered before.
FRAMEWORK_API void UnregisterDialogTemplate(const DialogTemplate& dialogTemplate);
// Returns the template with that id, or null.
FRAMEWORK_API const DialogTemplate* FindDialogTemplate(int id);

// Registers a template for as long as the object lives: a module holds one for each of its
// dialog templates, so that its dialogs are found while it is loaded.
class FRAMEWORK_API CDialogTemplateRegistration {
 public:
  explicit CDialogTemplateRegistration(const DialogTemplate& dialogTemplate);
  ~CDialogTemplateRegistration();
  CDialogTemplateRegistration(const CDialogTemplateRegistration&) = delete;
  CDialogTemplateRegistration& operator=(const CDialogTemplateRegistration&) = delete;

 private:
  const DialogTemplate& m_Template;
};

}  // namespace contour
