// The control ids of the contouring editor's dialog, by name, as its template lays them out.
#pragma once

// The contouring type: one radio a type, in the order of the types.
constexpr int IDC_TYPE_POSITION = 1004;
constexpr int IDC_TYPE_SPEED = 1005;
constexpr int IDC_TYPE_TORQUE = 1006;
constexpr int IDC_TYPE_VOLTAGE = 1007;

// The point being edited: its time and reference, each with the combo of its units.
constexpr int IDC_TIME_EDIT = 1009;
constexpr int IDC_REFERENCE_EDIT = 1010;
constexpr int IDC_TIME_UNITS = 1017;
constexpr int IDC_REFERENCE_UNITS = 1018;

// Moving between points, and changing the list of points.
constexpr int IDC_PREVIOUS_POINT = 1013;
constexpr int IDC_NEXT_POINT = 1014;
constexpr int IDC_REMOVE_POINT = 1000;
constexpr int IDC_UPDATE_POINT = 1001;
constexpr int IDC_INSERT_POINT = 1002;
constexpr int IDC_IMPORT_FROM_FILE = 1003;

// The caption shown when values are relative to the start, and the graph of the trajectory.
constexpr int IDC_RELATIVE_CAPTION = 1015;
constexpr int IDC_GRAPH = 1016;

// When the motion starts: at once or on an event, which the user changes and edits.
constexpr int IDC_EXECUTE_IMMEDIATE = 1011;
constexpr int IDC_EXECUTE_ON_EVENT = 1012;
constexpr int IDC_CHANGE_EVENT = 1503;
constexpr int IDC_EDIT_EVENT = 1504;
constexpr int IDC_EVENT_DESCRIPTION = 1505;

// Where a new trajectory starts: from the actual references, or from the actual load or motor
// position and speed.
constexpr int IDC_START_FROM_REFERENCES = 1019;
constexpr int IDC_START_FROM_ACTUAL_VALUES = 1020;

// The Help button, which every dialog carries with this id so the frame routes it to help.
constexpr int ID_HELP = 57671;
