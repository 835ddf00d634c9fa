// The figure streamed from the replay against the figure built from whole lists.
#include "workbench/plot/motion_figure.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "codegen/rule_code.h"
#include "workbench/motion_points.h"
#include "workbench/motion_record.h"
#include "workbench/plot/figure_builder.h"
#include "workbench/record_code.h"

namespace contour::workbench {
namespace {

using codegen::SegmentRule;

// Returns the figure built from whole lists, as plot built it before it streamed: the points as
// loaded, and every breakpoint of the code's replay.
ReportFigure WholeFigure(const std::string& text, const std::string& code) {
  MotionRecord record("default");
  const LoadedMotion loaded = LoadMotion(record.setup, text, {.translate = false});
  const ReplayResult replay = ReplayCode(code);
  EXPECT_TRUE(replay.ok()) << replay.error;
  FigureSource source;
  source.m_strFileName = "m.motion";
  source.m_nType = loaded.points.type;
  source.m_strTimeUnit = loaded.points.timeUnit;
  source.m_strReferenceUnit = loaded.points.referenceUnit;
  source.m_dTimeScale = 1.0 / loaded.points.timeToIU;
  source.m_dReferenceScale = 1.0 / loaded.points.referenceToIU;
  source.m_PointTimes = loaded.points.times;
  source.m_PointReferences = loaded.points.references;
  source.m_nTimeOrigin = loaded.points.unitTimes.front();
  source.m_Breakpoints = replay.replay.breakpoints;
  return BuildReportFigure(source, 600, 400, FigureFormat::Png);
}

void ExpectSameFigure(const ReportFigure& streamed, const ReportFigure& whole,
                      const std::string& what) {
  EXPECT_EQ(streamed.m_strTitle, whole.m_strTitle) << what;
  EXPECT_EQ(streamed.m_nPointCount, whole.m_nPointCount) << what;
  EXPECT_EQ(streamed.m_dTimeFrom, whole.m_dTimeFrom) << what;
  EXPECT_EQ(streamed.m_dTimeTo, whole.m_dTimeTo) << what;
  for (const auto& [name, a, b] :
       {std::tuple{"points", &streamed.m_Points, &whole.m_Points},
        std::tuple{"reference", &streamed.m_Reference, &whole.m_Reference},
        std::tuple{"increment", &streamed.m_Increment, &whole.m_Increment}}) {
    EXPECT_EQ(a->m_X, b->m_X) << what << ", " << name;
    EXPECT_EQ(a->m_Y, b->m_Y) << what << ", " << name;
  }
}

// A motion's text: the examples and a long list whose code takes many pieces.
std::vector<std::string> Motions() {
  std::vector<std::string> texts;
  for (const char* name : {"position-triangle", "speed-profile", "torque-profile", "on-event"}) {
    std::ifstream in(std::string(CONTOUR_EXAMPLES_DIR) + "/" + name + ".motion", std::ios::binary);
    texts.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::mt19937 random(3);
  std::uniform_int_distribution<int> step(1, 200);
  std::uniform_int_distribution<int> change(-3000, 3000);
  std::string times = "0";
  std::string references = "0";
  long time = 0;
  long reference = 0;
  for (int k = 1; k < 30000; ++k) {
    time += step(random);
    reference += change(random);
    times += ' ';
    times += std::to_string(time);
    references += ' ';
    references += std::to_string(reference);
  }
  texts.push_back("Type=0\r\nStartPoint=0\r\nATIME[IU]=" + times + "\r\nTPOS[IU]=" + references +
                  "\r\nExecute=0\r\n");
  return texts;
}

// The figure of the record's own code, written and replayed a piece at a time, and of given
// code read twice in pieces, is the figure of the whole lists, curve for curve.
TEST(MotionFigure, StreamedIsTheFigureOfTheWholeLists) {
  for (const std::string& text : Motions()) {
    for (const SegmentRule rule : {SegmentRule::kDefault, SegmentRule::kTwoRate}) {
      MotionRecord record("default");
      ASSERT_EQ(FillFromText(record, text), "");
      int index = 0;
      std::string code;
      ASSERT_EQ(TranslateRecord(record.data, rule, index, code), "");
      const ReportFigure whole = WholeFigure(text, code);
      const MotionFigure own =
          BuildMotionFigure(record.data, "m.motion", nullptr, rule, 600, 400, FigureFormat::Png);
      ASSERT_TRUE(own.ok()) << own.error;
      ExpectSameFigure(own.figure, whole, text.substr(0, 30) + ", the record's code");
      const CodeSource pieces = [&code](const std::function<void(std::string_view)>& onPiece) {
        for (std::size_t at = 0; at < code.size(); at += 777) {
          onPiece(std::string_view(code).substr(at, 777));
        }
        return std::string();
      };
      const MotionFigure given =
          BuildMotionFigure(record.data, "m.motion", &pieces, rule, 600, 400, FigureFormat::Png);
      ASSERT_TRUE(given.ok()) << given.error;
      ExpectSameFigure(given.figure, whole, text.substr(0, 30) + ", given code");
    }
  }
}

// Code longer than the motion widens the time range to its end; a refused line, code of another
// type and a failed reading stop the figure with what was wrong.
TEST(MotionFigure, GivenCodeSetsTheRangeOrStopsTheFigure) {
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record,
                         "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 100\r\n"
                         "Execute=0\r\n"),
            "");
  const auto source = [](std::string code) {
    return CodeSource([code](const std::function<void(std::string_view)>& onPiece) {
      onPiece(code);
      return std::string();
    });
  };
  const CodeSource longer = source(
      "  MODE PC;\r\n  SEG 10U, 10.0;\r\n  UPD;\r\n  SEG 30U, 0.0;\r\n"
      "  SEG 0, 0.0;\r\n");
  const MotionFigure widened = BuildMotionFigure(record.data, "m", &longer, SegmentRule::kDefault,
                                                 600, 400, FigureFormat::Png);
  ASSERT_TRUE(widened.ok()) << widened.error;
  EXPECT_EQ(widened.figure.m_dTimeTo, 40);
  EXPECT_EQ(widened.figure.m_Reference.m_X.back(), 40);

  const CodeSource refused = source("  MODE PC;\r\n  SEG 10U, 10.0;\r\n  UPD;\r\n  GOTO 1;\r\n");
  const MotionFigure stopped = BuildMotionFigure(record.data, "m", &refused, SegmentRule::kDefault,
                                                 600, 400, FigureFormat::Png);
  EXPECT_EQ(stopped.fault, FigureFault::kReplay);
  EXPECT_EQ(stopped.line, 4);
  EXPECT_EQ(stopped.error, "not a code line: GOTO 1;");

  const CodeSource speed = source("  MODE SC;\r\n  SEG 10U, 10.0;\r\n  UPD;\r\n  SEG 0, 0.0;\r\n");
  const MotionFigure other = BuildMotionFigure(record.data, "m", &speed, SegmentRule::kDefault, 600,
                                               400, FigureFormat::Png);
  EXPECT_EQ(other.fault, FigureFault::kMode);
  EXPECT_EQ(other.error, "the code drives Speed contouring, the motion is Position");

  const CodeSource unreadable = [](const std::function<void(std::string_view)>&) {
    return std::string("cannot read \"x\": Permission denied");
  };
  const MotionFigure failed = BuildMotionFigure(record.data, "m", &unreadable,
                                                SegmentRule::kDefault, 600, 400, FigureFormat::Png);
  EXPECT_EQ(failed.fault, FigureFault::kReadCode);
  EXPECT_EQ(failed.error, "cannot read \"x\": Permission denied");
}

// Points that fail the point check have no code of their own to draw.
TEST(MotionFigure, APointThatFailsTheCheckStopsTheFigure) {
  MotionRecord record("default");
  ASSERT_EQ(FillFromText(record,
                         "Type=0\r\nStartPoint=1\r\nATIME[IU]=0 70000\r\nTPOS[IU]=0 1\r\n"
                         "Execute=0\r\n"),
            "");
  const MotionFigure made = BuildMotionFigure(record.data, "m", nullptr, SegmentRule::kDefault, 600,
                                              400, FigureFormat::Png);
  EXPECT_EQ(made.fault, FigureFault::kCheck);
  EXPECT_EQ(made.error, "point 1: Time-axis point is too far away from previous point.");
}

}  // namespace
}  // namespace contour::workbench
