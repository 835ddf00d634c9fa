// The conversion of dialog units to pixels for the dialog font.
#include "framework/qt/dialog_units.h"

#include <QFontMetrics>
#include <climits>

namespace contour {

namespace {

// Returns value * numerator / denominator rounded half away from zero, as the dialog manager
// scales, clamped to the range of int so that no template value can overflow.
int ScaleRounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  const long long scaled =
      product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  if (scaled > INT_MAX) {
    return INT_MAX;
  }
  if (scaled < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(scaled);
}

}  // namespace

DialogBaseUnits MeasureBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  DialogBaseUnits base;
  // The average width is that of the 52 letters, rounded, as the dialog manager measures it:
  // the width a font states for itself weighs letters by their frequency in text and comes out
  // narrower, which would make controls too small for their captions.
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  base.m_nX = (letters / 26 + 1) / 2;
  base.m_nY = metrics.height();
  // A font that measures nothing still gives a usable layout rather than one of size zero.
  if (base.m_nX <= 0) {
    base.m_nX = 1;
  }
  if (base.m_nY <= 0) {
    base.m_nY = 1;
  }
  return base;
}

int DialogUnitsToPixelsX(int units, const DialogBaseUnits& base) {
  return ScaleRounded(units, base.m_nX, 4);
}

int DialogUnitsToPixelsY(int units, const DialogBaseUnits& base) {
  return ScaleRounded(units, base.m_nY, 8);
}

QRect DialogRectToPixels(int x, int y, int cx, int cy, const DialogBaseUnits& base) {
  return QRect(DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
               DialogUnitsToPixelsX(cx, base), DialogUnitsToPixelsY(cy, base));
}

}  // namespace contour
