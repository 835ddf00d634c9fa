// Motion events: what a motion executed on an event waits for.
#pragma once

#include <cstdint>

#include "framework/cstring.h"
#include "host/export.h"

class CQX_Setup;
class CQX_Motion;

// The kinds of motion event that a motion can wait for.
enum EventKind {
  // After a delay of a number of time units.
  EVENT_AFTER_DELAY = 0,
  // When a digital input goes low or high.
  EVENT_INPUT = 1,
  // When the motor position passes a value, rising above or falling below it.
  EVENT_POSITION = 2,
  // When the motion before this one is complete. Offered only while bit 0 of the flags is set.
  EVENT_MOTION_COMPLETE = 3,
};

// Bit 0 of the event's flags: the event may wait for the end of the drive's previous motion,
// which a motion controller setup does not have.
constexpr std::uint16_t EVENT_FLAG_MOTION_COMPLETE = 0x0001;

// A motion event: what a motion that executes on an event waits for, with its parameter
// entries, its description and its drive code.
namespace contour {
class ParameterLines;
}  // namespace contour

class HOST_API CMotionEvent {
 public:
  // Builds the default event for the setup and motion: after a delay of 1000 time units.
  CMotionEvent(CQX_Setup& setup, CQX_Motion& motion);
  virtual ~CMotionEvent();

  // Reads the event's entries ("EventType" and the kind's own). Returns 1 on success; on
  // failure 0, with its messages, each ending in CR LF, replacing what message held.
  virtual int ReadParameters(const CString& text, CString& message);
  // Reads the event's entries as ReadParameters does, from the kept lines of the text, so that a
  // record that keeps the lines of its text does not walk the point lines again for them.
  int ReadParameters(contour::ParameterLines& lines, CString& message);
  // Appends the event's entries, each key starting with "Event".
  virtual void WriteParameters(CString& text);

  // Returns nonzero when the event has settings that Edit can change.
  int IsEditable() const;
  // Lets the user change the event's settings; nonzero when they changed. This and ChangeType
  // run the event's dialogs and live with them, in host/motion_event_dialogs.cpp.
  int Edit();
  // Lets the user choose another kind of event; nonzero when it changed.
  int ChangeType(int flags);
  // Returns the event's description: one line, never a line break.
  CString GetDescription(int flags) const;
  // Returns the event's drive code: its lines, each starting with two spaces and ending in CR LF.
  CString GenerateMLCode() const;

  // Flags word; see EVENT_FLAG_MOTION_COMPLETE.
  std::uint16_t m_wFlags = EVENT_FLAG_MOTION_COMPLETE;

  int m_nKind = EVENT_AFTER_DELAY;
  // Delay in time units, for EVENT_AFTER_DELAY.
  int m_nDelay = 1000;
  // Input number (0 to 15) and level (0 low, 1 high), for EVENT_INPUT.
  int m_nInput = 0;
  int m_nLevel = 1;
  // Position in position units and direction (0 rising above, 1 falling below), for
  // EVENT_POSITION.
  int m_nPosition = 0;
  int m_nDirection = 0;
};
