// The invariants that the fuzz targets check, and how a target stops on a broken one.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/editor_dlg.h"

// Stops the run with a message when a condition that must always hold does not.
#define FUZZ_REQUIRE(condition)                                                          \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// The editor's invariants between operations: equal array lengths, at least one point, point 0
// at time 0, the current point within the list.
inline void RequireEditorInvariants(const CEditorDlg& dialog) {
  const int count = dialog.m_Data.m_Time.GetValuesCount();
  FUZZ_REQUIRE(count >= 1);
  FUZZ_REQUIRE(dialog.m_Data.m_Reference.GetValuesCount() == count);
  FUZZ_REQUIRE(dialog.m_Data.m_Time.GetValue(0) == 0.0);
  FUZZ_REQUIRE(dialog.m_nCurPoint >= 0 && dialog.m_nCurPoint < count);
}

// A message shows no control byte raw and quotes only a short excerpt of the input.
inline void RequireShownText(const std::string& text) {
  FUZZ_REQUIRE(!text.empty() && text.size() < 400);
  for (const char c : text) {
    FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
}

// Each line of a message of several lines (ended by CR LF or LF) is a shown text.
inline void RequireShownLines(std::string_view text) {
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) {
      RequireShownText(std::string(line));
    }
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}
