// The editor's import of a point list from a text file.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "editor/editor_dlg.h"
#include "framework/csv_reader.h"
#include "framework/exceptions.h"
#include "framework/file.h"
#include "framework/file_dialog.h"
#include "framework/number_scan.h"
#include "model/clamp_and_round.h"

namespace {

constexpr const char* kImportFilter =
    "Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";

// The largest file the import reads: the point list of a larger one would not fit the editor's
// memory comfortably, and its count of points could pass the range of the list's indexes.
constexpr long kMaxImportBytes = long{256} << 20;

// The bytes the import asks the file for at a time: as many as CFile::ReadLine asks for, so that
// the file sees the same reads, and a failure the same lines taken before it.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;
// The room after the bytes read: a NUL that ends them, and the two words of eight bytes that the
// plain-number reading loads at a number without knowing yet where its digits end.
constexpr std::size_t kChunkPadding = 32;

// Turns the eight characters of word (the first in its lowest byte) into their digit values and
// returns how many of them from the first on are digits: 8 when all are.
[[gnu::always_inline]] inline unsigned LeadingDigits(std::uint64_t& word) {
  word ^= 0x3030303030303030u;
  // A byte is a digit when it is now 0 to 9: adding 0x76 to its low seven bits sets its top bit
  // from 10 on, without a carry into the next byte, and a byte with the top bit set was none.
  const std::uint64_t others =
      (word | ((word & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u)) & 0x8080808080808080u;
  return others == 0 ? 8 : static_cast<unsigned>(std::countr_zero(others)) / 8;
}

// Returns the number that the first count (1 to 8) digit values of digits make, the first in the
// lowest byte: the digits are moved to the top of the word, behind zeros, and joined in pairs,
// fours and eights.
[[gnu::always_inline]] inline std::uint64_t DigitsValue(std::uint64_t digits, unsigned count) {
  digits <<= 8 * (8 - count);
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
  return (digits * 10000 + (digits >> 32)) & 0xFFFFFFFFu;
}

// Returns whether a byte is a digit.
[[gnu::always_inline]] inline bool IsDigitByte(char c) {
  return c >= '0' && c <= '9';
}

// Reads a plain whole number of 1 to 15 digits at text, which ScanNumber takes as it is (a double
// holds it exactly), and moves text past it; false for no digit or more than 15, which are left
// to ScanNumber. Loads 16 bytes from text on, so the text must be followed by a byte that is no
// digit and room for the loads.
[[gnu::always_inline]] inline bool ReadPlainWhole(const char*& text, std::uint64_t& value) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  const unsigned count = LeadingDigits(word);
  if (count == 0) {
    return false;
  }
  if (count < 8) {
    value = DigitsValue(word, count);
    text += count;
    return true;
  }
  std::uint64_t low = 0;
  std::memcpy(&low, text + 8, sizeof low);
  const unsigned more = LeadingDigits(low);
  if (more == 8) {
    return false;
  }
  static constexpr std::uint64_t kPowers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  value = DigitsValue(word, 8);
  if (more > 0) {
    value = value * kPowers[more] + DigitsValue(low, more);
  }
  text += 8 + more;
  return true;
}

// Reads a plain decimal of 1 to 15 digits in all at text, whole digits and optionally a point
// and more digits, and moves text past it; false for anything else, which is left to ScanNumber.
// The value is the nearest double, as ScanNumber reads the decimal (ToPlainDecimal). Loads as
// ReadPlainWhole does.
[[gnu::always_inline]] inline bool ReadPlainNumber(const char*& text, bool negative,
                                                   double& value) {
  const char* p = text;
  std::uint64_t whole = 0;
  if (!ReadPlainWhole(p, whole)) {
    return false;
  }
  if (*p != '.') {
    const auto magnitude = static_cast<double>(whole);
    value = negative ? -magnitude : magnitude;
    text = p;
    return true;
  }
  const auto wholeDigits = static_cast<int>(p - text);
  const char* fraction = ++p;
  std::uint64_t decimals = 0;
  if (!ReadPlainWhole(p, decimals)) {
    // "12." reads as 12; more than 15 digits after the point go the general way.
    if (IsDigitByte(*p)) {
      return false;
    }
    value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    text = p;
    return true;
  }
  const auto decimalDigits = static_cast<int>(p - fraction);
  if (wholeDigits + decimalDigits > contour::kMostPlainDigits) {
    return false;
  }
  static constexpr std::uint64_t kPowers[16] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000};
  value =
      contour::ToPlainDecimal(whole * kPowers[decimalDigits] + decimals, decimalDigits, negative);
  text = p;
  return true;
}

// Reads the line at line if it has the shape of nearly every line of a long file: a time that
// is a plain decimal, spaces or tabs, a reference that is a plain decimal with an optional sign,
// and LF or CR LF. Such a line holds no comma or exponent, so ParseLine would read the same two
// numbers from it; here they are read where the line lies, without copying it or looking for
// its end first. The line must be followed somewhere by a NUL, then 16 bytes of room. Returns
// the line's length with its line feed, or 0 when it has another shape and is left to
// ReadImportLine.
std::size_t ReadPlainLine(const char* line, double& time, double& reference) {
  if constexpr (std::endian::native != std::endian::little) {
    return 0;
  }
  const char* p = line;
  if (!ReadPlainNumber(p, false, time) || (*p != ' ' && *p != '\t')) {
    return 0;
  }
  do {
    ++p;
  } while (*p == ' ' || *p == '\t');
  const bool negative = *p == '-';
  if (negative || *p == '+') {
    ++p;
  }
  if (!ReadPlainNumber(p, negative, reference)) {
    return 0;
  }
  if (*p == '\r') {
    ++p;
  }
  if (*p != '\n') {
    return 0;
  }
  return static_cast<std::size_t>(p - line) + 1;
}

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
  // Where a line is looked at for the dialect, a byte-order mark before it is no part of it.
  std::size_t mark = 0;
  if (!dialect.decided) {
    std::string_view first = content;
    if (first.substr(0, 3) == "\xEF\xBB\xBF") {
      first.remove_prefix(3);
      mark = 3;
    }
    contour::CsvDialect found;
    if (contour::DetectDialect(first, 2, found)) {
      dialect.decided = true;
      dialect.csv = found.delimiter == contour::Delimiter::kComma ||
                    found.delimiter == contour::Delimiter::kSemicolon;
      dialect.dialect = found;
    }
    content = first;
  }
  if (dialect.csv) {
    if (contour::ReadCsvLine(content, dialect.dialect, 0, 1, time, reference, nullptr) !=
            contour::CsvLine::kPoint ||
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
    return ParseImportLine(line.c_str() + mark, time, reference);
  }
  return ParseLine(line.c_str() + mark, time, reference, *dialect.timeClamp,
                   *dialect.referenceClamp)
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
    // The file is read in chunks into one buffer, and a line that lies whole in it is read where
    // it lies; only a line that the plain-line reading does not take is copied, and one that runs
    // past the chunk is collected across reads as CFile::ReadLine collects it. The buffer is
    // taken before the list is emptied, so that a lack of memory for it leaves the list as it was.
    const std::unique_ptr<char[]> chunk(new char[kChunkBytes + kChunkPadding]());
    char* const data = chunk.get();
    times.SetValuesCount(0);
    references.SetValuesCount(0);
    emptied = true;
    // Every line that gives a point takes at least four bytes ("0 0" and a line end, or the last
    // line without one), so this many points is room enough; the room is address space until the
    // points arrive, and spares the lists the copies of growing.
    const long long length = file.GetLength();
    const std::size_t mostPoints = length > 0 ? static_cast<std::size_t>(length) / 4 + 2 : 0;
    std::vector<double>& timeValues = times.Values();
    std::vector<double>& referenceValues = references.Values();
    timeValues.reserve(mostPoints);
    referenceValues.reserve(mostPoints);
    // The unit and the limits stay as they are while the file is read.
    const contour::ValueClamp timeClamp(times);
    const contour::ValueClamp referenceClamp(references);
    ImportDialect dialect;
    dialect.timeClamp = &timeClamp;
    dialect.referenceClamp = &referenceClamp;
    // The time of the last point taken, which the next one must pass.
    double lastTime = 0;
    auto takePoint = [&](double t, double r) {
      if (count == 0) {
        times.InsertValueAt(0, 0);
        count = 1;
        if (t == 0) {
          references.InsertValueAt(0, contour::IsFirstReferenceFree(m_Data.m_nType) ? r : 0);
          return;
        }
        references.InsertValueAt(0, 0);
      }
      if (t > lastTime) {
        // The new point goes at the end of both lists.
        timeValues.push_back(t);
        referenceValues.push_back(r);
        ++count;
        lastTime = t;
      }
    };
    std::size_t start = 0;
    std::size_t end = 0;
    auto refill = [&]() {
      end = file.Read(data, kChunkBytes);
      start = 0;
      data[end] = '\0';
      return end > 0;
    };
    std::string line;
    long bytes = 0;
    // Counts a line's bytes against the limit; the line that passes it ends the import.
    auto countLine = [&](std::size_t size) {
      bytes += static_cast<long>(size);
      if (bytes > kMaxImportBytes) {
        throw new CFileException(CFileException::tooLarge, dialog.GetPathName(), kMaxImportBytes);
      }
    };
    for (;;) {
      if (start == end && !refill()) {
        break;
      }
      // The lines that lie whole in the chunk.
      bool plain = dialect.decided && !dialect.csv;
      while (start != end) {
        double t = 0;
        double r = 0;
        const std::size_t size = plain ? ReadPlainLine(data + start, t, r) : 0;
        if (size != 0) {
          countLine(size);
          start += size;
          timeClamp.Apply(t);
          referenceClamp.Apply(r);
          takePoint(t, r);
          continue;
        }
        const void* feed = std::memchr(data + start, '\n', end - start);
        if (feed == nullptr) {
          break;
        }
        const auto whole = static_cast<std::size_t>(static_cast<const char*>(feed) - data) + 1;
        line.assign(data + start, whole - start);
        start = whole;
        countLine(line.size());
        const bool point = ReadImportLine(line, dialect, t, r) != FALSE;
        plain = dialect.decided && !dialect.csv;
        if (point) {
          takePoint(t, r);
        }
      }
      if (start == end) {
        continue;
      }
      // A line that the chunk holds only the start of. It is read no further than one byte past
      // the limit, so that a file without line feeds, or one that grows while it is read, is
      // held to the limit in memory as well.
      line.clear();
      const std::size_t most = static_cast<std::size_t>(kMaxImportBytes - bytes) + 1;
      for (;;) {
        if (line.size() == most || (start == end && !refill())) {
          break;
        }
        const std::size_t available = std::min(end - start, most - line.size());
        const void* feed = std::memchr(data + start, '\n', available);
        const std::size_t take =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - (data + start)) + 1
                 : available;
        line.append(data + start, take);
        start += take;
        if (feed != nullptr) {
          break;
        }
      }
      countLine(line.size());
      double t = 0;
      double r = 0;
      if (ReadImportLine(line, dialect, t, r)) {
        takePoint(t, r);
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
