// Message maps: the tables that route commands and messages to a class's handlers.
#pragma once

#include "framework/export.h"
#include "framework/win_types.h"

class CCmdTarget;

// A handler without arguments, for commands and notifications.
using AFX_PMSG = void (CCmdTarget::*)();
// A handler of a window message with its two arguments.
using AFX_PMSGW = LRESULT (CCmdTarget::*)(WPARAM, LPARAM);

// One entry of a message map: a command or notification from a control (message WM_COMMAND,
// the control's id and the code), or a window message (any other message).
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  AFX_PMSG pfn;
  AFX_PMSGW pfnMessage;
};

// A class's message map: its entries, ended by an entry with message 0, and its base's map,
// which is searched after it.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Declares a class's message map; the class's BEGIN_MESSAGE_MAP defines it.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = theClass;      \
    using TheBaseClass = baseClass;                   \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                        \
  { 0, 0, 0, nullptr, nullptr }                                                  \
  }                                                                              \
  ;                                                                              \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                   \
  }

#define ON_COMMAND(id, memberFxn)                                                               \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
   nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)                                                            \
  {WM_COMMAND, EN_KILLFOCUS, static_cast<UINT>(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
   nullptr},
#define ON_CBN_SELENDOK(id, memberFxn)                                                            \
  {WM_COMMAND, CBN_SELENDOK, static_cast<UINT>(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn), \
   nullptr},
#define ON_MESSAGE(message, memberFxn) \
  {message, 0, 0, nullptr, static_cast<AFX_PMSGW>(&ThisClass::memberFxn)},

// An object that receives commands and messages through its message map.
class FRAMEWORK_API CCmdTarget {
 public:
  virtual ~CCmdTarget();

  // Runs the handler of a command or notification from control id; false when none has one.
  bool OnCmdMsg(UINT id, UINT code);
  // Runs the handler of a window message; false when none has one.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Returns whether the map chain has an entry for that command or notification.
  bool HasCommandHandler(UINT id, UINT code) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

 private:
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;
};
