// The plot command: a picture of a motion and the replay of its code.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "app/commands.h"

namespace contour {

// What `contour plot` is given on its command line.
struct PlotArguments {
  std::string m_strCode;
  std::string m_strOutput;
  std::string m_strSize = "1200x800";
  std::string m_strMotion;
  std::string m_strRule = "default";
};

// Adds the plot command and its options to app; the values land in arguments and options.
CLI::App* AddPlotCommand(CLI::App& app, CommonOptions& options, PlotArguments& arguments);

// Draws the report figure of a motion: its points and the replay of its drive code (the code
// that translate makes, or the file given), written whole as PNG, SVG or PDF. The drawing
// library is loaded from beside the program only here, and draws offscreen.
int RunPlot(const CommonOptions& options, const PlotArguments& arguments);

}  // namespace contour
