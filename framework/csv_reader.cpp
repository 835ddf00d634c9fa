// The CSV reader: dialect detection and the reading of two columns of numbers from each line.
#include "framework/csv_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "framework/excerpt.h"
#include "framework/large_buffer.h"
#include "framework/number_scan.h"

namespace contour {

namespace {

// The longest field that is read as a number; longer ones are refused as not numbers.
constexpr std::size_t kMaxNumberLength = 64;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char DelimiterChar(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::kSemicolon:
      return ';';
    case Delimiter::kTab:
      return '\t';
    case Delimiter::kSpace:
      return ' ';
    default:
      return ',';
  }
}

// Splits a line into fields, each trimmed and without its quotes, and hands each to
// keep(index, field); a delimiter inside quotes belongs to the field. Returns the number of
// fields.
template <typename Keep>
std::size_t SplitFields(std::string_view line, Delimiter delimiter, Keep&& keep) {
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t n = line.size();
  const char separator = DelimiterChar(delimiter);
  const bool spaces = delimiter == Delimiter::kSpace;
  if (spaces) {
    while (i < n && IsBlank(line[i])) {
      ++i;
    }
    if (i == n) {
      return 0;
    }
  }
  for (;;) {
    while (!spaces && i < n && IsBlank(line[i])) {
      ++i;
    }
    std::size_t start = i;
    std::size_t end = i;
    if (i < n && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      start = i + 1;
      end = close == std::string_view::npos ? n : close;
      i = close == std::string_view::npos ? n : close + 1;
      while (i < n && IsBlank(line[i]) && !(spaces)) {
        ++i;
      }
      // Text after the closing quote up to the delimiter spoils the field.
      while (i < n && line[i] != separator && !(spaces && IsBlank(line[i]))) {
        end = n + 1;
        ++i;
      }
    } else {
      while (i < n && line[i] != separator && !(spaces && IsBlank(line[i]))) {
        ++i;
      }
      end = i;
    }
    keep(count, end > n ? std::string_view("\"") : TrimBlanks(line.substr(start, end - start)));
    ++count;
    if (spaces) {
      while (i < n && IsBlank(line[i])) {
        ++i;
      }
      if (i == n) {
        return count;
      }
    } else {
      if (i >= n) {
        return count;
      }
      ++i;  // the delimiter
    }
  }
}

// Reads a line (without its line end) of the shape of nearly every line of a long file: a plain
// decimal, the separator, a plain decimal, and nothing more or the separator before more
// fields. Such a line gives what ReadCsvLine gives for the first two columns, read where it lies
// without splitting its fields; false for any other line, which ReadCsvLine then reads.
bool ReadPlainCsvLine(std::string_view content, char separator, double& time, double& reference) {
  const char* end = content.data() + content.size();
  const char* p = ReadPlainDecimal(content.data(), end, time);
  if (p == nullptr || p == end || *p != separator) {
    return false;
  }
  p = ReadPlainDecimal(p + 1, end, reference);
  return p != nullptr && (p == end || *p == separator);
}

}  // namespace

bool ReadCsvNumber(std::string_view field, bool decimalComma, double& value) {
  if (!field.empty() && field.front() == '+') {
    field.remove_prefix(1);
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
      return false;
    }
  }
  if (field.empty() || field.size() > kMaxNumberLength) {
    return false;
  }
  if (decimalComma && field.find(',') != std::string_view::npos) {
    std::array<char, kMaxNumberLength> buffer{};
    std::copy(field.begin(), field.end(), buffer.begin());
    std::replace(buffer.begin(), buffer.begin() + field.size(), ',', '.');
    const char* end = buffer.data() + field.size();
    const auto result = std::from_chars(buffer.data(), end, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
  }
  const char* end = field.data() + field.size();
  const auto result = std::from_chars(field.data(), end, value, std::chars_format::general);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

const char* DelimiterName(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::kComma:
      return ",";
    case Delimiter::kSemicolon:
      return ";";
    case Delimiter::kTab:
      return "tab";
    case Delimiter::kSpace:
      return "space";
    default:
      return "auto";
  }
}

bool DelimiterFromName(std::string_view name, Delimiter& delimiter) {
  for (const Delimiter known : {Delimiter::kAuto, Delimiter::kComma, Delimiter::kSemicolon,
                                Delimiter::kTab, Delimiter::kSpace}) {
    if (name == DelimiterName(known)) {
      delimiter = known;
      return true;
    }
  }
  return false;
}

bool DetectDialect(std::string_view line, std::size_t columns, CsvDialect& dialect) {
  if (columns == 0 || columns > kMostCsvColumns) {
    return false;
  }
  std::string_view fields[kMostCsvColumns];
  for (const Delimiter delimiter :
       {Delimiter::kTab, Delimiter::kSemicolon, Delimiter::kComma, Delimiter::kSpace}) {
    const std::size_t count =
        SplitFields(line, delimiter, [&fields, columns](std::size_t k, std::string_view field) {
          if (k < columns) {
            fields[k] = field;
          }
        });
    if (count < columns) {
      continue;
    }
    const bool commaFree = delimiter != Delimiter::kComma;
    bool numbers = true;
    for (std::size_t k = 0; k < columns && numbers; ++k) {
      double value = 0;
      numbers = ReadCsvNumber(fields[k], commaFree, value);
    }
    if (numbers) {
      // Where the comma is not the delimiter it can only be a decimal mark, also on the lines
      // after this one that happen to have none.
      dialect.delimiter = delimiter;
      dialect.decimalComma = commaFree;
      return true;
    }
  }
  return false;
}

CsvLine ReadCsvLine(std::string_view line, const CsvDialect& dialect, std::size_t timeColumn,
                    std::size_t referenceColumn, double& time, double& reference,
                    std::string* cause) {
  if (TrimBlanks(line).empty()) {
    return CsvLine::kEmpty;
  }
  const std::size_t needed = std::max(timeColumn, referenceColumn) + 1;
  if (needed > kMostCsvColumns) {
    return CsvLine::kBad;
  }
  // Only the two columns are kept, so that a line costs no list of its fields.
  std::string_view fields[2];
  const std::size_t count =
      SplitFields(line, dialect.delimiter,
                  [&fields, timeColumn, referenceColumn](std::size_t k, std::string_view field) {
                    if (k == timeColumn) {
                      fields[0] = field;
                    } else if (k == referenceColumn) {
                      fields[1] = field;
                    }
                  });
  if (count < needed) {
    if (cause != nullptr) {
      std::string separator = "'";
      separator += DelimiterChar(dialect.delimiter);
      separator += "'";
      if (dialect.delimiter == Delimiter::kSpace) {
        separator = "spaces";
      } else if (dialect.delimiter == Delimiter::kTab) {
        separator = "tabs";
      }
      *cause = "expected at least " + std::to_string(needed) + " fields separated by ";
      *cause += separator;
      *cause += ", found " + std::to_string(count);
    }
    return CsvLine::kBad;
  }
  if (!ReadCsvNumber(fields[0], dialect.decimalComma, time)) {
    if (cause != nullptr) {
      *cause = "the time \"" + Excerpt(fields[0]) + "\" in column " +
               std::to_string(timeColumn + 1) + " is not a number";
    }
    return CsvLine::kBad;
  }
  if (!ReadCsvNumber(fields[1], dialect.decimalComma, reference)) {
    if (cause != nullptr) {
      *cause = "the reference \"" + Excerpt(fields[1]) + "\" in column " +
               std::to_string(referenceColumn + 1) + " is not a number";
    }
    return CsvLine::kBad;
  }
  return CsvLine::kPoint;
}

std::vector<std::string> SplitCsvFields(std::string_view line, Delimiter delimiter) {
  std::vector<std::string> fields;
  // The count that the split returns is the size of the list.
  static_cast<void>(SplitFields(line, delimiter, [&fields](std::size_t, std::string_view field) {
    fields.emplace_back(field);
  }));
  return fields;
}

std::string CsvField(std::string_view line, const CsvDialect& dialect, std::size_t column) {
  std::string field;
  SplitFields(line, dialect.delimiter, [&](std::size_t k, std::string_view text) {
    if (k == column) {
      field = text;
    }
  });
  // A field spoilt by text after its closing quote reads as a lone quote; it names nothing.
  return field == "\"" ? std::string() : field;
}

CsvTable ReadCsv(std::string_view text, const CsvOptions& options) {
  CsvTable table;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  const std::size_t needed = std::max(options.timeColumn, options.referenceColumn) + 1;
  // A row a line at most; the room of millions of rows is mapped in huge pages where the system
  // offers them.
  ReserveLarge(table.rows,
               static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  bool decided = false;
  bool plain = false;
  char separator = ',';
  std::size_t position = 0;
  std::size_t line = 0;
  std::string cause;
  while (position < text.size()) {
    ++line;
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view content = text.substr(position, end - position);
    position = end + 1;
    if (!content.empty() && content.back() == '\r') {
      content.remove_suffix(1);
    }
    if (!decided) {
      if (TrimBlanks(content).empty()) {
        continue;
      }
      CsvDialect detected;
      if (!DetectDialect(content, needed, detected) && options.delimiter == Delimiter::kAuto) {
        ++table.headerLines;
        table.header = std::string(content);
        continue;
      }
      // Given options win over what the line shows; a given delimiter that does not read the
      // line leaves it to the header.
      if (options.delimiter != Delimiter::kAuto) {
        CsvDialect given{options.delimiter, options.delimiter != Delimiter::kComma};
        if (options.decimalComma >= 0) {
          given.decimalComma = options.decimalComma == 1;
        }
        double t = 0;
        double r = 0;
        if (ReadCsvLine(content, given, options.timeColumn, options.referenceColumn, t, r,
                        nullptr) != CsvLine::kPoint) {
          ++table.headerLines;
          table.header = std::string(content);
          continue;
        }
        detected = given;
      } else if (options.decimalComma >= 0 && detected.delimiter != Delimiter::kComma) {
        detected.decimalComma = options.decimalComma == 1;
      }
      table.dialect = detected;
      decided = true;
      // The first two columns separated by one character can be read the plain way.
      const Delimiter delimiter = table.dialect.delimiter;
      plain = options.timeColumn == 0 && options.referenceColumn == 1 &&
              delimiter != Delimiter::kSpace && delimiter != Delimiter::kAuto;
      separator = DelimiterChar(delimiter);
    }
    CsvRow row;
    row.line = line;
    if (plain && ReadPlainCsvLine(content, separator, row.time, row.reference)) {
      table.rows.push_back(row);
      continue;
    }
    switch (ReadCsvLine(content, table.dialect, options.timeColumn, options.referenceColumn,
                        row.time, row.reference, &cause)) {
      case CsvLine::kPoint:
        table.rows.push_back(row);
        break;
      case CsvLine::kBad:
        table.bad.push_back({line, cause});
        break;
      case CsvLine::kEmpty:
        break;
    }
  }
  table.linesRead = line;
  if (!decided) {
    table.error = "no line holds " + std::to_string(needed) + " numbers";
  }
  return table;
}

}  // namespace contour
