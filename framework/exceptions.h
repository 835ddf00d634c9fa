// The framework's exceptions: a file that cannot be read, and memory that ran out.
#pragma once

#include "framework/cstring.h"
#include "framework/export.h"

// The base of the framework's exceptions; each can report itself to the user.
class FRAMEWORK_API CException {
 public:
  virtual ~CException();
  // Returns the text that the report shows.
  virtual CString GetErrorMessage() const = 0;
  // Shows the text in a message box with an OK button.
  void ReportError() const;
  // Ends the life of an exception caught by pointer.
  void Delete() { delete this; }
};

// A file could not be opened or read; the text names the file and the cause.
class FRAMEWORK_API CFileException : public CException {
 public:
  // What was being done when the error happened.
  enum Operation { opening, reading, tooLarge, notRegular };

  CFileException(Operation operation, CString fileName, long error);
  CString GetErrorMessage() const override;

  Operation m_nOperation;
  CString m_strFileName;
  // The system's error number; for tooLarge the limit in bytes.
  long m_lOsError;
};

// Memory ran out.
class FRAMEWORK_API CMemoryException : public CException {
 public:
  CString GetErrorMessage() const override;
};
