// The translation of file filters into Qt's form.
#include "framework/qt/file_filter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char* framework;
  const char* qt;
};

class FileFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilterTest, BecomesQtsForm) {
  EXPECT_EQ(contour::ToQtFileFilter(GetParam().framework).toStdString(), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FileFilterTest,
    ::testing::Values(  // "*.*" is every file, also one without an extension: "*" to Qt.
        FilterCase{"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                   "Text Files (*.txt);;All Files (*)"},
        // A name without its patterns gets them, in Qt's space-separated form.
        FilterCase{"Motions|*.motion;*.txt||", "Motions (*.motion *.txt)"},
        // What follows the empty name that ends the list is not a filter.
        FilterCase{"Text (*.txt)|*.txt||Stray|*.x|", "Text (*.txt)"}, FilterCase{"", ""}));

}  // namespace
