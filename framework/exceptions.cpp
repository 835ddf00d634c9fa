// The framework's exceptions and the texts that name what failed.
#include "framework/exceptions.h"

#include <cstring>
#include <string>
#include <utility>

#include "framework/ui_backend.h"
#include "framework/window_styles.h"

// Builds the sentences that tell the user which file operation failed, or that memory ran out.
// ReportError shows whatever text the thrown type's GetErrorMessage returns, so a new exception
// type supplies only its text.
CException::~CException() = default;

void CException::ReportError() const {
  AfxMessageBox(GetErrorMessage(), MB_OK);
}

CFileException::CFileException(Operation operation, CString fileName, long error)
    : m_nOperation(operation), m_strFileName(std::move(fileName)), m_lOsError(error) {}

CString CFileException::GetErrorMessage() const {
  if (m_nOperation == tooLarge) {
    // Here m_lOsError holds the size limit. The shift divides by 1048576 and drops the remainder:
    // 1572864 bytes reads as 1 MiB.
    return CString("The file \"" + m_strFileName.Str() + "\" is larger than the limit of " +
                   std::to_string(m_lOsError) + " bytes (" + std::to_string(m_lOsError >> 20) +
                   " MiB).");
  }
  if (m_nOperation == notRegular) {
    return CString("Cannot open the file \"" + m_strFileName.Str() + "\": not a regular file.");
  }
  // Only opening and reading get this far, so m_lOsError is an errno value.
  std::string text =
      m_nOperation == opening ? "Cannot open the file \"" : "Cannot read the file \"";
  text += m_strFileName.View();
  text += "\": ";
  text += std::strerror(static_cast<int>(m_lOsError));
  text += '.';
  return CString(std::move(text));
}

CString CMemoryException::GetErrorMessage() const {
  return CString("Out of memory.");
}
