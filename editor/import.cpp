// The editor's import of a point list from a text file.
#include <cstring>
#include <new>
#include <string>

#include "editor/editor_dlg.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/file_dialog.h"
#include "framework/number_scan.h"
#include "model/clamp_and_round.h"
#include "workbench/csv_reader.h"

namespace {

constexpr const char* kImportFilter =
    "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";

// The largest file the import reads: the point list of a larger one would not fit the editor's
// memory comfortably, and its count of points could pass the range of the list's indexes.
constexpr long kMaxImportBytes = long{256} << 20;

}  // namespace

namespace {

// Reads a time and a reference from the start of an import line, each clamped and rounded by
// its clamp; false when the line does not begin with two numbers or the time is negative.
bool ParseLine(const char* line, double& time, double& reference,
               const contour::ValueClamp& timeClamp, const contour::ValueClamp& referenceClamp) {
  const char* rest = contour::ScanNumber(line, time);
  if (rest == nullptr || contour::ScanNumber(rest, reference) == nullptr) {
    return false;
  }
  if (time < 0) {
    return false;
  }
  timeClamp.Apply(time);
  referenceClamp.Apply(reference);
  return true;
}

}  // namespace

BOOL CEditorDlg::ParseImportLine(const char* line, double& time, double& reference) {
  return ParseLine(line, time, reference, contour::ValueClamp(m_Data.m_Time),
                   contour::ValueClamp(m_Data.m_Reference))
             ? TRUE
             : FALSE;
}

// Clamps and rounds a point read from a CSV line by the rules prepared for the file, or by
// those of the lists.
void CEditorDlg::ClampLine(const ImportDialect& dialect, double& time, double& reference) {
  if (dialect.timeClamp != nullptr && dialect.referenceClamp != nullptr) {
    dialect.timeClamp->Apply(time);
    dialect.referenceClamp->Apply(reference);
    return;
  }
  ClampAndRound(m_Data.m_Time, time);
  ClampAndRound(m_Data.m_Reference, reference);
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
    ClampLine(dialect, time, reference);
    return TRUE;
  }
  // A decimal comma reads as a point; memchr finds the few there are in a long file.
  for (char* c = line.data();
       (c = static_cast<char*>(std::memchr(
            c, ',', static_cast<std::size_t>(line.data() + line.size() - c)))) != nullptr;) {
    *c = '.';
  }
  if (dialect.timeClamp == nullptr || dialect.referenceClamp == nullptr) {
    return ParseImportLine(line.c_str(), time, reference);
  }
  return ParseLine(line.c_str(), time, reference, *dialect.timeClamp, *dialect.referenceClamp)
             ? TRUE
             : FALSE;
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
    // Every line that gives a point takes at least four bytes ("0 0" and a line end, or the last
    // line without one), so this many points is room enough; the room is address space until the
    // points arrive, and spares the lists the copies of growing.
    const long long length = file.GetLength();
    const std::size_t mostPoints = length > 0 ? static_cast<std::size_t>(length) / 4 + 2 : 0;
    times.Values().reserve(mostPoints);
    references.Values().reserve(mostPoints);
    // The unit and the limits stay as they are while the file is read.
    const contour::ValueClamp timeClamp(times);
    const contour::ValueClamp referenceClamp(references);
    std::string line;
    long bytes = 0;
    ImportDialect dialect;
    dialect.timeClamp = &timeClamp;
    dialect.referenceClamp = &referenceClamp;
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
        // The new point goes at the end of both lists.
        times.Values().push_back(t);
        references.Values().push_back(r);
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
