// Reading a module's resources out of its ELF file, and parsing its version block.
#include "app/module_resources.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "framework/excerpt.h"
#include "framework/file_read.h"

namespace contour {

// The headers are copied straight out of the file, which is only right where the file's byte
// order is the machine's own.
static_assert(std::endian::native == std::endian::little,
              "module files are read as little-endian ELF on a little-endian machine");

namespace {

// The prefix of every resource section's name.
constexpr std::string_view kSectionPrefix = ".qxres.";

// Builds the message for a module file: the quoted path, then the cause.
std::string FileError(const std::string& path, std::string_view cause) {
  std::string message = QuotedName(path) + ": ";
  message += cause;
  return message;
}

// Reads the whole regular file at path into data. On failure returns false and sets cause.
bool ReadFileBytes(const std::string& path, std::string& data, std::string& cause) {
  int error = 0;
  const auto message = [&error] {
    return std::error_code(error, std::generic_category()).message();
  };
  switch (ReadFileInto(path, data, std::numeric_limits<std::size_t>::max(), true, error)) {
    case ReadFailure::kNone:
      return true;
    case ReadFailure::kOpen:
      cause = "cannot open file: " + message();
      return false;
    case ReadFailure::kNotRegular:
    case ReadFailure::kFolder:
      cause = "not a regular file";
      return false;
    default:
      cause = "cannot read file: " + message();
      return false;
  }
}

// Tells whether the range of length bytes at offset lies inside a file of fileSize bytes,
// without the sum overflowing.
bool InFile(std::uint64_t offset, std::uint64_t length, std::size_t fileSize) {
  return offset <= fileSize && length <= fileSize - offset;
}

// Checks that data starts with the identity of a 64-bit little-endian ELF file of the current
// version and holds its whole header, which it copies into header; on failure sets cause.
bool ReadElfHeader(std::string_view data, Elf64_Ehdr& header, std::string& cause) {
  if (data.size() < SELFMAG || std::memcmp(data.data(), ELFMAG, SELFMAG) != 0) {
    cause = "not an ELF file";
    return false;
  }
  if (data.size() < EI_NIDENT) {
    cause = "truncated file: the ELF header is incomplete";
    return false;
  }
  if (static_cast<unsigned char>(data[EI_CLASS]) != ELFCLASS64) {
    cause = "not a 64-bit ELF file";
    return false;
  }
  if (static_cast<unsigned char>(data[EI_DATA]) != ELFDATA2LSB) {
    cause = "not a little-endian ELF file";
    return false;
  }
  if (static_cast<unsigned char>(data[EI_VERSION]) != EV_CURRENT) {
    cause = "malformed ELF file: unknown ELF version";
    return false;
  }
  if (data.size() < sizeof(Elf64_Ehdr)) {
    cause = "truncated file: the ELF header is incomplete";
    return false;
  }
  std::memcpy(&header, data.data(), sizeof(header));
  return true;
}

// The section header table of a module file image, checked to lie inside the file.
struct SectionTable {
  std::string_view data;
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
  std::uint64_t namesIndex = 0;

  // Returns section index, which must be below count.
  Elf64_Shdr At(std::uint64_t index) const {
    Elf64_Shdr section;
    std::memcpy(&section, data.data() + offset + index * sizeof(Elf64_Shdr), sizeof(section));
    return section;
  }
};

// Finds the section header table that header describes and checks that it and its section name
// table index lie inside data; on failure sets cause.
bool FindSectionTable(std::string_view data, const Elf64_Ehdr& header, SectionTable& table,
                      std::string& cause) {
  if (header.e_shoff == 0) {
    cause = "has no section header table";
    return false;
  }
  if (header.e_shentsize != sizeof(Elf64_Shdr)) {
    cause = "malformed ELF file: unexpected section header entry size";
    return false;
  }
  table = SectionTable{data, header.e_shoff, header.e_shnum, header.e_shstrndx};
  const char* const kTableOutside =
      "truncated file: the section header table lies beyond the end of the file";
  // With very many sections, the count and the name table's index move into the first entry.
  if (table.count == 0 || table.namesIndex == SHN_XINDEX) {
    if (!InFile(header.e_shoff, sizeof(Elf64_Shdr), data.size())) {
      cause = kTableOutside;
      return false;
    }
    const Elf64_Shdr first = table.At(0);
    if (table.count == 0) {
      table.count = first.sh_size;
    }
    if (table.namesIndex == SHN_XINDEX) {
      table.namesIndex = first.sh_link;
    }
  }
  if (table.count == 0) {
    cause = "malformed ELF file: the section header table is empty";
    return false;
  }
  // Dividing rather than multiplying keeps a huge count from wrapping around.
  if (header.e_shoff > data.size() ||
      table.count > (data.size() - header.e_shoff) / sizeof(Elf64_Shdr)) {
    cause = kTableOutside;
    return false;
  }
  if (table.namesIndex == SHN_UNDEF) {
    cause = "malformed ELF file: there is no section name table";
    return false;
  }
  if (table.namesIndex >= table.count) {
    cause = "malformed ELF file: the section name table index is out of range";
    return false;
  }
  return true;
}

// Finds the resource section called name in the module file image data and copies its bytes;
// on failure returns false and sets cause.
bool FindResource(std::string_view data, const std::string& name, std::string& bytes,
                  std::string& cause) {
  Elf64_Ehdr header;
  SectionTable table;
  if (!ReadElfHeader(data, header, cause) || !FindSectionTable(data, header, table, cause)) {
    return false;
  }
  const std::uint64_t sectionCount = table.count;
  const auto sectionAt = [&table](std::uint64_t index) { return table.At(index); };
  const Elf64_Shdr namesSection = sectionAt(table.namesIndex);
  if (namesSection.sh_type == SHT_NOBITS ||
      !InFile(namesSection.sh_offset, namesSection.sh_size, data.size())) {
    cause = "truncated file: the section name table lies beyond the end of the file";
    return false;
  }
  const std::string_view names = data.substr(namesSection.sh_offset, namesSection.sh_size);

  const std::string wanted = std::string(kSectionPrefix) + name;
  for (std::uint64_t index = 0; index < sectionCount; ++index) {
    const Elf64_Shdr section = sectionAt(index);
    if (section.sh_name >= names.size()) {
      cause = "malformed ELF file: a section name lies outside the section name table";
      return false;
    }
    const std::string_view rest = names.substr(section.sh_name);
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) {
      cause = "malformed ELF file: a section name is not terminated";
      return false;
    }
    if (rest.substr(0, end) != wanted) {
      continue;
    }
    if (section.sh_type == SHT_NOBITS) {
      cause = "malformed ELF file: resource \"" + name + "\" has no data in the file";
      return false;
    }
    if (!InFile(section.sh_offset, section.sh_size, data.size())) {
      cause = "truncated file: resource \"" + name + "\" lies beyond the end of the file";
      return false;
    }
    bytes.assign(data.substr(section.sh_offset, section.sh_size));
    return true;
  }
  cause = "no resource \"" + name + "\"";
  return false;
}

}  // namespace

bool ReadModuleResource(const std::string& modulePath, const std::string& name, std::string& bytes,
                        std::string& error) {
  std::string data;
  std::string cause;
  if (!ReadFileBytes(modulePath, data, cause) || !FindResource(data, name, bytes, cause)) {
    error = FileError(modulePath, cause);
    return false;
  }
  error.clear();
  return true;
}

bool ParseVersionBlock(std::string_view text, std::string& fileVersion, std::string& error) {
  constexpr std::string_view kKey = "FileVersion=";
  bool found = false;
  std::string value;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A block written with CR LF endings still reads the same.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.starts_with(kKey)) {
      continue;
    }
    if (found) {
      error = "the version block has more than one FileVersion entry";
      return false;
    }
    found = true;
    value = line.substr(kKey.size());
  }
  if (!found) {
    error = "the version block has no FileVersion entry";
    return false;
  }
  if (value.empty()) {
    error = "the FileVersion entry of the version block is empty";
    return false;
  }
  fileVersion = value;
  error.clear();
  return true;
}

}  // namespace contour
