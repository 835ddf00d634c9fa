// The translation of the framework's file filters into Qt's.
#include "framework/qt/file_filter.h"

#include <QStringList>

namespace contour {

QString ToQtFileFilter(std::string_view filter) {
  const QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size()))
                                .split(QLatin1Char('|'));
  QStringList filters;
  // The parts come in pairs of a name and its patterns; an empty name ends the list.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    if (name.isEmpty()) {
      break;
    }
    // Qt reads the patterns from the parentheses of the name, so the name's own are replaced by
    // the given ones. "*.*" means every file, also one without an extension, which is "*" to Qt.
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QStringLiteral("*.*")) {
        pattern = QStringLiteral("*");
      }
    }
    QString label = name;
    const qsizetype open = label.lastIndexOf(QStringLiteral(" ("));
    if (open >= 0 && label.endsWith(QLatin1Char(')'))) {
      label.truncate(open);
    }
    filters << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace contour
