// One motion of a drive setup's motion list, as the host keeps it.
#include "host/motion.h"

void CQX_Motion::AddToElemParameters(CString& text, const CString& key, const CString& unit,
                                     const char* data) {
  std::string& out = text.Str();
  out += key.View();
  out += '[';
  out += unit.View();
  out += "]=";
  out += data;
  out += "\r\n";
}
