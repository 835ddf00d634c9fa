// The module loaded by file name, its entry points called by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host/motion.h"
#include "host/setup.h"
#include "plugin/exports.h"

namespace {

// The module as the host sees it: loaded by file name, entry points found by name.
class ModuleTest : public ::testing::Test {
 protected:
  // Tests the plugin through its loaded binary: each suite opens the module once, Entry turns a
  // name into a typed function pointer, and the tests call it with host objects built here. The
  // tests of a suite share the handle, so it must be open before the first Entry call and stay
  // open until the last test ends. Translate wraps the longest call for the table of outcomes.
  static void SetUpTestSuite() {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test; RTLD_LOCAL
    // keeps the module's symbols out of the global scope, so they are reached through the handle.
    handle = dlopen(CONTOURING_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  static void TearDownTestSuite() { dlclose(handle); }

  template <typename F>
  static F Entry(const char* name) {
    void* symbol = dlsym(handle, name);
    // The ASSERT macros return without a value, so they cannot be used in a function that returns
    // one.
    EXPECT_NE(symbol, nullptr) << name;
    // The cast checks nothing: F must match the real signature of the entry point.
    return reinterpret_cast<F>(symbol);
  }

  static std::string Translate(CQX_Setup& setup, const std::string& text, int& result) {
    CQX_Motion motion;
    CString parameters(text);
    CString code("old text that must go");
    result = Entry<TranslateMotionSequenceFn>("TranslateMotionSequence")(&setup, &motion,
                                                                         parameters, code);
    EXPECT_EQ(parameters.Str(), text) << "the parameter text is not changed";
    return code.Str();
  }

  static inline void* handle = nullptr;
};

TEST_F(ModuleTest, NamesItselfWithTheSamePointersEveryCall) {
  const auto className = Entry<GetClassNameFn>("GetClassName");
  const auto name = Entry<GetNameFn>("GetName");
  EXPECT_STREQ(className(), "Motion");
  EXPECT_STREQ(name(), "Contouring");
  EXPECT_EQ(className(), className());
  EXPECT_EQ(name(), name());
  EXPECT_EQ(Entry<GetOrderIDFn>("GetOrderID")(), 4272);
}

TEST_F(ModuleTest, IsEnabledFollowsTheSetup) {
  const auto isEnabled = Entry<IsEnabledFn>("IsEnabled");
  CQX_Setup standard;
  EXPECT_EQ(isEnabled(&standard), 1);
  CQX_Setup controller = CQX_Setup::FromJson(R"({"motionController": true})", "s.json");
  EXPECT_EQ(isEnabled(&controller), 0);
  // The list names four variables but not ATIME, and that is enough to disable the module.
  CQX_Setup noTime =
      CQX_Setup::FromJson(R"({"variables": ["TPOS", "TSPD", "IQ", "UQREF"]})", "s.json");
  EXPECT_EQ(isEnabled(&noTime), 0);
}

TEST_F(ModuleTest, DefaultsReplaceTheOutput) {
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters("Type=3\r\n");
  Entry<GetDefaultParametersFn>("GetDefaultParameters")(&setup, &motion, parameters);
  EXPECT_EQ(parameters.Str(), "Type=0\r\nTPOS[rot]=0\r\nATIME[ms]=0\r\nExecute=0\r\n");
}

struct TranslateCase {
  const char* name;
  const char* setup;
  std::string text;
  int result;
  std::string output;
};

class TranslateTest : public ModuleTest, public ::testing::WithParamInterface<TranslateCase> {};

// The output is replaced in every outcome, and the first stage that fails decides.
TEST_P(TranslateTest, ReplacesTheOutputWithCodeOrTheFirstFailingStagesText) {
  CQX_Setup setup = CQX_Setup::FromJson(GetParam().setup, "s.json");
  int result = -1;
  EXPECT_EQ(Translate(setup, GetParam().text, result), GetParam().output);
  EXPECT_EQ(result, GetParam().result);
}

// In the first case a rise of 10 over 3 time units becomes 2 units at 3.33334 and 1 at 3.33331,
// 9.99999 in all. The second text repeats a time, as the third does, but only the reading error
// appears. The fourth is the text GetDefaultParameters writes, so untouched defaults are refused
// for having one point.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TranslateTest,
    ::testing::Values(
        TranslateCase{
            "code", "{}",
            "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 3\r\nTPOS[IU]=0 10\r\nExecute=0\r\n", 1,
            "  MODE PC;//Set Position Contouring\r\n  SEG 2U, 3.33334;\r\n  UPD; //Execute "
            "immediate\r\n  SEG 1U, 3.33331;\r\n  SEG 0, 0.0; //End of contouring\r\n"},
        TranslateCase{"type_not_offered_stops_at_reading", R"({"options": {"IsClosedCurrent": 0}})",
                      "Type=2\r\nATIME[IU]=0 1 1\r\nIQ[IU]=0 1 1\r\nExecute=0\r\n", 0,
                      "Invalid parameter Type.\r\n"},
        TranslateCase{"check_message_alone", "{}",
                      "Type=0\r\nATIME[IU]=0 5 5\r\nTPOS[IU]=0 1 1\r\nExecute=0\r\n", 0,
                      "Time-axis point is too far away from previous point."},
        TranslateCase{"defaults_hold_a_single_point", "{}",
                      "Type=0\r\nTPOS[rot]=0\r\nATIME[ms]=0\r\nExecute=0\r\n", 0,
                      "Invalid number of points. You should have at least 2 points."},
        TranslateCase{"empty_text", "{}", "", 0,
                      "Entry \"Type\" is missing.\r\nEntry \"ATIME\" is missing.\r\nEntry "
                      "\"Execute\" is missing.\r\n"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
