// The editor's dialog template: its frame, controls, groups and tab order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/window_styles.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"

namespace {

// One expected control: the styles are the ones beyond WS_CHILD | WS_VISIBLE, which every
// control has.
struct ExpectedItem {
  int id;
  std::string_view className;
  std::string_view caption;
  int x, y, cx, cy;
  std::uint32_t extraStyle;
  std::uint32_t exStyle;
};

constexpr std::uint32_t kRadio = BS_AUTORADIOBUTTON;
constexpr std::uint32_t kPush = BS_PUSHBUTTON | WS_TABSTOP;

// The controls in the order the editor's dialog must create them.
const ExpectedItem kExpected[] = {
    {-1, "BUTTON", "", 21, 3, 170, 24, BS_GROUPBOX, 0},
    {IDC_TYPE_POSITION, "BUTTON", "&Position", 25, 13, 41, 10, kRadio | WS_GROUP, 0},
    {IDC_TYPE_SPEED, "BUTTON", "&Speed", 65, 13, 37, 10, kRadio, 0},
    {IDC_TYPE_TORQUE, "BUTTON", "&Torque", 101, 13, 39, 10, kRadio, 0},
    {IDC_TYPE_VOLTAGE, "BUTTON", "&Voltage", 139, 13, 40, 10, kRadio, 0},
    {-1, "STATIC", "Time", 43, 32, 16, 8, SS_LEFT | WS_GROUP, 0},
    {IDC_TIME_UNITS, "COMBOBOX", "", 127, 31, 55, 66, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
     0},
    {-1, "STATIC", "Reference", 25, 46, 34, 8, SS_LEFT | WS_GROUP, 0},
    {IDC_REFERENCE_UNITS, "COMBOBOX", "", 127, 47, 55, 66,
     CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {IDC_TIME_EDIT, "EDIT", "", 62, 29, 60, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {IDC_REFERENCE_EDIT, "EDIT", "", 62, 46, 60, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {IDC_PREVIOUS_POINT, "BUTTON", "&<<", 62, 64, 50, 14, kPush, 0},
    {IDC_NEXT_POINT, "BUTTON", ">&>", 117, 64, 50, 14, kPush, 0},
    {IDC_REMOVE_POINT, "BUTTON", "&Remove", 37, 81, 50, 14, kPush, 0},
    {IDC_UPDATE_POINT, "BUTTON", "&Update", 93, 81, 50, 14, kPush, 0},
    {IDC_INSERT_POINT, "BUTTON", "&Insert", 149, 81, 50, 14, kPush, 0},
    {IDC_RELATIVE_CAPTION, "STATIC", "Values relative to starting point of contouring", 43, 96, 140,
     8, SS_LEFT | WS_GROUP, 0},
    {IDC_GRAPH, "STATIC", "Static", 7, 108, 238, 129, SS_CENTER | SS_CENTERIMAGE | WS_GROUP,
     WS_EX_CLIENTEDGE},
    {-1, "BUTTON", "Execute", 207, 3, 109, 104, BS_GROUPBOX, 0},
    {IDC_EXECUTE_IMMEDIATE, "BUTTON", "&Immediate", 211, 14, 46, 10, kRadio | WS_GROUP, 0},
    {IDC_EXECUTE_ON_EVENT, "BUTTON", "&On event", 211, 32, 45, 10, kRadio, 0},
    {IDC_CHANGE_EVENT, "BUTTON", "Change Event", 257, 24, 54, 12, kPush, 0},
    {IDC_EDIT_EVENT, "BUTTON", "Edit Event", 257, 38, 54, 12, kPush, 0},
    {IDC_EVENT_DESCRIPTION, "EDIT", "", 211, 55, 101, 50,
     WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN, 0},
    {IDC_IMPORT_FROM_FILE, "BUTTON", "I&mport From File", 251, 165, 66, 14, kPush, 0},
    {IDC_START_FROM_REFERENCES, "BUTTON",
     "Generate new trajectory starting from actual values of position and speed reference", 16, 240,
     290, 10, kRadio | WS_GROUP, 0},
    {IDC_START_FROM_ACTUAL_VALUES, "BUTTON",
     "Generate new trajectory starting from actual values of load/motor position and speed", 16,
     254, 290, 10, kRadio, 0},
    {1, "BUTTON", "OK", 78, 270, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {2, "BUTTON", "Cancel", 144, 270, 50, 14, kPush, 0},
    {57671, "BUTTON", "Help", 210, 270, 50, 14, kPush, 0},
};
constexpr int kExpectedCount = static_cast<int>(std::size(kExpected));

// Tells whether a control is a radio button.
bool IsRadio(const contour::DialogItemTemplate& item) {
  return std::string_view(item.className) == "BUTTON" &&
         (item.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

TEST(DialogTemplate, FrameAndFont) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  EXPECT_EQ(dialog.id, IDD_CONTOURING);
  EXPECT_EQ(IDD_CONTOURING, 214);
  EXPECT_STREQ(dialog.caption, "Motion - Contouring");
  EXPECT_EQ(dialog.cx, 324);
  EXPECT_EQ(dialog.cy, 290);
  // Not WS_VISIBLE: the dialog appears only once the editor has filled it in.
  EXPECT_EQ(dialog.style,
            WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CONTEXTHELP);
  EXPECT_STREQ(dialog.fontName, "MS Sans Serif");
  EXPECT_EQ(dialog.fontPoints, 8);
  ASSERT_NE(dialog.items, nullptr);
  EXPECT_EQ(dialog.itemCount, kExpectedCount);
}

// Checks one control against its row; the row number is the position in the tab order.
class DialogItemTest : public ::testing::TestWithParam<int> {};

TEST_P(DialogItemTest, MatchesItsRow) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  const int index = GetParam();
  ASSERT_LT(index, dialog.itemCount);
  const contour::DialogItemTemplate& item = dialog.items[index];
  const ExpectedItem& want = kExpected[index];
  EXPECT_EQ(item.id, want.id);
  ASSERT_NE(item.className, nullptr);
  EXPECT_EQ(std::string_view(item.className), want.className);
  ASSERT_NE(item.caption, nullptr);
  EXPECT_EQ(std::string_view(item.caption), want.caption);
  EXPECT_EQ(item.x, want.x);
  EXPECT_EQ(item.y, want.y);
  EXPECT_EQ(item.cx, want.cx);
  EXPECT_EQ(item.cy, want.cy);
  // Exact equality also rules out WS_DISABLED and any stray flag.
  EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | want.extraStyle) << std::hex << item.style;
  EXPECT_EQ(item.exStyle, want.exStyle);
}

INSTANTIATE_TEST_SUITE_P(AllControls, DialogItemTest, ::testing::Range(0, kExpectedCount),
                         [](const ::testing::TestParamInfo<int>& testInfo) {
                           const ExpectedItem& row = kExpected[testInfo.param];
                           std::string name = "Row" + std::to_string(testInfo.param + 1) + "_";
                           name += row.id < 0 ? "Unnamed" : "Id" + std::to_string(row.id);
                           return name;
                         });

// Windows groups controls from one WS_GROUP control up to the next; arrow keys move the check
// only inside a group, so each set of radio buttons must be a group of its own.
TEST(DialogTemplate, RadioButtonsFormThreeGroupsOutsideTheTabOrder) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  std::map<int, std::vector<int>> radiosByGroup;
  int group = 0;
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    if ((item.style & WS_GROUP) != 0) {
      ++group;
    }
    if (!IsRadio(item)) {
      continue;
    }
    // Tab reaches a group through its checked radio button, never through each one.
    EXPECT_EQ(item.style & WS_TABSTOP, 0u) << "radio button " << item.id;
    const bool opensGroup = radiosByGroup.find(group) == radiosByGroup.end();
    EXPECT_EQ((item.style & WS_GROUP) != 0, opensGroup) << "radio button " << item.id;
    radiosByGroup[group].push_back(item.id);
  }
  std::vector<std::vector<int>> groups;
  for (const auto& entry : radiosByGroup) {
    groups.push_back(entry.second);
  }
  const std::vector<std::vector<int>> expected = {
      {IDC_TYPE_POSITION, IDC_TYPE_SPEED, IDC_TYPE_TORQUE, IDC_TYPE_VOLTAGE},
      {IDC_EXECUTE_IMMEDIATE, IDC_EXECUTE_ON_EVENT},
      {IDC_START_FROM_REFERENCES, IDC_START_FROM_ACTUAL_VALUES}};
  EXPECT_EQ(groups, expected);
}

// The editor addresses controls by id, so an id may appear once only, and OK must be the
// button Enter presses.
TEST(DialogTemplate, IdsAreUniqueAndOkIsTheDefaultButton) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  std::set<int> seen;
  int defaultButtons = 0;
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    if (item.id != -1) {
      EXPECT_TRUE(seen.insert(item.id).second) << "id " << item.id << " appears twice";
    }
    if (std::string_view(item.className) == "BUTTON" &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      ++defaultButtons;
      EXPECT_EQ(item.id, IDOK);
    }
  }
  EXPECT_EQ(defaultButtons, 1);
}

// A control reaching past the dialog's edge would be cut off.
TEST(DialogTemplate, ControlsLieInsideTheDialog) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    EXPECT_GE(item.x, 0) << "control " << i + 1;
    EXPECT_GE(item.y, 0) << "control " << i + 1;
    EXPECT_LE(item.x + item.cx, dialog.cx) << "control " << i + 1;
    EXPECT_LE(item.y + item.cy, dialog.cy) << "control " << i + 1;
  }
}

}  // namespace
