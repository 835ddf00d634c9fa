// File filters in the framework's form and in Qt's.
#pragma once

#include <QString>
#include <string_view>

namespace contour {

// Turns an open-file filter of the framework's form, "Name|pattern|Name|pattern||", into Qt's
// form, "Name;;Name". A name that does not show its pattern in parentheses gets it appended,
// since Qt reads the patterns from the parentheses; several patterns separated by ";" become
// separated by spaces. An empty filter gives an empty string (every file).
QString ToQtFileFilter(std::string_view filter);

}  // namespace contour
