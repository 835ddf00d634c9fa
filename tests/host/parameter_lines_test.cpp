// Tests of finding the entries of parameter text with its lines kept between lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/edit_motion_internal_data.h"
#include "host/motion.h"
#include "host/parameter_text.h"
#include "host/setup.h"

namespace {

// What a lookup found, for comparing two ways of finding it.
std::string Describe(bool found, const contour::ParameterEntry& entry) {
  if (!found) {
    return "missing";
  }
  return std::string(entry.m_Name) + "|" + std::string(entry.m_Unit) + "|" +
         (entry.m_bHasUnit ? "unit" : "no unit") + "|" + std::string(entry.m_Value) + "|" +
         (entry.m_bMalformedKey ? "malformed" : "well formed");
}

struct LookupCase {
  const char* name;
  std::string text;
  // The names looked up one after another in the same kept lines.
  std::vector<std::string> lookups;
};

class ParameterLinesTest : public ::testing::TestWithParam<LookupCase> {};

// Every lookup in kept lines, whatever came before it, finds what a lookup in the text alone
// finds: kept lines must neither hide an earlier line nor skip a later one.
TEST_P(ParameterLinesTest, FindsWhatALookupInTheTextAloneFinds) {
  const LookupCase& c = GetParam();
  contour::ParameterLines lines(c.text);
  for (const std::string& name : c.lookups) {
    contour::ParameterEntry kept;
    contour::ParameterEntry alone;
    const bool foundKept = lines.Find(name, kept);
    const bool foundAlone = contour::FindParameterEntry(c.text, name, alone);
    EXPECT_EQ(Describe(foundKept, kept), Describe(foundAlone, alone)) << name;
  }
}

const std::string kMotion =
    "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 5 8\r\nTPOS[IU]=0 10 -3\r\nExecute=0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterLinesTest,
    ::testing::Values(
        LookupCase{"in_order", kMotion, {"Type", "StartPoint", "ATIME", "TPOS", "Execute"}},
        LookupCase{"backwards", kMotion, {"Execute", "TPOS", "ATIME", "StartPoint", "Type"}},
        LookupCase{"missing_first", kMotion, {"EventType", "Type", "Execute", "EventType"}},
        LookupCase{"twice", kMotion, {"TPOS", "TPOS", "Type", "TPOS"}},
        LookupCase{"first_of_repeated", "A=1\nB=2\nA=3\n", {"B", "A", "A"}},
        LookupCase{"prefix_names", "ATIMEX=1\nATIME[ms]=2\nATIME=3\n", {"ATIMEX", "ATIME", "ATIM"}},
        LookupCase{"byte_order_mark", "\xEF\xBB\xBFType=2\nExecute=1", {"Execute", "Type"}},
        LookupCase{
            "blank_and_spaced", "\n  \r\n  Type =  1 \r\n\r\nExecute=0", {"Execute", "Type"}},
        LookupCase{"malformed_key", "Type=0\nATIME[ms=0 1\nTPOS[IU]=0 1\n", {"TPOS", "ATIME"}},
        LookupCase{"no_equals", "Type\nType=4\n", {"Type", "Type"}},
        LookupCase{"last_line_without_end", "Type=0\nExecute=1", {"Execute", "Type", "Execute"}},
        LookupCase{"empty", "", {"Type", "Type"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A record that reads two texts in turn while it keeps the lines of one of them.
class TwoTextRecord : public CQX_EditMotionInternalData {
 public:
  using CQX_EditMotionInternalData::CQX_EditMotionInternalData;

  int ReadParameters(const CString&, CString&) override { return 1; }
  void WriteParameters(CString&) override {}

  // Reads Type from kept and then from other, while the lines of kept are kept.
  std::pair<int, int> ReadBoth(const CString& kept, const CString& other) {
    const TextReading reading(*this, kept);
    int fromKept = -1;
    int fromOther = -1;
    ReadRadioParam(kept, "Type", fromKept, 0, 9);
    ReadRadioParam(other, "Type", fromOther, 0, 9);
    return {fromKept, fromOther};
  }
};

// The kept lines serve only the text they were found in: another text, even one of the same
// length, is read anew.
TEST(TextReadingTest, AnotherTextIsReadAnew) {
  CQX_Setup setup = CQX_Setup::FromJson("{}", "setup.json");
  CQX_Motion motion;
  TwoTextRecord record(setup, motion);
  const CString kept("Type=1\nExecute=0\n");
  const CString other("Type=2\nExecute=0\n");
  EXPECT_EQ(record.ReadBoth(kept, other), std::make_pair(1, 2));
  EXPECT_EQ(record.ReadBoth(other, kept), std::make_pair(2, 1));
}

}  // namespace
