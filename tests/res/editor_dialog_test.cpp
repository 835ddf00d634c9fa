// The editor's dialog template: its frame, controls, groups and tab order.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/window_styles.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"

namespace {

// Every id the editor's code addresses, by its name in res/editor_controls.h, with the kind of
// control the code expects behind it.
struct NamedControl {
  int id;
  std::string_view className;
};
const NamedControl kNamedControls[] = {
    {IDC_TYPE_POSITION, "BUTTON"},
    {IDC_TYPE_SPEED, "BUTTON"},
    {IDC_TYPE_TORQUE, "BUTTON"},
    {IDC_TYPE_VOLTAGE, "BUTTON"},
    {IDC_TIME_EDIT, "EDIT"},
    {IDC_REFERENCE_EDIT, "EDIT"},
    {IDC_TIME_UNITS, "COMBOBOX"},
    {IDC_REFERENCE_UNITS, "COMBOBOX"},
    {IDC_PREVIOUS_POINT, "BUTTON"},
    {IDC_NEXT_POINT, "BUTTON"},
    {IDC_REMOVE_POINT, "BUTTON"},
    {IDC_UPDATE_POINT, "BUTTON"},
    {IDC_INSERT_POINT, "BUTTON"},
    {IDC_IMPORT_FROM_FILE, "BUTTON"},
    {IDC_RELATIVE_CAPTION, "STATIC"},
    {IDC_GRAPH, "STATIC"},
    {IDC_EXECUTE_IMMEDIATE, "BUTTON"},
    {IDC_EXECUTE_ON_EVENT, "BUTTON"},
    {IDC_CHANGE_EVENT, "BUTTON"},
    {IDC_EDIT_EVENT, "BUTTON"},
    {IDC_EVENT_DESCRIPTION, "EDIT"},
    {IDC_START_FROM_REFERENCES, "BUTTON"},
    {IDC_START_FROM_ACTUAL_VALUES, "BUTTON"},
    {IDOK, "BUTTON"},
    {IDCANCEL, "BUTTON"},
    {ID_HELP, "BUTTON"},
};

// Finds the control with an id; fails the test and returns null when there is none.
const contour::DialogItemTemplate* FindItem(int id) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  for (int i = 0; i < dialog.itemCount; ++i) {
    if (dialog.items[i].id == id) {
      return &dialog.items[i];
    }
  }
  ADD_FAILURE() << "no control with id " << id;
  return nullptr;
}

// The position of a control in the tab order (the template order), or -1 when it is missing.
int TabIndex(int id) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  for (int i = 0; i < dialog.itemCount; ++i) {
    if (dialog.items[i].id == id) {
      return i;
    }
  }
  return -1;
}

// Tells whether a control is a push button (the default one included).
bool IsPushButton(const contour::DialogItemTemplate& item) {
  const std::uint32_t type = item.style & BS_TYPEMASK;
  return std::string_view(item.className) == "BUTTON" &&
         (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Tells whether a control is a group box.
bool IsGroupBox(const contour::DialogItemTemplate& item) {
  return std::string_view(item.className) == "BUTTON" && (item.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Tells whether the rectangle of one control lies wholly inside that of another.
bool LiesInside(const contour::DialogItemTemplate& inner,
                const contour::DialogItemTemplate& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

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
  EXPECT_EQ(dialog.itemCount, 30);
}

// Every control is a visible child that starts enabled; the editor enables and hides them
// itself, so a template that disables or hides one would leave the user a dead control.
TEST(DialogTemplate, ControlsAreVisibleEnabledChildren) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    ASSERT_NE(item.className, nullptr) << "control " << i + 1;
    ASSERT_NE(item.caption, nullptr) << "control " << i + 1;
    EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE | WS_DISABLED), WS_CHILD | WS_VISIBLE)
        << "control " << i + 1 << " style " << std::hex << item.style;
  }
}

// Each id the editor's code names is in the template once, on the kind of control the code
// treats it as; a control without a name is a label or a frame, which the code never addresses.
TEST(DialogTemplate, EveryNamedIdIsOneControlOfItsKind) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  std::map<int, std::string_view> named;
  for (const NamedControl& control : kNamedControls) {
    EXPECT_TRUE(named.emplace(control.id, control.className).second)
        << "two names share id " << control.id;
  }
  std::set<int> seen;
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    const std::string_view className(item.className);
    if (item.id == -1) {
      EXPECT_TRUE(className == "STATIC" || IsGroupBox(item))
          << "control " << i + 1 << " has no id but is a " << className;
      continue;
    }
    EXPECT_TRUE(seen.insert(item.id).second) << "id " << item.id << " appears twice";
    const auto found = named.find(item.id);
    if (found == named.end()) {
      ADD_FAILURE() << "id " << item.id << " has no name in res/editor_controls.h";
      continue;
    }
    EXPECT_EQ(className, found->second) << "id " << item.id;
  }
  for (const NamedControl& control : kNamedControls) {
    EXPECT_EQ(seen.count(control.id), 1u) << "id " << control.id << " missing";
  }
}

// The controls' kinds and the styles the editor relies on: units are chosen from a list, never
// typed; the point fields scroll their text; the event description is shown, not edited; the
// graph placeholder keeps its sunken edge when the graph replaces it.
TEST(DialogTemplate, ControlsHaveTheStylesTheEditorReliesOn) {
  for (const int id : {IDC_TIME_UNITS, IDC_REFERENCE_UNITS}) {
    const contour::DialogItemTemplate* item = FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->style & CBS_DROPDOWNLIST, static_cast<std::uint32_t>(CBS_DROPDOWNLIST))
        << "id " << id;
    EXPECT_NE(item->style & WS_VSCROLL, 0u) << "id " << id;
  }
  for (const int id : {IDC_TIME_EDIT, IDC_REFERENCE_EDIT}) {
    const contour::DialogItemTemplate* item = FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->style & (WS_BORDER | ES_AUTOHSCROLL | ES_READONLY | ES_MULTILINE),
              static_cast<std::uint32_t>(WS_BORDER | ES_AUTOHSCROLL))
        << "id " << id;
  }
  const contour::DialogItemTemplate* description = FindItem(IDC_EVENT_DESCRIPTION);
  ASSERT_NE(description, nullptr);
  const std::uint32_t shown =
      WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN;
  EXPECT_EQ(description->style & shown, shown);
  const contour::DialogItemTemplate* graph = FindItem(IDC_GRAPH);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->style & (SS_CENTER | SS_CENTERIMAGE | WS_GROUP),
            static_cast<std::uint32_t>(SS_CENTER | SS_CENTERIMAGE | WS_GROUP));
  EXPECT_EQ(graph->exStyle, static_cast<std::uint32_t>(WS_EX_CLIENTEDGE));
  for (const int id : {IDC_RELATIVE_CAPTION}) {
    const contour::DialogItemTemplate* item = FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->style & WS_GROUP, static_cast<std::uint32_t>(WS_GROUP));
  }
}

// Tab stops on what the user types into or presses, and on nothing else: a label or a read-only
// description in the tab order swallows a Tab press, an editing control outside it cannot be
// reached from the keyboard.
TEST(DialogTemplate, TabStopsAreTheControlsAUserWorks) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    const std::string_view className(item.className);
    const bool worked = IsPushButton(item) || className == "COMBOBOX" ||
                        (className == "EDIT" && (item.style & ES_READONLY) == 0);
    EXPECT_EQ((item.style & WS_TABSTOP) != 0, worked)
        << "control " << i + 1 << " (id " << item.id << ")";
  }
}

// The tab order follows the work: the type first, then the point's time before its reference,
// the point buttons in the order they stand, the event's buttons after its mode, and OK, Cancel
// and Help last.
TEST(DialogTemplate, TabOrderFollowsTheWork) {
  const std::vector<int> order = {IDC_TYPE_POSITION,
                                  IDC_TIME_EDIT,
                                  IDC_REFERENCE_EDIT,
                                  IDC_PREVIOUS_POINT,
                                  IDC_NEXT_POINT,
                                  IDC_REMOVE_POINT,
                                  IDC_UPDATE_POINT,
                                  IDC_INSERT_POINT,
                                  IDC_EXECUTE_IMMEDIATE,
                                  IDC_CHANGE_EVENT,
                                  IDC_EDIT_EVENT,
                                  IDC_IMPORT_FROM_FILE,
                                  IDC_START_FROM_REFERENCES,
                                  IDOK,
                                  IDCANCEL,
                                  ID_HELP};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    const int before = TabIndex(order[i]);
    const int after = TabIndex(order[i + 1]);
    ASSERT_GE(before, 0) << "id " << order[i];
    ASSERT_GE(after, 0) << "id " << order[i + 1];
    EXPECT_LT(before, after) << "id " << order[i] << " should come before id " << order[i + 1];
  }
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  EXPECT_EQ(TabIndex(ID_HELP), dialog.itemCount - 1);
  EXPECT_EQ(TabIndex(IDCANCEL), dialog.itemCount - 2);
  EXPECT_EQ(TabIndex(IDOK), dialog.itemCount - 3);
}

// The texts the user reads, word for word, mnemonics included.
TEST(DialogTemplate, CaptionsReadAsTheEditorShowsThem) {
  const std::pair<int, std::string_view> captions[] = {
      {IDC_TYPE_POSITION, "&Position"},
      {IDC_TYPE_SPEED, "&Speed"},
      {IDC_TYPE_TORQUE, "&Torque"},
      {IDC_TYPE_VOLTAGE, "&Voltage"},
      {IDC_PREVIOUS_POINT, "&<<"},
      {IDC_NEXT_POINT, ">&>"},
      {IDC_REMOVE_POINT, "&Remove"},
      {IDC_UPDATE_POINT, "&Update"},
      {IDC_INSERT_POINT, "&Insert"},
      {IDC_RELATIVE_CAPTION, "Values relative to starting point of contouring"},
      {IDC_EXECUTE_IMMEDIATE, "&Immediate"},
      {IDC_EXECUTE_ON_EVENT, "&On event"},
      {IDC_CHANGE_EVENT, "Change Event"},
      {IDC_EDIT_EVENT, "Edit Event"},
      {IDC_IMPORT_FROM_FILE, "I&mport From File"},
      {IDC_START_FROM_REFERENCES,
       "Generate new trajectory starting from actual values of position and speed reference"},
      {IDC_START_FROM_ACTUAL_VALUES,
       "Generate new trajectory starting from actual values of load/motor position and speed"},
      {IDOK, "OK"},
      {IDCANCEL, "Cancel"},
      {ID_HELP, "Help"},
  };
  for (const auto& [id, caption] : captions) {
    const contour::DialogItemTemplate* item = FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string_view(item->caption), caption) << "id " << id;
  }
  // The fields, the combos and the description start empty; the editor fills them.
  for (const int id : {IDC_TIME_EDIT, IDC_REFERENCE_EDIT, IDC_TIME_UNITS, IDC_REFERENCE_UNITS,
                       IDC_EVENT_DESCRIPTION}) {
    const contour::DialogItemTemplate* item = FindItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string_view(item->caption), "") << "id " << id;
  }
}

// Each label stands on the row of the field it names, to the field's left.
TEST(DialogTemplate, LabelsStandBesideTheirFields) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  const std::pair<std::string_view, int> labels[] = {{"Time", IDC_TIME_EDIT},
                                                     {"Reference", IDC_REFERENCE_EDIT}};
  for (const auto& [text, fieldId] : labels) {
    const contour::DialogItemTemplate* label = nullptr;
    for (int i = 0; i < dialog.itemCount; ++i) {
      if (std::string_view(dialog.items[i].className) == "STATIC" &&
          std::string_view(dialog.items[i].caption) == text) {
        label = &dialog.items[i];
      }
    }
    ASSERT_NE(label, nullptr) << "no label " << text;
    EXPECT_EQ(label->id, -1) << text;
    const contour::DialogItemTemplate* field = FindItem(fieldId);
    ASSERT_NE(field, nullptr);
    EXPECT_LE(label->x + label->cx, field->x) << text;
    EXPECT_GE(label->y, field->y) << text;
    EXPECT_LE(label->y + label->cy, field->y + field->cy) << text;
  }
}

// The type radios and the execute controls sit inside their frames, the group box placed just
// before them, so the frame groups what belongs together.
TEST(DialogTemplate, FramesHoldTheirControls) {
  const contour::DialogTemplate& dialog = contour::ContouringDialogTemplate();
  const std::pair<std::string_view, std::vector<int>> frames[] = {
      {"", {IDC_TYPE_POSITION, IDC_TYPE_SPEED, IDC_TYPE_TORQUE, IDC_TYPE_VOLTAGE}},
      {"Execute",
       {IDC_EXECUTE_IMMEDIATE, IDC_EXECUTE_ON_EVENT, IDC_CHANGE_EVENT, IDC_EDIT_EVENT,
        IDC_EVENT_DESCRIPTION}},
  };
  for (const auto& [caption, ids] : frames) {
    const int first = TabIndex(ids.front());
    ASSERT_GT(first, 0) << "id " << ids.front();
    const contour::DialogItemTemplate& frame = dialog.items[first - 1];
    EXPECT_TRUE(IsGroupBox(frame)) << "control before id " << ids.front();
    EXPECT_EQ(std::string_view(frame.caption), caption);
    for (const int id : ids) {
      const contour::DialogItemTemplate* item = FindItem(id);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(LiesInside(*item, frame)) << "id " << id << " outside the frame";
    }
  }
  // OK, Cancel and Help stand on one row below everything else.
  const contour::DialogItemTemplate* ok = FindItem(IDOK);
  ASSERT_NE(ok, nullptr);
  for (int i = 0; i < dialog.itemCount; ++i) {
    const contour::DialogItemTemplate& item = dialog.items[i];
    if (item.id == IDOK || item.id == IDCANCEL || item.id == ID_HELP) {
      EXPECT_EQ(item.y, ok->y) << "id " << item.id;
    } else {
      EXPECT_LE(item.y + item.cy, ok->y) << "control " << i + 1 << " reaches the button row";
    }
  }
}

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
