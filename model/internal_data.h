// The contouring record: its type, points, start point, execute mode and event.
#pragma once

#include <cstdint>

#include "framework/cstring.h"
#include "host/array_parameter.h"
#include "host/edit_motion_internal_data.h"
#include "host/motion_event.h"
#include "model/contouring_type.h"

// The contouring record: one contouring motion in memory, built for one setup and one motion.
class CInternalData : public CQX_EditMotionInternalData {
 public:
  CInternalData(CQX_Setup& setup, CQX_Motion& motion);
  ~CInternalData() override;
  CInternalData(const CInternalData&) = delete;
  CInternalData& operator=(const CInternalData&) = delete;

  // Fills the record from parameter text, collecting every message into errors; returns 1 when
  // errors is empty at the end.
  int ReadParameters(const CString& text, CString& errors) override;
  // Appends the record's entries to text.
  void WriteParameters(CString& text) override;
  // Returns the default parameter text for the record's setup; changes nothing in the record.
  CString BuildDefaultParameters();
  // Rebinds both arrays and makes the point list the single point (0, 0).
  void ResetPoints();

  // Checks the point list against the segment limits. Returns an empty text when it passes;
  // otherwise the message, with the index of the point at fault in index.
  CString CheckPoints(int& index) const;
  // Returns the drive code of a checked record.
  CString GenerateCode() const;
  // Checks the point list and writes its drive code in one pass over the points. Returns what
  // CheckPoints returns, with the same index; when the list passes, code is what GenerateCode
  // returns, and otherwise code is empty.
  CString CheckAndGenerateCode(int& index, CString& code) const;

  int m_nType;
  int m_nStartPoint;
  CQX_ArrayParameter m_Time;
  CQX_ArrayParameter m_Reference;
  int m_nExecute;
  CMotionEvent m_Event;
};
