#include <new>
#include <string>

#include "editor/editor_dlg.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/file_dialog.h"
#include "framework/number_scan.h"
#include "workbench/csv_reader.h"

namespace {

constexpr const char* kImportFilter =
    "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";

// The largest file the import reads: the point list of a larger one would not fit the editor's
// memory comfortably, and its count of points could pass the range of the list's indexes.
constexpr long kMaxImportBytes = long{256} << 20;

}  // namespace

BOOL CEditorDlg::ParseImportLine(const char* line, double& time, double& reference) {
  const char* rest = contour::ScanNumber(line, time);
  if (rest == nullptr || contour::ScanNumber(rest, reference) == nullptr) {
    return FALSE;
  }
  if (time < 0) {
    return FALSE;
  }
  ClampAndRound(m_Data.m_Time, time);
  ClampAndRound(m_Data.m_Reference, reference);
  return TRUE;
}

BOOL CEditorDlg::ReadImportLine(std::string& line, ImportDialect& dialect, double& time,
                                double& reference) {
  // The first line of numbers decides how the file is read: a file of comma- or
  // semicolon-separated fields is read as CSV, so that a comma is never taken for a decimal
  // mark there; any other file keeps the rule for whitespace-separated text.
  std::string_view content(line);
  while (!content.empty() && (content.back() == '\n' || content.back() == '\r')) {
    content.remove_suffix(1);
  }
  if (!dialect.decided) {
    std::string_view first = content;
    if (first.substr(0, 3) == "\xEF\xBB\xBF") {
      first.remove_prefix(3);
    }
    contour::workbench::CsvDialect found;
    if (contour::workbench::DetectDialect(first, 2, found)) {
      dialect.decided = true;
      dialect.csv = found.delimiter == contour::workbench::Delimiter::kComma ||
                    found.delimiter == contour::workbench::Delimiter::kSemicolon;
      dialect.dialect = found;
      content = first;
    }
  }
  if (dialect.csv) {
    if (contour::workbench::ReadCsvLine(content, dialect.dialect, 0, 1, time, reference, nullptr) !=
            contour::workbench::CsvLine::kPoint ||
        time < 0) {
      return FALSE;
    }
    ClampAndRound(m_Data.m_Time, time);
    ClampAndRound(m_Data.m_Reference, reference);
    return TRUE;
  }
  for (char& c : line) {
    if (c == ',') {
      c = '.';
    }
  }
  return ParseImportLine(line.c_str(), time, reference);
}

void CEditorDlg::OnImportFromFile() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kImportFilter,
                     this);
  if (dialog.DoModal() != IDOK) {
    return;
  }
  CQX_ArrayParameter& times = m_Data.m_Time;
  CQX_ArrayParameter& references = m_Data.m_Reference;
  bool emptied = false;
  int count = 0;
  CFile file;
  auto ensurePoint = [&]() {
    if (emptied && count == 0) {
      times.InsertValueAt(0, 0);
      references.InsertValueAt(0, 0);
    }
  };
  try {
    file.Open(dialog.GetPathName().GetString(), CFile::modeRead | CFile::shareDenyWrite);
    // A file whose size is known to be over the limit is refused before the list is touched.
    if (file.GetLength() > kMaxImportBytes) {
      throw new CFileException(CFileException::tooLarge, dialog.GetPathName(), kMaxImportBytes);
    }
    times.SetValuesCount(0);
    references.SetValuesCount(0);
    emptied = true;
    std::string line;
    long bytes = 0;
    ImportDialect dialect;
    for (;;) {
      line.clear();
      // A line is read no further than one byte past the limit, so that a file without line
      // feeds, or one that grows while it is read, is held to the limit in memory as well.
      if (!file.ReadLine(line, static_cast<std::size_t>(kMaxImportBytes - bytes) + 1)) {
        break;
      }
      bytes += static_cast<long>(line.size());
      if (bytes > kMaxImportBytes) {
        throw new CFileException(CFileException::tooLarge, dialog.GetPathName(), kMaxImportBytes);
      }
      double t = 0;
      double r = 0;
      if (!ReadImportLine(line, dialect, t, r)) {
        continue;
      }
      if (count == 0) {
        times.InsertValueAt(0, 0);
        count = 1;
        if (t == 0) {
          references.InsertValueAt(0, contour::IsFirstReferenceFree(m_Data.m_nType) ? r : 0);
          continue;
        }
        references.InsertValueAt(0, 0);
      }
      if (t > times.GetValue(count - 1)) {
        times.InsertValueAt(count, t);
        references.InsertValueAt(count, r);
        ++count;
      }
    }
    ensurePoint();
    file.Close();
  } catch (CException* error) {
    file.Close();
    error->ReportError();
    error->Delete();
    ensurePoint();
  } catch (const std::bad_alloc&) {
    file.Close();
    // The two arrays grow one after the other; a failure between them leaves one longer. Their
    // spare room goes back, so that the report and the refresh after it have memory to use.
    if (times.GetValuesCount() != references.GetValuesCount()) {
      times.SetValuesCount(count);
      references.SetValuesCount(count);
    }
    times.Values().shrink_to_fit();
    references.Values().shrink_to_fit();
    CMemoryException().ReportError();
    ensurePoint();
  }
  m_nCurPoint = 0;
  FitGraph();
}
