// The editor under an allocation failure at every step of a session: the import, the refresh
// after it, a dump of the dialog, an inserted point and OK. Each time the user is told, the points
// stay whole, the session goes on, and OK writes a text that reads back.
//
// This program links the replacement of the global allocation functions in which one chosen
// allocation fails (tests/support/failing_allocation.h); it is a program of its own so that no
// other test runs with it.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "editor/editor_dlg.h"
#include "framework/file.h"
#include "framework/headless_backend.h"
#include "host/motion.h"
#include "host/setup.h"
#include "res/editor_controls.h"
#include "res/editor_dialog.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fake_file_system.h"

namespace {

using contour::testing::FakeFileSystem;

const contour::CDialogTemplateRegistration g_Template(contour::ContouringDialogTemplate());

// A transcript that never allocates while the session runs: its room is reserved before, so
// that a failure meant for the editor never lands in the test's own output.
class ReservedTranscript : public std::streambuf {
 public:
  ReservedTranscript() { m_strText.reserve(1 << 20); }
  const std::string& Text() const { return m_strText; }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof()) &&
        m_strText.size() < m_strText.capacity()) {
      m_strText.push_back(traits_type::to_char_type(c));
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const auto room = static_cast<std::streamsize>(m_strText.capacity() - m_strText.size());
    m_strText.append(text, static_cast<std::size_t>(std::min(count, room)));
    return count;
  }

 private:
  std::string m_strText;
};

// Arms the failure once the dialog is open, and checks the dialog's invariants after every
// action: equal lengths, at least one point, point 0 at time 0, the current point in the list.
class FailingBackend : public contour::CHeadlessBackend {
 public:
  FailingBackend(std::vector<contour::ScriptAction> actions, std::ostream& out, int armAfter,
                 long failAt)
      : contour::CHeadlessBackend(std::move(actions), out),
        m_nArmAfter(armAfter),
        m_nFailAt(failAt) {}

 protected:
  void OnActionApplied(CDialog& dialog) override {
    if (++m_nApplied == m_nArmAfter) {
      contour::testing::FailAllocationAfter(m_nFailAt);
    }
    if (m_nApplied <= m_nArmAfter) {
      return;
    }
    const auto& editor = dynamic_cast<CEditorDlg&>(dialog);
    const int count = editor.m_Data.m_Time.GetValuesCount();
    EXPECT_GE(count, 1) << "failure at allocation " << m_nFailAt;
    EXPECT_EQ(editor.m_Data.m_Reference.GetValuesCount(), count)
        << "failure at allocation " << m_nFailAt;
    if (count >= 1) {
      EXPECT_EQ(editor.m_Data.m_Time.GetValue(0), 0.0) << "failure at allocation " << m_nFailAt;
    }
    EXPECT_TRUE(editor.m_nCurPoint >= 0 && editor.m_nCurPoint < count)
        << "failure at allocation " << m_nFailAt;
  }

 private:
  int m_nArmAfter;
  long m_nFailAt;
  int m_nApplied = 0;
};

// What one session ended with.
struct Outcome {
  bool failed = false;
  int result = 0;
  std::string transcript;
  std::string parameters;
};

const char* const kMotion = "Type=2\r\nATIME[IU]=0 10 20\r\nIQ[IU]=5 6 7\r\nExecute=0\r\n";

// A session: the actions that set it up, those during which an allocation fails, and the points
// that OK may then write.
struct SessionCase {
  const char* name;
  std::string setUp;
  std::string actions;
  // What the session writes when nothing fails.
  std::string clean;
  // What it may write when an allocation fails.
  std::vector<std::string> allowed;
};

std::string Action(const char* verb, int id, const std::string& rest = "") {
  return std::string(verb) + " " + std::to_string(id) + (rest.empty() ? "" : " " + rest) + "\n";
}

// OK, twice: the second confirms when the first ran out of memory and kept the dialog open.
const std::string kConfirm = Action("focus", IDC_IMPORT_FROM_FILE) + "enter\n" +
                             Action("focus", IDC_IMPORT_FROM_FILE) + "enter\n";

// Plays the session with the allocation at failAt, counted from the end of its set-up, failing
// (negative: none).
Outcome PlaySession(const SessionCase& session, long failAt) {
  std::vector<contour::ScriptAction> setUp;
  std::vector<contour::ScriptAction> actions;
  EXPECT_EQ(contour::ParseScript(session.setUp, setUp), "");
  EXPECT_EQ(contour::ParseScript(session.setUp + session.actions, actions), "");
  FakeFileSystem files;
  files.content = "0 1\n5 2\n9 3\n";
  ReservedTranscript transcript;
  std::ostream out(&transcript);
  FailingBackend backend(std::move(actions), out, static_cast<int>(setUp.size()), failAt);
  CQX_Setup setup;
  CQX_Motion motion;
  CString parameters(kMotion);
  contour::testing::TakeAllocationFailure();
  Outcome outcome;
  contour::SetUiBackend(&backend);
  contour::SetFileSystem(&files);
  try {
    CEditorDlg dialog(setup, motion, parameters, nullptr);
    outcome.result = static_cast<int>(dialog.DoModal());
  } catch (const std::bad_alloc&) {
    outcome.result = -2;
  }
  contour::testing::FailAllocationAfter(-1);
  contour::SetFileSystem(nullptr);
  contour::SetUiBackend(nullptr);
  outcome.failed = contour::testing::TakeAllocationFailure();
  outcome.transcript = transcript.Text();
  outcome.parameters = parameters.Str();
  return outcome;
}

// Writes a point value as the whole number the sessions enter; a value that is not a whole number
// in the range of int is written in full, so that the comparison shows it rather than a cut-off
// or undefined conversion.
std::string WholeNumberText(double value) {
  if (value >= static_cast<double>(std::numeric_limits<int>::min()) &&
      value <= static_cast<double>(std::numeric_limits<int>::max()) && value == std::trunc(value)) {
    return std::to_string(static_cast<int>(value));
  }
  return std::to_string(value);
}

// Returns the points of a text that reads back and passes the point check, as "t,r t,r ...",
// or the reason it does not.
std::string PointsOf(const std::string& text) {
  CQX_Setup setup;
  CQX_Motion motion;
  CInternalData record(setup, motion);
  CString errors;
  if (record.ReadParameters(CString(text), errors) != 1) {
    return "does not read back: " + errors.Str();
  }
  int index = 0;
  const CString check = record.CheckPoints(index);
  if (!check.IsEmpty()) {
    return "fails the point check: " + check.Str();
  }
  std::string points;
  for (int i = 0; i < record.m_Time.GetValuesCount(); ++i) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "..." + std::string&&.
    if (i != 0) {
      points += ' ';
    }
    points += WholeNumberText(record.m_Time.GetValue(i));
    points += ',';
    points += WholeNumberText(record.m_Reference.GetValue(i));
  }
  return points;
}

class OutOfMemoryTest : public ::testing::TestWithParam<SessionCase> {};

TEST_P(OutOfMemoryTest, EveryAllocationMayFailAndTheSessionGoesOn) {
  const SessionCase& session = GetParam();
  const Outcome clean = PlaySession(session, -1);
  ASSERT_FALSE(clean.failed);
  ASSERT_EQ(clean.result, IDOK);
  ASSERT_EQ(PointsOf(clean.parameters), session.clean);
  long failAt = 0;
  for (;; ++failAt) {
    const Outcome outcome = PlaySession(session, failAt);
    if (!outcome.failed) {
      break;
    }
    ASSERT_EQ(outcome.result, IDOK) << "failure at allocation " << failAt << ":\n"
                                    << outcome.transcript;
    EXPECT_NE(outcome.transcript.find("message \"Out of memory.\"\n"), std::string::npos)
        << "failure at allocation " << failAt << ":\n"
        << outcome.transcript;
    const std::string points = PointsOf(outcome.parameters);
    EXPECT_NE(std::find(session.allowed.begin(), session.allowed.end(), points),
              session.allowed.end())
        << "failure at allocation " << failAt << ": " << points;
  }
  // The session allocates at each step; a run that never got to fail would test nothing.
  EXPECT_GT(failAt, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, OutOfMemoryTest,
    ::testing::Values(
        // The import, the refresh after it, a dump and OK. The points may be all of the import,
        // those before it when it failed before it began, or those it had read when it failed.
        SessionCase{"import_refresh_dump_ok",
                    Action("focus", IDC_TIME_EDIT),
                    "open-file /data/points.txt\n" + Action("click", IDC_IMPORT_FROM_FILE) +
                        "dump\n" + kConfirm,
                    "0,1 5,2 9,3",
                    {"0,1 5,2 9,3", "0,5 10,6 20,7", "0,1 5,2", "0,1", "0,0"}},
        // A point inserted between two others: it is there whole, or not at all.
        SessionCase{"insert_between_points_ok",
                    Action("type", IDC_TIME_EDIT, "15") + Action("type", IDC_REFERENCE_EDIT, "4"),
                    Action("click", IDC_INSERT_POINT) + kConfirm,
                    "0,5 10,6 15,4 20,7",
                    {"0,5 10,6 15,4 20,7", "0,5 10,6 20,7"}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
