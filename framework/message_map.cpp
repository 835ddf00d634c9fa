// The search of a class's message map and its bases' for the handler of a command or message.
#include "framework/message_map.h"

#include "framework/window_styles.h"

// Finds the handler for a command or message in a chain of static tables, starting with the
// object's own map and moving on to its bases. OnCmdMsg and OnWndMsg call the handler found and
// report whether there was one, while HasCommandHandler only looks.
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The zero entry ends the list and the null base getter ends the chain.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  // The first match wins, so an entry in a derived class hides its base's.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nMessage != 0; ++entry) {
      if (entry->nMessage != message) {
        continue;
      }
      // Only commands compare code and id; other messages match by number alone, so OnWndMsg
      // passes zeros.
      if (message != WM_COMMAND || (entry->nCode == code && entry->nID == id)) {
        return entry;
      }
    }
  }
  return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, code, id);
  if (entry == nullptr || entry->pfn == nullptr) {
    return false;
  }
  (this->*(entry->pfn))();
  return true;
}

bool CCmdTarget::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const AFX_MSGMAP_ENTRY* entry = FindEntry(message, 0, 0);
  if (entry == nullptr || entry->pfnMessage == nullptr) {
    return false;
  }
  // result is written only when a handler runs.
  result = (this->*(entry->pfnMessage))(wParam, lParam);
  return true;
}

bool CCmdTarget::HasCommandHandler(UINT id, UINT code) const {
  return FindEntry(WM_COMMAND, code, id) != nullptr;
}
