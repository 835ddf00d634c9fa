// Dialog units in pixels, from the dialog's font.
#pragma once

#include <QFont>
#include <QRect>

namespace contour {

// The base units of a dialog font in pixels. A dialog template places its controls in dialog
// units: a horizontal unit is a quarter of the font's average character width and a vertical
// one an eighth of its height, so that the layout grows with the font.
struct DialogBaseUnits {
  int m_nX = 0;  // The average width of the letters a to z and A to Z.
  int m_nY = 0;  // The character height.
};

// Measures the base units of font.
DialogBaseUnits MeasureBaseUnits(const QFont& font);

// Converts a horizontal distance in dialog units to pixels, rounded to the nearest pixel.
int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base);

// Converts a vertical distance in dialog units to pixels, rounded to the nearest pixel.
int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base);

// Converts a rectangle in dialog units (left, top, width, height) to one in pixels.
QRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base);

}  // namespace contour
