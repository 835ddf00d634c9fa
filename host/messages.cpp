// The host's message strings.
#include "host/messages.h"

#include <string>

namespace contour {

CString LoadHostString(unsigned id) {
  switch (id) {
    case IDS_BAD_PARAMETER:
      return CString("Invalid parameter %s.");
    default:
      return CString();
  }
}

CString FormatHostMessage(unsigned id, const char* argument) {
  std::string text = LoadHostString(id).Str();
  const auto at = text.find("%s");
  // An unknown id gives an empty text, so nothing is found and the result stays empty. A null
  // argument is inserted as nothing, which leaves "Invalid parameter .".
  if (at != std::string::npos) {
    text.replace(at, 2, argument ? argument : "");
  }
  return CString(std::move(text));
}

}  // namespace contour
