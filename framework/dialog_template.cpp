// The registry of dialog templates by id, which the dialogs that the framework creates look in.
#include "framework/dialog_template.h"

#include <map>

namespace contour {

namespace {

// Maps each id to a borrowed template pointer, which registration objects add when constructed and
// withdraw when destroyed. The map is a function-local static, so it is built on first use, even
// if a registration runs during static initialisation.
std::map<int, const DialogTemplate*>& Templates() {
  static std::map<int, const DialogTemplate*> templates;
  return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  Templates()[dialogTemplate.id] = &dialogTemplate;
}

void UnregisterDialogTemplate(const DialogTemplate& dialogTemplate) {
  auto it = Templates().find(dialogTemplate.id);
  // With two templates under one id, the later registration has replaced the earlier; withdrawing
  // the earlier must leave the later findable.
  if (it != Templates().end() && it->second == &dialogTemplate) {
    Templates().erase(it);
  }
}

const DialogTemplate* FindDialogTemplate(int id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : it->second;
}

CDialogTemplateRegistration::CDialogTemplateRegistration(const DialogTemplate& dialogTemplate)
    : m_Template(dialogTemplate) {
  RegisterDialogTemplate(m_Template);
}

CDialogTemplateRegistration::~CDialogTemplateRegistration() {
  UnregisterDialogTemplate(m_Template);
}

}  // namespace contour
