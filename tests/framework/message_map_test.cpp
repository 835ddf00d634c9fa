// The message map search: the derived map first, then its bases, the framework's own last.
#include <gtest/gtest.h>

#include "framework/dialog.h"

namespace {

// A small class tree whose maps show the search order: derived first, then the base's.
class Base : public CDialog {
 public:
  Base() : CDialog(0, nullptr) {}
  std::string calls;
  void OnBaseOnly() { calls += "base-only "; }
  void OnShared() { calls += "base-shared "; }
  LRESULT OnPing(WPARAM w, LPARAM l) {
    calls += "ping ";
    return static_cast<LRESULT>(w) + l;
  }
  DECLARE_MESSAGE_MAP()
};

class Derived : public Base {
 public:
  void OnShared() { calls += "derived-shared "; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Base, CDialog)
ON_BN_CLICKED(10, OnBaseOnly)
ON_BN_CLICKED(11, OnShared)
ON_MESSAGE(WM_USER + 7, OnPing)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Derived, Base)
ON_BN_CLICKED(11, OnShared)
END_MESSAGE_MAP()

TEST(MessageMapTest, SearchesTheDerivedMapFirstThenTheBases) {
  Derived dialog;
  EXPECT_TRUE(dialog.OnCmdMsg(11, BN_CLICKED));
  EXPECT_TRUE(dialog.OnCmdMsg(10, BN_CLICKED));
  EXPECT_FALSE(dialog.OnCmdMsg(10, EN_KILLFOCUS)) << "the code is part of the match";
  EXPECT_FALSE(dialog.OnCmdMsg(12, BN_CLICKED));
  EXPECT_EQ(dialog.calls, "derived-shared base-only ");
  EXPECT_EQ(dialog.SendMessage(WM_USER + 7, 2, 3), 5);
  EXPECT_TRUE(dialog.HasCommandHandler(IDOK, BN_CLICKED)) << "the framework's own map comes last";
}

}  // namespace
