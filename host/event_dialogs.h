#pragma once

class CMotionEvent;

// Lets the user choose another kind of event; returns nonzero when the kind changed.
int RunEventTypeDialog(CMotionEvent& event);
// Lets the user change the event's settings; returns nonzero when they changed.
int RunEventEditDialog(CMotionEvent& event);
