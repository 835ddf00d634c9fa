// Reading resources out of module files, real and broken.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/module_resources.h"
#include "contour_version.h"
#include "res/resources.h"

namespace {

// A shared library linked with the resource objects, as the module is.
const std::string kFixturePath = RESOURCE_FIXTURE_PATH;

// Returns the bytes of the file at path, failing the test when it cannot be read.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A non-fatal check is needed here because gtest's ASSERT macros only work in functions
  // returning void. After a failed open the test is marked failed and an empty string comes back.
  EXPECT_TRUE(in.good()) << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes to a new file at path, failing the test when it cannot be written.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a write that fails only at the flush still shows in the
  // check below.
  out.close();
  EXPECT_TRUE(out.good()) << path;
}

// Overwrites the value at offset in a copied file image with the bytes of value.
template <typename T>
void Patch(std::string& image, std::size_t offset, T value) {
  // A failed assertion leaves only this function; the calling lambda goes on and saves the image
  // unpatched, with the test already marked failed.
  ASSERT_LE(offset + sizeof(T), image.size());
  std::memcpy(image.data() + offset, &value, sizeof(T));
}

// The ELF header of a file image.
Elf64_Ehdr HeaderOf(const std::string& image) {
  Elf64_Ehdr header{};
  EXPECT_GE(image.size(), sizeof(header));
  std::memcpy(&header, image.data(), sizeof(header));
  return header;
}

// Where the section name table's header lies in a file image.
std::size_t NameTableHeaderOffset(const std::string& image) {
  const Elf64_Ehdr header = HeaderOf(image);
  // The table starts at e_shoff and each 64-bit section header takes 64 bytes. With e_shoff 4096
  // and e_shstrndx 5 the result is 4096 + 5 * 64 = 4416.
  return static_cast<std::size_t>(header.e_shoff) +
         static_cast<std::size_t>(header.e_shstrndx) * sizeof(Elf64_Shdr);
}

// Compares the bytes found in the fixture file with those the accessors return inside this test
// program.
TEST(ReadModuleResource, ReadsEachResourceWhole) {
  for (const auto& [name, expected] :
       {std::pair{contour::kModuleIconResource, contour::ModuleIconBytes()},
        std::pair{contour::kVersionResource, contour::VersionBlockText()}}) {
    // Both outputs start with old text, so a successful read has to replace the bytes rather than
    // append to them, and has to clear the error.
    std::string bytes = "left over";
    std::string error = "left over";
    ASSERT_TRUE(contour::ReadModuleResource(kFixturePath, std::string(name), bytes, error))
        << name << ": " << error;
    EXPECT_EQ(bytes, expected) << name;
    EXPECT_EQ(error, "") << name;
  }
}

// Follows the version from the file's section through the parser. The fixture and this test must
// be built with the same CONTOUR_VERSION for the last check to hold.
TEST(ReadModuleResource, VersionFromTheFileParses) {
  std::string text;
  std::string error;
  ASSERT_TRUE(contour::ReadModuleResource(kFixturePath, "VERSION", text, error)) << error;
  std::string version;
  ASSERT_TRUE(contour::ParseVersionBlock(text, version, error)) << error;
  EXPECT_EQ(version, CONTOUR_VERSION);
}

// One module file that cannot give its resource: how to make it from a copy of the fixture,
// the resource asked for, and the cause the error must name.
struct BadModuleCase {
  // Becomes part of the gtest test name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Makes the file in folder from the fixture's bytes and returns its path.
  std::string (*make)(const std::string& folder, std::string image);
  const char* resource;
  // Compared as the entire text after the quoted path, not as a fragment.
  const char* cause;
};

// Shows a case by its name in test listings instead of as raw bytes.
void PrintTo(const BadModuleCase& c, std::ostream* out) {
  *out << c.name;
}

// Gives each bad module case an empty folder of its own and removes it afterwards, so cases may
// reuse a file name such as libcontouring.so.
class ReadModuleResourceErrorTest : public ::testing::TestWithParam<BadModuleCase> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the test name separates
    // the cases within one process.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name holds a '/', which must not make a subfolder.
    std::string leaf = "app_tests_" + std::to_string(::getpid()) + "_" + info->name();
    for (char& c : leaf) {
      if (c == '/') {
        c = '_';
      }
    }
    folder_ = (std::filesystem::path(::testing::TempDir()) / leaf).string();
    // Clears what an interrupted run with the same process id may have left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Must exist before the case runs: the Folder case passes this very path as the module.
  std::string folder_;
};

// Writes image as folder/name and returns the path.
std::string Save(const std::string& folder, const char* name, const std::string& image) {
  const std::string path = folder + "/" + name;
  WriteAll(path, image);
  return path;
}

// Each lambda captures nothing, so it converts to the plain function pointer in make. It receives
// the image by value and can damage it freely. Most damage is confined to one field or one cut, so
// that the expected cause is the first thing wrong with the file.
const BadModuleCase kBadModules[] = {
    {"MissingFile", [](const std::string& folder, std::string) { return folder + "/absent.so"; },
     "MODULEICON", "cannot open file: No such file or directory"},
    {"Folder", [](const std::string& folder, std::string) { return folder; }, "MODULEICON",
     "not a regular file"},
    {"EmptyFile",
     [](const std::string& folder, std::string) { return Save(folder, "empty.so", ""); },
     "MODULEICON", "not an ELF file"},
    {"TextFile",
     [](const std::string& folder, std::string) {
       // This text is shorter than the 64-byte ELF header, yet the cause is not truncation: the
       // magic bytes have to be judged before the header's length.
       return Save(folder, "libfoo.so", "this is not a shared library\n");
     },
     "MODULEICON", "not an ELF file"},
    {"TruncatedInIdent",
     [](const std::string& folder, std::string image) {
       // Ten bytes keep the four magic bytes but end inside the 16-byte identification, so the
       // file counts as ELF and then as cut short.
       return Save(folder, "cut10.so", image.substr(0, 10));
     },
     "MODULEICON", "truncated file: the ELF header is incomplete"},
    {"TruncatedInHeader",
     [](const std::string& folder, std::string image) {
       return Save(folder, "cut40.so", image.substr(0, 40));
     },
     "MODULEICON", "truncated file: the ELF header is incomplete"},
    {"TruncatedTo100Bytes",
     [](const std::string& folder, std::string image) {
       // The 64-byte header survives whole, but the section table it points to is gone.
       return Save(folder, "cut100.so", image.substr(0, 100));
     },
     "MODULEICON", "truncated file: the section header table lies beyond the end of the file"},
    {"TruncatedToHalf",
     [](const std::string& folder, std::string image) {
       return Save(folder, "half.so", image.substr(0, image.size() / 2));
     },
     "VERSION", "truncated file: the section header table lies beyond the end of the file"},
    {"ThirtyTwoBit",
     [](const std::string& folder, std::string image) {
       image[EI_CLASS] = ELFCLASS32;
       return Save(folder, "elf32.so", image);
     },
     "MODULEICON", "not a 64-bit ELF file"},
    {"BigEndian",
     [](const std::string& folder, std::string image) {
       image[EI_DATA] = ELFDATA2MSB;
       return Save(folder, "msb.so", image);
     },
     "MODULEICON", "not a little-endian ELF file"},
    {"NoSectionTable",
     [](const std::string& folder, std::string image) {
       // An offset of zero is how ELF marks a file without a section table. The explicit type
       // matters: a bare 0 would be deduced as int and overwrite only four of the eight bytes.
       Patch<Elf64_Off>(image, offsetof(Elf64_Ehdr, e_shoff), 0);
       return Save(folder, "noshdr.so", image);
     },
     "MODULEICON", "has no section header table"},
    {"SectionTablePastEnd",
     [](const std::string& folder, std::string image) {
       // The offset is 2^64 - 9, so adding even one 64-byte header wraps round to 55. A bounds
       // check that simply summed offset and size would accept it.
       Patch<Elf64_Off>(image, offsetof(Elf64_Ehdr, e_shoff), ~Elf64_Off{0} - 8);
       return Save(folder, "farshdr.so", image);
     },
     "MODULEICON", "truncated file: the section header table lies beyond the end of the file"},
    {"WrongSectionEntrySize",
     [](const std::string& folder, std::string image) {
       // 40 is the size of a 32-bit section header; a 64-bit one takes 64 bytes.
       Patch<Elf64_Half>(image, offsetof(Elf64_Ehdr, e_shentsize), 40);
       return Save(folder, "entsize.so", image);
     },
     "MODULEICON", "malformed ELF file: unexpected section header entry size"},
    {"TooManySections",
     [](const std::string& folder, std::string image) {
       // 0xFEFF is the last count below ELF's reserved range. It claims 65279 * 64 = 4177856 bytes
       // of table, so the case relies on a fixture smaller than that.
       Patch<Elf64_Half>(image, offsetof(Elf64_Ehdr, e_shnum), 0xFEFF);
       return Save(folder, "shnum.so", image);
     },
     "MODULEICON", "truncated file: the section header table lies beyond the end of the file"},
    {"NoNameTable",
     [](const std::string& folder, std::string image) {
       Patch<Elf64_Half>(image, offsetof(Elf64_Ehdr, e_shstrndx), SHN_UNDEF);
       return Save(folder, "nonames.so", image);
     },
     "MODULEICON", "malformed ELF file: there is no section name table"},
    {"NameTableIndexOutOfRange",
     [](const std::string& folder, std::string image) {
       // Lies below ELF's reserved indexes, which start at 0xFF00, so it is an ordinary index that
       // must exceed the fixture's section count.
       Patch<Elf64_Half>(image, offsetof(Elf64_Ehdr, e_shstrndx), 0x7FFF);
       return Save(folder, "strndx.so", image);
     },
     "MODULEICON", "malformed ELF file: the section name table index is out of range"},
    {"NameTablePastEnd",
     [](const std::string& folder, std::string image) {
       // One tebibyte is far past the end without any wrap-around; the next case covers the wrap.
       Patch<Elf64_Off>(image, NameTableHeaderOffset(image) + offsetof(Elf64_Shdr, sh_offset),
                        Elf64_Off{1} << 40);
       return Save(folder, "faroff.so", image);
     },
     "MODULEICON", "truncated file: the section name table lies beyond the end of the file"},
    {"NameTableSizeWrapsAround",
     [](const std::string& folder, std::string image) {
       // The size is 2^64 - 5, so offset plus size wraps to five bytes before the table's start:
       // 8192 would give 8187, which looks like a valid end.
       Patch<Elf64_Xword>(image, NameTableHeaderOffset(image) + offsetof(Elf64_Shdr, sh_size),
                          ~Elf64_Xword{0} - 4);
       return Save(folder, "wrap.so", image);
     },
     "MODULEICON", "truncated file: the section name table lies beyond the end of the file"},
    {"UnknownResource",
     [](const std::string& folder, std::string image) {
       return Save(folder, "libcontouring.so", image);
     },
     "DIALOG", "no resource \"DIALOG\""},
    {"ResourceNamePrefix",
     [](const std::string& folder, std::string image) {
       // The fixture has a section for MODULEICON, which begins with this name, so the lookup must
       // compare whole names.
       return Save(folder, "libcontouring.so", image);
     },
     "MODULE", "no resource \"MODULE\""},
};

TEST_P(ReadModuleResourceErrorTest, NamesTheFileAndTheCause) {
  const BadModuleCase& c = GetParam();
  // The fixture is read afresh for each case, so damage done by one case cannot reach another.
  const std::string path = c.make(folder_, ReadAll(kFixturePath));
  std::string bytes = "unchanged";
  std::string error;
  EXPECT_FALSE(contour::ReadModuleResource(path, c.resource, bytes, error));
  EXPECT_EQ(error, "\"" + path + "\": " + c.cause);
  EXPECT_EQ(bytes, "unchanged") << "a failed read leaves the output alone";
}

INSTANTIATE_TEST_SUITE_P(BadModules, ReadModuleResourceErrorTest, ::testing::ValuesIn(kBadModules),
                         [](const ::testing::TestParamInfo<BadModuleCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

}  // namespace
