// The record base of motions, with the reading and writing of parameter text.
#pragma once

#include "framework/cstring.h"
#include "host/array_parameter.h"
#include "host/export.h"
#include "host/parameter_text.h"

class CQX_Setup;
class CQX_Motion;

// The base of a motion kind's record: it keeps the setup and the motion and offers the
// operations that read and write the host's parameter text.
class HOST_API CQX_EditMotionInternalData {
 public:
  CQX_EditMotionInternalData(CQX_Setup& setup, CQX_Motion& motion);
  virtual ~CQX_EditMotionInternalData();

  // Fills the record from parameter text; returns 1 when errors is empty at the end.
  virtual int ReadParameters(const CString& text, CString& errors) = 0;
  // Appends the record's entries to parameter text.
  virtual void WriteParameters(CString& text) = 0;

  // Returns the key of a variable's data entry: the variable's name.
  static CString GetDataParamName(const char* variable, const char* unused1, const char* unused2);

  CQX_Setup* m_pSetup;
  CQX_Motion* m_pMotion;

 protected:
  // Keeps the lines of one parameter text while a record's entries are read from it, so that
  // reading them all walks the text once. While it lives, the reading operations below take the
  // lines of that text from it; for any other text they find the lines anew.
  class TextReading {
   public:
    // Keeps the lines of text for record's reading operations; text must not change meanwhile.
    TextReading(CQX_EditMotionInternalData& record, const CString& text);
    ~TextReading();
    TextReading(const TextReading&) = delete;
    TextReading& operator=(const TextReading&) = delete;

   private:
    CQX_EditMotionInternalData& m_Record;
    contour::ParameterLines m_Lines;
    contour::ParameterLines* m_pOuter;
  };

  // Returns the kept lines of text while a TextReading of it lives, else fresh.
  contour::ParameterLines& LinesOf(const CString& text, contour::ParameterLines& fresh);

  // Reads the radio entry key into value when it lies from minimum to maximum; returns a
  // message, ending in CR LF, for a missing entry, a value that is not a whole number or one
  // out of range, and leaves value alone then.
  CString ReadRadioParam(const CString& text, const char* key, int& value, int minimum,
                         int maximum);
  // Like ReadRadioParam, but silent: a missing or bad entry leaves value as it was.
  void ReadOptionalRadioParam(const CString& text, const char* key, int& value, int minimum,
                              int maximum);
  // Reads the data entry of a variable into array: binds it to the variable, selects the
  // entry's unit and loads the values. Returns a message, ending in CR LF, for a missing entry,
  // a missing or unknown unit, a value that is not a number, not finite or outside the
  // variable's limits.
  CString ReadArrayDataParam(const CString& text, const char* variable, const char* unused1,
                             const char* unused2, CQX_ArrayParameter& array);
  // Appends "key=value".
  void WriteRadioParam(CString& text, const char* key, int value);
  // Appends the array's data entry: "NAME[UNIT]=v0 v1 ...".
  void WriteArrayDataParam(CString& text, const CQX_ArrayParameter& array);
  // Binds the array to the variable (or to a stand-in with the unit "IU" only).
  void InitializeArrayDataParam(CQX_ArrayParameter& array, const char* variable,
                                const char* unused1, const char* unused2);
  // Returns the name of the variable's default unit.
  CString GetDefaultUnit(const char* variable, const char* unused1, const char* unused2);

 private:
  // The lines of the text being read, while a TextReading lives.
  contour::ParameterLines* m_pReading = nullptr;
};
