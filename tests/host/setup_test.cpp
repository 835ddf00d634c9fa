// Setups: refused files, the default setup and options merged over it.
#include "host/setup.h"

#include <gtest/gtest.h>

#include "host/array_parameter.h"
#include "host/value.h"

namespace {

// Pins down how a setup is read from JSON or chosen by a command-line argument. Two tables feed
// parameterized tests that compare the text of the thrown CSetupError, so the wording of messages
// is part of what is checked. The plain tests at the end cover the accepting side: values at the
// limits, the default drive variables, and how given options and variables combine with the
// defaults. The setups are built from literal text, except for the argument cases, which go
// through Load and depend on certain files not existing.
struct BadSetupCase {
  // Becomes the suffix of the test's name, so it must be unique within the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // A borrowed pointer. The generated texts are strings at namespace scope, so their c_str() stays
  // valid while the tests run; a temporary string here would dangle.
  const char* json;
  const char* message;
};

class BadSetupTest : public ::testing::TestWithParam<BadSetupCase> {};

// Seventeen arrays, one level more than a setup may nest, with brackets in a string that do not
// count; objects nested as deep; a key of a control byte and many letters; a long value.
const std::string kDeepArrays = "[\"[[[[[[\"," + std::string(16, '[') + std::string(17, ']') + "]";
// Each opening is six characters long, so the seventeenth brace stands at 16 * 6 + 1 = 97, the
// column that the nesting_of_objects case expects. Changing the key's length moves that column.
const std::string kDeepObjects = [] {
  std::string text;
  for (int i = 0; i < 17; ++i) {
    text += "{\"k\": ";
  }
  return text + "1" + std::string(17, '}');
}();
// Sixteen levels, one of them an array, each key longer than a message shows, and a key
// repeated at the bottom.
const std::string kDeepRepeat = [] {
  // The outer object and the array are levels 1 and 2, the loop's thirteen objects for 'b' to 'n'
  // are levels 3 to 15, and the object with the repeated "x" is level 16. One more level would
  // trip the depth limit before the repeated key could be reported. The leading 0 puts the nested
  // objects at index 1, hence "options"[1] in the message.
  std::string text = "{\"options\": [0, ";
  for (char c = 'b'; c < 'o'; ++c) {
    text += "{\"" + std::string(50, c) + "\": ";
  }
  return text + "{\"x\": 1, \"x\": 2}" + std::string(13, '}') + "]}";
}();
// The control byte is written as a JSON escape, because a raw one inside a string is a syntax
// error and would never reach the check for unknown keys. The message shows it as \x01.
const std::string kLongKey = "{\"\\u0001" + std::string(100000, 'b') + "\": 1}";
// The expected message has no closing quote, because the value is cut inside the string.
const std::string kLongValue = "{\"motionController\": \"" + std::string(100000, 'c') + "\"}";

// GoogleTest runs this once for each row of the table below. The file name passed in is only a
// label for the messages, since the text comes from the row.
TEST_P(BadSetupTest, IsRefusedWithFileKeyAndCause) {
  try {
    CQX_Setup::FromJson(GetParam().json, "drive.json");
    // FAIL records the failure and returns from the test without throwing, so a setup that is
    // wrongly accepted does not reach the handler below.
    FAIL() << "accepted";
  } catch (const CSetupError& error) {
    // The whole text is compared, so a change to the cutting, the escaping or the order of the
    // known names shows up here.
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// The whole-number cases straddle the range of int: 2147483648 and -2147483649 are one step
// outside it, and 4294967296 would become 0 if it were simply narrowed to 32 bits. The scaling
// cases use values that are positive doubles themselves but give a useless unit factor. With a
// period of 5e-324, one millisecond would be 0.001 / 5e-324 time units, which overflows. In
// speed_from_both_keys each 1e-200 is harmless alone, but their product, 1e-400, is below the
// smallest double, so both keys are named.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadSetupTest,
    ::testing::Values(
        BadSetupCase{"syntax", "{\n  \"motionController\": tru\n}",
                     "drive.json: line 2, column 26: syntax error while parsing value - invalid "
                     "literal"},
        BadSetupCase{"truncated", "{\"options\": {",
                     "drive.json: line 1, column 14: syntax error while parsing object key - "
                     "unexpected end of input; expected string literal"},
        BadSetupCase{"number_beyond_doubles", "{\"scaling\": {\"samplingPeriod\": 2e99992}}",
                     "drive.json: line 1, column 32: the number 2e99992 is beyond the range of "
                     "doubles"},
        BadSetupCase{"number_beyond_doubles_on_a_later_line",
                     "{\"options\": {},\n \"scaling\": {\"voltagePerIU\": -1e309}}",
                     "drive.json: line 2, column 30: the number -1e309 is beyond the range of "
                     "doubles"},
        BadSetupCase{"nesting_of_arrays", kDeepArrays.c_str(),
                     "drive.json: line 1, column 26: nested deeper than 16 levels"},
        BadSetupCase{"nesting_of_objects", kDeepObjects.c_str(),
                     "drive.json: line 1, column 97: nested deeper than 16 levels"},
        BadSetupCase{"key_repeated", "{\"motionController\": 5, \"motionController\": true}",
                     "drive.json: key \"motionController\": given twice"},
        BadSetupCase{"option_repeated",
                     "{\"options\": {\"IsClosedSpeed\": 1.5, \"IsClosedSpeed\": 1}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": given twice"},
        BadSetupCase{"key_repeated_in_an_array", "{\"variables\": [1, {\"a\": 1, \"a\": 2}]}",
                     "drive.json: key \"variables\"[1].\"a\": given twice"},
        BadSetupCase{"key_repeated_deep_down", kDeepRepeat.c_str(),
                     "drive.json: key \"options\"[1] ... "
                     "\"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\".\"x\": given twice"},
        BadSetupCase{"option_beyond_unsigned_long",
                     "{\"options\": {\"IsClosedSpeed\": 18446744073709551615}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": expected a whole number, got "
                     "18446744073709551615"},
        BadSetupCase{"option_one_past_int", "{\"options\": {\"IsClosedSpeed\": 2147483648}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": expected a whole number, got "
                     "2147483648"},
        BadSetupCase{"option_one_below_int", "{\"options\": {\"IsClosedSpeed\": -2147483649}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": expected a whole number, got "
                     "-2147483649"},
        BadSetupCase{"sampling_period_tiny", "{\"scaling\": {\"samplingPeriod\": 5e-324}}",
                     "drive.json: key \"scaling\".\"samplingPeriod\": 5e-324 makes the unit "
                     "\"ms\" of ATIME overflow or vanish"},
        BadSetupCase{"sampling_period_huge", "{\"scaling\": {\"samplingPeriod\": 1e308}}",
                     "drive.json: key \"scaling\".\"samplingPeriod\": 1e+308 makes the unit "
                     "\"ms\" of ATIME overflow or vanish"},
        BadSetupCase{"current_tiny", "{\"scaling\": {\"currentPerIU\": 1e-320}}",
                     "drive.json: key \"scaling\".\"currentPerIU\": 1e-320 makes the unit \"A\" "
                     "of IQ overflow or vanish"},
        BadSetupCase{"voltage_huge", "{\"scaling\": {\"voltagePerIU\": 1e305}}",
                     "drive.json: key \"scaling\".\"voltagePerIU\": 1e+305 makes the unit \"V\" "
                     "of UQREF overflow or vanish"},
        BadSetupCase{"encoder_counts_tiny", "{\"scaling\": {\"encoderCounts\": 1e-320}}",
                     "drive.json: key \"scaling\".\"encoderCounts\": 1e-320 makes the unit \"rot\" "
                     "of TPOS overflow or vanish"},
        BadSetupCase{
            "speed_from_both_keys",
            "{\"variables\": [\"ATIME\", \"TSPD\"], \"scaling\": {\"samplingPeriod\": "
            "1e-200, \"encoderCounts\": 1e-200}}",
            "drive.json: keys \"scaling\".\"encoderCounts\" and \"scaling\".\"samplingPeriod\": "
            "1e-200 and 1e-200 make the unit \"rpm\" of TSPD overflow or vanish"},
        BadSetupCase{
            "long_key_is_cut_and_escaped", kLongKey.c_str(),
            "drive.json: key \"\\x01bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb...\": unknown key "
            "(known: motionController, options, variables, scaling)"},
        BadSetupCase{"delete_in_a_shown_value_is_escaped", "\"a\x7f\"",
                     "drive.json: top level: expected an object, got \"a\\u007f\""},
        BadSetupCase{"long_value_is_cut", kLongValue.c_str(),
                     "drive.json: key \"motionController\": expected true or false, got "
                     "\"cccccccccccccccccccccccccccccccccccc..."},
        BadSetupCase{"top_level", "[1, 2]", "drive.json: top level: expected an object, got [1,2]"},
        BadSetupCase{"controller_type", "{\"motionController\": 1}",
                     "drive.json: key \"motionController\": expected true or false, got 1"},
        BadSetupCase{"options_type", "{\"options\": []}",
                     "drive.json: key \"options\": expected an object, got []"},
        BadSetupCase{"option_fraction", "{\"options\": {\"IsClosedSpeed\": 1.5}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": expected a whole number, got "
                     "1.5"},
        BadSetupCase{"option_huge", "{\"options\": {\"IsClosedSpeed\": 4294967296}}",
                     "drive.json: key \"options\".\"IsClosedSpeed\": expected a whole number, got "
                     "4294967296"},
        BadSetupCase{"variables_type", "{\"variables\": \"ATIME\"}",
                     "drive.json: key \"variables\": expected an array of names, got \"ATIME\""},
        BadSetupCase{"variable_unknown", "{\"variables\": [\"ATIME\", \"APOS\"]}",
                     "drive.json: key \"variables\"[1]: unknown variable \"APOS\" (known: ATIME, "
                     "TPOS, TSPD, IQ, UQREF)"},
        BadSetupCase{"variable_twice", "{\"variables\": [\"TPOS\", \"TPOS\"]}",
                     "drive.json: key \"variables\"[1]: \"TPOS\" is listed twice"},
        BadSetupCase{"variable_number", "{\"variables\": [7]}",
                     "drive.json: key \"variables\"[0]: expected a variable name, got 7"},
        BadSetupCase{"scaling_negative", "{\"scaling\": {\"samplingPeriod\": -0.001}}",
                     "drive.json: key \"scaling\".\"samplingPeriod\": expected a positive number, "
                     "got -0.001"},
        BadSetupCase{"scaling_zero", "{\"scaling\": {\"encoderCounts\": 0}}",
                     "drive.json: key \"scaling\".\"encoderCounts\": expected a positive number, "
                     "got 0"},
        BadSetupCase{"scaling_unknown", "{\"scaling\": {\"gearRatio\": 2}}",
                     "drive.json: key \"scaling\".\"gearRatio\": unknown key (known: "
                     "samplingPeriod, encoderCounts, currentPerIU, voltagePerIU)"},
        BadSetupCase{"option_unknown", "{\"options\": {\"IsClosedPositon\": 1}}",
                     "drive.json: key \"options\".\"IsClosedPositon\": unknown option (known: "
                     "IsClosedPosition, IsClosedSpeed, IsClosedCurrent, IsStepperOpenLoop)"},
        BadSetupCase{"bom_then_syntax", "\xEF\xBB\xBF{,}",
                     "drive.json: line 1, column 2: syntax error while parsing object key - "
                     "unexpected ','; expected string literal"},
        BadSetupCase{"key_unknown", "{\"motioncontroller\": true}",
                     "drive.json: key \"motioncontroller\": unknown key (known: motionController, "
                     "options, variables, scaling)"}),
    [](const auto& c) { return std::string(c.param.name); });

// How a --setup argument resolves: by its form alone, never by what the working folder holds.
struct SetupArgumentCase {
  const char* name;
  const char* argument;
  const char* message;  // empty when the argument names a built-in setup
};

class SetupArgumentTest : public ::testing::TestWithParam<SetupArgumentCase> {};

// Both outcomes go through one table: a row with an empty message expects Load to return, and the
// others expect it to throw exactly that text.
TEST_P(SetupArgumentTest, ResolvesByItsForm) {
  try {
    CQX_Setup::Load(GetParam().argument);
    // Reached only when Load returned, so a row that expects a refusal fails here, its message
    // being compared with an empty one.
    EXPECT_STREQ(GetParam().message, "");
  } catch (const CSetupError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SetupArgumentTest,
    ::testing::Values(
        SetupArgumentCase{"built_in", "torque-only", ""},
        SetupArgumentCase{
            "path", "/nonexistent/drive",
            "/nonexistent/drive: cannot read \"/nonexistent/drive\": No such file or directory"},
        SetupArgumentCase{"json_name", "nosuch.json",
                          "nosuch.json: cannot read \"nosuch.json\": No such file or directory"},
        SetupArgumentCase{"dot_slash_built_in_name", "./default",
                          "./default: cannot read \"./default\": No such file or directory"},
        SetupArgumentCase{"unknown_name", "nosuch",
                          "nosuch: not a built-in setup (default, motion-controller, "
                          "speed-voltage, torque-only); for a file of that name write ./nosuch"},
        SetupArgumentCase{"case_matters", "Default",
                          "Default: not a built-in setup (default, motion-controller, "
                          "speed-voltage, torque-only); for a file of that name write ./Default"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SetupTest, AByteOrderMarkBeforeTheJsonIsIgnored) {
  const CQX_Setup setup =
      CQX_Setup::FromJson("\xEF\xBB\xBF{\"options\": {\"IsClosedSpeed\": 0}}", "drive.json");
  // The default for this option is not 0, so a 0 here shows that the JSON after the mark was
  // really read; the next line shows an option that kept its default.
  EXPECT_EQ(setup.GetIntOption("IsClosedSpeed"), 0);
  EXPECT_EQ(setup.GetIntOption("IsClosedPosition"), 1);
}

// The counterpart of the refusals above: the same kinds of value, taken at or inside the limit,
// must come through unchanged.
TEST(SetupTest, ExtremesWithinTheLimitsAreAccepted) {
  const CQX_Setup setup = CQX_Setup::FromJson(
      R"({"options": {"IsClosedSpeed": 2147483647, "IsStepperOpenLoop": -2147483648},
          "scaling": {"samplingPeriod": 1e-9, "encoderCounts": 1e9}})",
      "drive.json");
  EXPECT_EQ(setup.GetIntOption("IsClosedSpeed"), 2147483647);
  EXPECT_EQ(setup.GetIntOption("IsStepperOpenLoop"), -2147483648);
  // Unit 1 of ATIME is ms, and with a period of 1e-9 s one millisecond is 0.001 / 1e-9 = 1e6 time
  // units. The text lists no variables, so the default ones are there and the lookup is not null.
  EXPECT_EQ(setup.FindVariable("ATIME", 1)->GetUnits()[1].m_dToIU, 1e6);
  // Sixteen levels are read; the value is then refused for what it is, not for its depth.
  try {
    // The object is one level and the fifteen arrays make sixteen. The outermost array is the list
    // of variables itself, so its element 0, shown in the message, has the remaining fourteen
    // pairs of brackets.
    CQX_Setup::FromJson("{\"variables\": " + std::string(15, '[') + std::string(15, ']') + "}",
                        "drive.json");
    FAIL() << "accepted";
  } catch (const CSetupError& error) {
    EXPECT_STREQ(error.what(),
                 "drive.json: key \"variables\"[0]: expected a variable name, got "
                 "[[[[[[[[[[[[[[]]]]]]]]]]]]]]");
  }
}

TEST(SetupTest, DefaultSetupHasTheDriveVariablesWithTheirTypesAndLimits) {
  const CQX_Setup setup;
  EXPECT_EQ(setup.IsMotionController(), 0);
  // The three closed loops are checked only for being nonzero, since they are used here as flags;
  // the exact default of 1 for the position loop is checked in the byte order mark test.
  EXPECT_NE(setup.GetIntOption("IsClosedPosition"), 0);
  EXPECT_NE(setup.GetIntOption("IsClosedSpeed"), 0);
  EXPECT_NE(setup.GetIntOption("IsClosedCurrent"), 0);
  EXPECT_EQ(setup.GetIntOption("IsStepperOpenLoop"), 0);
  // An unknown option reads as 0 when asked for in code, whereas the same name in a setup's JSON
  // is refused.
  EXPECT_EQ(setup.GetIntOption("NoSuchOption"), 0);

  struct Expected {
    const char* name;
    tagVarType type;
    double min;
    double max;
    // The names in the order of GetUnits(), so the position of a name here is the index of its
    // factor; "ms", second for ATIME, is index 1.
    const char* units;
  };
  // The limits follow from the types. TSPD spans a 32-bit integer divided by 65536, from
  // -2147483648 / 65536 = -32768 to just under 32768. Dividing by a power of two is exact here, so
  // the doubles can be compared for equality.
  for (const Expected& e :
       {Expected{"ATIME", VT_INT32, 0, 2147483647.0, "IU, ms, s"},
        Expected{"TPOS", VT_INT32, -2147483648.0, 2147483647.0, "IU, rot, deg, rad"},
        Expected{"TSPD", VT_FIXED, -32768.0, 2147483647.0 / 65536.0, "IU, rpm, rot/s, rad/s"},
        Expected{"IQ", VT_INT16, -32768.0, 32767.0, "IU, A"},
        Expected{"UQREF", VT_INT16, -32768.0, 32767.0, "IU, V"}}) {
    const CQX_Variable* variable = setup.FindVariable(e.name, 1);
    // Ends the test at a missing variable, because the lines below dereference the pointer.
    ASSERT_NE(variable, nullptr) << e.name;
    EXPECT_EQ(variable->GetType(), e.type) << e.name;
    EXPECT_EQ(variable->GetMinIU(), e.min) << e.name;
    EXPECT_EQ(variable->GetMaxIU(), e.max) << e.name;
    EXPECT_EQ(variable->UnitList(), e.units) << e.name;
    // Unit 0 is the internal unit, so its factor to internal units has to be exactly 1.
    EXPECT_EQ(variable->GetUnits()[0].m_dToIU, 1.0) << e.name;
  }
  EXPECT_EQ(setup.FindVariable("UNKNOWN", 1), nullptr);
  // Where FindVariable gives null for an unknown name, this gives a variable that can still be
  // used, with IU as its only unit.
  EXPECT_EQ(setup.VariableOrPlaceholder("UNKNOWN").UnitList(), "IU");
}

// The two keys behave differently: an option that is not mentioned keeps its default, while a
// given list of variables is the complete list.
TEST(SetupTest, OptionsMergeOverTheDefaultsAndVariablesReplaceThem) {
  const CQX_Setup setup = CQX_Setup::FromJson(
      R"({"options": {"IsClosedSpeed": 0}, "variables": ["ATIME", "IQ"],
          "scaling": {"samplingPeriod": 0.0005}})",
      "drive.json");
  EXPECT_NE(setup.GetIntOption("IsClosedPosition"), 0);
  EXPECT_EQ(setup.GetIntOption("IsClosedSpeed"), 0);
  // TPOS is among the default variables, so null here shows that the list was replaced and not
  // added to.
  EXPECT_EQ(setup.FindVariable("TPOS", 1), nullptr);
  ASSERT_NE(setup.FindVariable("ATIME", 1), nullptr);
  // With a 0.5 ms time unit, one millisecond is two time units.
  EXPECT_EQ(setup.FindVariable("ATIME", 1)->GetUnits()[1].m_dToIU, 2.0);
}

// Physical units convert through the scaling; a value within rounding noise of a whole time
// unit is taken as that unit, so that truncation does not lose one.
// The JSON text of a setup reads back as the same setup: every option, variable and unit, the
// scaling to the last bit, whatever the setup was made from.
TEST(SetupTest, ItsJsonTextReadsBackAsTheSameSetup) {
  std::vector<CQX_Setup> setups;
  for (const std::string& name : CQX_Setup::PresetNames()) {
    setups.push_back(CQX_Setup::Load(name));
  }
  setups.push_back(CQX_Setup::FromJson(
      R"({"motionController": true, "options": {"IsClosedSpeed": 0}, "variables": ["IQ", "ATIME"],
          "scaling": {"samplingPeriod": 0.000333, "encoderCounts": 4096.5,
                      "currentPerIU": 0.1, "voltagePerIU": 3e-7}})",
      "drive.json"));
  for (const CQX_Setup& setup : setups) {
    const CQX_Setup again = CQX_Setup::FromJson(setup.ToJson(), "again.json");
    EXPECT_EQ(again.ToJson(), setup.ToJson());
    EXPECT_EQ(again.IsMotionController(), setup.IsMotionController());
    EXPECT_EQ(again.GetOptions(), setup.GetOptions());
    ASSERT_EQ(again.GetVariables().size(), setup.GetVariables().size());
    for (std::size_t i = 0; i < setup.GetVariables().size(); ++i) {
      const CQX_Variable& a = again.GetVariables()[i];
      const CQX_Variable& b = setup.GetVariables()[i];
      EXPECT_EQ(a.GetName(), b.GetName());
      ASSERT_EQ(a.GetUnits().size(), b.GetUnits().size());
      for (std::size_t u = 0; u < b.GetUnits().size(); ++u) {
        EXPECT_EQ(a.GetUnits()[u].m_strName, b.GetUnits()[u].m_strName);
        EXPECT_EQ(a.GetUnits()[u].m_dToIU, b.GetUnits()[u].m_dToIU) << b.GetName();
      }
    }
  }
}

}  // namespace
