// The drawing of report figures into picture files through the Qt plot library.
#include "app/report_picture.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "app/io.h"
#include "app/loaded_module.h"
#include "workbench/plot/drawing_library.h"

namespace contour::app {

namespace {

// Returns whether name ends in suffix, whatever the case of its letters.
bool EndsWith(const std::string& name, const std::string& suffix) {
  if (name.size() < suffix.size()) {
    return false;
  }
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// Reads one side of the size: digits only, within the limits.
bool ParseSide(std::string_view text, int& side) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  return error == std::errc() && end == text.data() + text.size() && side >= kMinPictureSide &&
         side <= kMaxPictureSide;
}

// Returns the file name of the drawing library installed beside the module, under its versioned
// name, CONTOUR_PLOT_LIBRARY_FILE, which the build defines.
std::string DrawingLibraryPath() {
  const std::string module = DefaultModulePath();
  return module.substr(0, module.rfind('/') + 1) + CONTOUR_PLOT_LIBRARY_FILE;
}

}  // namespace

bool PictureFormat(const std::string& name, workbench::FigureFormat& format) {
  if (EndsWith(name, ".png")) {
    format = workbench::FigureFormat::Png;
  } else if (EndsWith(name, ".svg")) {
    format = workbench::FigureFormat::Svg;
  } else if (EndsWith(name, ".pdf")) {
    format = workbench::FigureFormat::Pdf;
  } else {
    return false;
  }
  return true;
}

bool ParsePictureSize(const std::string& text, int& width, int& height) {
  const auto cross = text.find('x');
  if (cross == std::string::npos) {
    return false;
  }
  const std::string_view all(text);
  return ParseSide(all.substr(0, cross), width) && ParseSide(all.substr(cross + 1), height);
}

std::string DrawPicture(const workbench::ReportFigure& figure, const std::string& output,
                        bool& libraryFault) {
  libraryFault = false;
  // The library draws offscreen whatever the environment says: plotting needs no display.
  workbench::DrawingLibrary library;
  std::string error = library.Open(DrawingLibraryPath());
  if (!error.empty()) {
    libraryFault = true;
    return error;
  }
  std::string bytes;
  error = library.Render(figure, bytes);
  if (!error.empty()) {
    return error;
  }
  return WriteOutput(output, bytes);
}

}  // namespace contour::app
