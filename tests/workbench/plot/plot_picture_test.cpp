// Tests of `contour plot` as a user runs it: the pictures it writes, read back and looked at.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs contour with args in an environment without a display, where the user named a Qt
// platform that cannot open: plot must draw offscreen all the same. Returns the exit code.
int Contour(const std::string& args) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '";
  command += CONTOUR_PROGRAM;
  command += "' ";
  command += args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs contour plot with args.
int Plot(const std::string& args) {
  return Contour("plot " + args);
}

// The colours the figure draws its curves, its limits and its faults in, with room for the
// lines' soft edges.
bool IsReferenceBlue(QRgb c) {
  return qBlue(c) > 140 && qBlue(c) - qRed(c) > 100 && qGreen(c) < 140;
}
bool IsIncrementRed(QRgb c) {
  return qRed(c) > 180 && qRed(c) - qGreen(c) > 100 && qRed(c) - qBlue(c) > 100;
}
bool IsAccelerationGreen(QRgb c) {
  return qGreen(c) > 120 && qGreen(c) - qRed(c) > 80 && qRed(c) < 60;
}
bool IsLimitPurple(QRgb c) {
  return qRed(c) > 170 && qRed(c) - qGreen(c) > 50 && qBlue(c) - qGreen(c) > 20;
}
bool IsFaultOrange(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 190 && qBlue(c) < 60;
}

// Where pixels of one colour lie in a band of rows of the picture.
struct Ink {
  int m_nCount = 0;
  int m_nLeft = -1;
  int m_nRight = -1;
  // The highest such pixel (smallest row) and its column.
  int m_nTop = -1;
  int m_nTopColumn = -1;
  // The row of the leftmost and of the rightmost column that has the colour.
  int m_nLeftRow = -1;
  int m_nRightRow = -1;
};

template <typename Is>
Ink FindInk(const QImage& image, double fromRow, double toRow, Is is) {
  Ink ink;
  const int first = static_cast<int>(fromRow * image.height());
  const int last = static_cast<int>(toRow * image.height());
  for (int x = 0; x < image.width(); ++x) {
    for (int y = first; y < last; ++y) {
      if (!is(image.pixel(x, y))) {
        continue;
      }
      ++ink.m_nCount;
      if (ink.m_nLeft < 0) {
        ink.m_nLeft = x;
        ink.m_nLeftRow = y;
      }
      if (x > ink.m_nRight) {
        ink.m_nRight = x;
        ink.m_nRightRow = y;
      }
      if (ink.m_nTop < 0 || y < ink.m_nTop) {
        ink.m_nTop = y;
        ink.m_nTopColumn = x;
      }
    }
  }
  return ink;
}

// The rows of the three panes at 1200x800, as fractions of the height, clear of the title and the
// legend above them, of each pane's time axis and of the lowest pane's axis label: the points and
// the reference, the increment, the acceleration.
constexpr double kTopFrom = 0.09;
constexpr double kTopTo = 0.43;
constexpr double kMiddleFrom = 0.49;
constexpr double kMiddleTo = 0.70;
constexpr double kBottomFrom = 0.76;
constexpr double kBottomTo = 0.94;

class PlotPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder =
        fs::temp_directory_path() /
        ("plot_picture_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
  }
  void TearDown() override {
    if (std::getenv("KEEP_PLOTS") == nullptr)
      fs::remove_all(m_Folder);
  }

  std::string Path(const std::string& name) const { return (m_Folder / name).string(); }

  fs::path m_Folder;
};

// The triangle rises for 10 units and falls for 15: the top pane shows the reference peaking at
// 10/25 of the time axis, the middle pane the speed stepping from +100 down to -66.7, the bottom
// pane the acceleration at the points, and each pane holds only its own curve.
TEST_F(PlotPicture, PngShowsThreePanesOfCurves) {
  const std::string picture = Path("triangle.png");
  ASSERT_EQ(
      Plot("--size 1200x800 -o '" + picture + "' '" EXAMPLES_DIR "/position-triangle.motion'"), 0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 1200);
  EXPECT_EQ(image.height(), 800);

  const Ink reference = FindInk(image, kTopFrom, kTopTo, IsReferenceBlue);
  ASSERT_GT(reference.m_nCount, 1000);
  const double peakAt = static_cast<double>(reference.m_nTopColumn - reference.m_nLeft) /
                        (reference.m_nRight - reference.m_nLeft);
  EXPECT_NEAR(peakAt, 10.0 / 25.0, 0.02);
  // Both ends of the line are at 0, far below the peak.
  EXPECT_GT(reference.m_nLeftRow - reference.m_nTop, 180);
  EXPECT_NEAR(reference.m_nLeftRow, reference.m_nRightRow, 3);

  const Ink speed = FindInk(image, kMiddleFrom, kMiddleTo, IsIncrementRed);
  ASSERT_GT(speed.m_nCount, 1000);
  // +100 then -66.7: the left end of the step line is higher than the right end.
  EXPECT_LT(speed.m_nLeftRow + 40, speed.m_nRightRow);
  // The accelerations 20, -13.3 and 8.9 counts per unit squared: the line starts at its highest
  // and its lowest is at 10/25 of the time axis.
  const Ink acceleration = FindInk(image, kBottomFrom, kBottomTo, IsAccelerationGreen);
  ASSERT_GT(acceleration.m_nCount, 500);
  EXPECT_NEAR(acceleration.m_nLeftRow, acceleration.m_nTop, 3);
  EXPECT_GT(acceleration.m_nRightRow, acceleration.m_nLeftRow + 30);
  EXPECT_EQ(FindInk(image, kTopFrom, kTopTo, IsIncrementRed).m_nCount, 0);
  EXPECT_EQ(FindInk(image, kMiddleFrom, kMiddleTo, IsReferenceBlue).m_nCount, 0);
  EXPECT_EQ(FindInk(image, kBottomFrom, kBottomTo, IsReferenceBlue).m_nCount, 0);
  EXPECT_EQ(FindInk(image, kTopFrom, kMiddleTo, IsAccelerationGreen).m_nCount, 0);
  // No limit was given: no limit line and no fault.
  EXPECT_EQ(FindInk(image, kTopFrom, kBottomTo, IsLimitPurple).m_nCount, 0);
  EXPECT_EQ(FindInk(image, kTopFrom, kBottomTo, IsFaultOrange).m_nCount, 0);
}

// With limits the panes of the values they bound draw them as dashed lines and mark the points
// over them: the triangle's speed of 100 at point 1 is over 90 (the middle pane), its
// acceleration of 20 at point 0 over 15 (the bottom pane), and the reference has no limit.
TEST_F(PlotPicture, DrawsTheLimitsAndMarksTheFaultsInTheirPanes) {
  const std::string picture = Path("limits.png");
  ASSERT_EQ(Plot("--max-speed 90IU/ms --max-accel 15IU/ms2 -o '" + picture +
                 "' '" EXAMPLES_DIR "/position-triangle.motion'"),
            0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(FindInk(image, kTopFrom, kTopTo, IsLimitPurple).m_nCount, 0);
  EXPECT_EQ(FindInk(image, kTopFrom, kTopTo, IsFaultOrange).m_nCount, 0);
  // Two lines at +-90 across the middle pane, and one mark at the peak's time.
  const Ink speedLimit = FindInk(image, kMiddleFrom, kMiddleTo, IsLimitPurple);
  EXPECT_GT(speedLimit.m_nRight - speedLimit.m_nLeft, 1000);
  const Ink speedFault = FindInk(image, kMiddleFrom, kMiddleTo, IsFaultOrange);
  ASSERT_GT(speedFault.m_nCount, 10);
  const Ink speed = FindInk(image, kMiddleFrom, kMiddleTo, IsIncrementRed);
  const double faultAt =
      static_cast<double>(speedFault.m_nLeft - speed.m_nLeft) / (speed.m_nRight - speed.m_nLeft);
  EXPECT_NEAR(faultAt, 10.0 / 25.0, 0.02);
  // The speed limit's line lies below the mark of the speed over it.
  EXPECT_GT(speedLimit.m_nTop, speedFault.m_nTop);
  // One mark at the start of the bottom pane, over the limit's line.
  const Ink accelerationLimit = FindInk(image, kBottomFrom, kBottomTo, IsLimitPurple);
  EXPECT_GT(accelerationLimit.m_nRight - accelerationLimit.m_nLeft, 1000);
  const Ink accelerationFault = FindInk(image, kBottomFrom, kBottomTo, IsFaultOrange);
  ASSERT_GT(accelerationFault.m_nCount, 10);
  EXPECT_LT(accelerationFault.m_nRight, speed.m_nLeft + 20);
  EXPECT_GT(accelerationLimit.m_nTop, accelerationFault.m_nTop);
}

// The worked example's chain, a CSV of a one-turn move through import and translate, ends in a
// figure whose top pane rises from 0 to 360 degrees and whose middle pane shows the speed rising
// from 0 and falling back to 0.
TEST_F(PlotPicture, WorkedExampleEndsInThreePanesOfCurves) {
  const std::string motion = Path("move.motion");
  const std::string code = Path("move.code");
  const std::string picture = Path("move.png");
  ASSERT_EQ(Contour("import --type position --time-unit s --ref-unit deg -o '" + motion +
                    "' '" EXAMPLES_DIR "/move-360deg.csv' 2>/dev/null"),
            0);
  ASSERT_EQ(Contour("translate -o '" + code + "' '" + motion + "'"), 0);
  ASSERT_EQ(Plot("--code '" + code + "' -o '" + picture + "' '" + motion + "'"), 0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());

  // 501 points are grey dots under the reference line, which shows blue along its whole length.
  const Ink reference = FindInk(image, kTopFrom, kTopTo, IsReferenceBlue);
  ASSERT_GT(reference.m_nCount, 1000);
  EXPECT_GT(reference.m_nLeftRow - reference.m_nRightRow, 200);
  const Ink speed = FindInk(image, kMiddleFrom, kMiddleTo, IsIncrementRed);
  ASSERT_GT(speed.m_nCount, 1000);
  EXPECT_GT(reference.m_nRight - reference.m_nLeft, 1000);
  // The speed starts and ends at 0, at the same height, and peaks in the middle of the move.
  EXPECT_NEAR(speed.m_nLeftRow, speed.m_nRightRow, 3);
  EXPECT_GT(speed.m_nLeftRow - speed.m_nTop, 100);
  const double peakAt =
      static_cast<double>(speed.m_nTopColumn - speed.m_nLeft) / (speed.m_nRight - speed.m_nLeft);
  EXPECT_GT(peakAt, 0.3);
  EXPECT_LT(peakAt, 0.7);
}

// A one-unit spike in a long, low motion is far narrower than a pixel column; the picture still
// shows it at its full height and in its place.
TEST_F(PlotPicture, KeepsANarrowPeakOfALongMotion) {
  constexpr int kPoints = 40001;
  constexpr int kSpike = 24690;
  const std::string motion = Path("long.motion");
  {
    std::ofstream out(motion);
    out << "Type=0\r\nStartPoint=1\r\nATIME[IU]=";
    for (int i = 0; i < kPoints; ++i) {
      out << i << ' ';
    }
    out << "\r\nTPOS[IU]=";
    for (int i = 0; i < kPoints; ++i) {
      const int wave = i == 0 ? 0 : static_cast<int>(std::lround(50 * std::sin(i * 0.01)));
      out << (i == kSpike ? 20000 : wave) << ' ';
    }
    out << "\r\nExecute=0\r\n";
  }
  const std::string picture = Path("long.png");
  ASSERT_EQ(Plot("--size 1200x800 -o '" + picture + "' '" + motion + "'"), 0);
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull());
  // The points cover most of the reference line; the speed line below spans the shared time
  // axis from the first point to the last.
  const Ink reference = FindInk(image, kTopFrom, kTopTo, IsReferenceBlue);
  const Ink speed = FindInk(image, kMiddleFrom, kMiddleTo, IsIncrementRed);
  ASSERT_GT(reference.m_nCount, 300);
  ASSERT_GT(speed.m_nRight - speed.m_nLeft, 1000);
  const double spikeAt = static_cast<double>(reference.m_nTopColumn - speed.m_nLeft) /
                         (speed.m_nRight - speed.m_nLeft);
  EXPECT_NEAR(spikeAt, static_cast<double>(kSpike) / (kPoints - 1), 0.005);
  // The wave is 1/200 of the spike's height and lies at 0, low in the pane: the spike reaches
  // the top of the pane.
  EXPECT_LT(reference.m_nTop, 0.12 * image.height());
}

// A picture written through a link replaces the link's target, whole, and leaves the link a link.
TEST_F(PlotPicture, WritesThroughALink) {
  const std::string target = Path("target.png");
  const std::string link = Path("link.png");
  { std::ofstream(target) << "old"; }
  fs::create_symlink("target.png", link);
  ASSERT_EQ(Plot("-o '" + link + "' '" EXAMPLES_DIR "/speed-profile.motion'"), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  const QImage image(QString::fromStdString(target));
  EXPECT_EQ(image.size(), QSize(1200, 800));
}

// SVG and PDF come out whole: an SVG that Qt's own reader draws, at the size asked for in
// points, and a PDF with its header and its end marker.
TEST_F(PlotPicture, SvgAndPdfAreWholeDocuments) {
  const std::string svg = Path("torque.svg");
  const std::string pdf = Path("torque.pdf");
  const std::string motion = "'" EXAMPLES_DIR "/torque-profile.motion'";
  ASSERT_EQ(Plot("--size 900x600 -o '" + svg + "' " + motion), 0);
  ASSERT_EQ(Plot("--size 900x600 -o '" + pdf + "' " + motion), 0);

  QSvgRenderer renderer(QString::fromStdString(svg));
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 900, 600));
  QFile svgFile(QString::fromStdString(svg));
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray svgText = svgFile.readAll();
  EXPECT_TRUE(svgText.startsWith("<?xml"));
  EXPECT_TRUE(svgText.contains("torque-profile.motion"));
  EXPECT_TRUE(svgText.trimmed().endsWith("</svg>"));

  QFile pdfFile(QString::fromStdString(pdf));
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray pdfBytes = pdfFile.readAll();
  EXPECT_TRUE(pdfBytes.startsWith("%PDF-1."));
  EXPECT_TRUE(pdfBytes.trimmed().endsWith("%%EOF"));
  EXPECT_TRUE(pdfBytes.contains("/MediaBox [0 0 900"));
  EXPECT_GT(pdfBytes.size(), 2000);
}

}  // namespace
