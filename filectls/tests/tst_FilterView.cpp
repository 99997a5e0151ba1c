// filectls/tests/tst_FilterView.cpp
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "filectls/FilterView.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

QStringList rows(FilterView &v)
{
    auto *cmb = v.findChild<QComboBox *>(u"cmbFilterNames"_s);
    QStringList out;
    for (int i = 0; i < cmb->count(); ++i)
        out << cmb->itemText(i);
    return out;
}

// Moves the combo box through its rows, since Filter() tells the pattern of the shown row, and
// puts the first row shown back at the end so that the caller sees no change.
QStringList patterns(FilterView &v)
{
    // The pattern of each row, read through the row the list shows.
    auto *cmb = v.findChild<QComboBox *>(u"cmbFilterNames"_s);
    const int keep = cmb->currentIndex();
    QStringList out;
    for (int i = 0; i < cmb->count(); ++i) {
        cmb->setCurrentIndex(i);
        out << v.Filter();
    }
    cmb->setCurrentIndex(keep);
    return out;
}

// One filter string with the rows, the pattern of each row and the joined run of supported
// extensions it must give. A flag of 1 asks for the combined row, 0 leaves it out.
struct BuildCase
{
    const char *label;
    qint32 flag;
    QString filter;
    QStringList rows;
    QStringList patterns;
    QString allSupported;
};

class FilterViewBuild : public ::testing::TestWithParam<BuildCase> {};

// The flag goes in before the filter, as the rows are built inside setFilter.
TEST_P(FilterViewBuild, GivesTheRowsPatternsAndSupportedRun)
{
    const BuildCase &c = GetParam();
    FilterView v;
    v.setFileFilterFlag(c.flag);
    v.setFilter(c.filter);
    EXPECT_EQ(rows(v), c.rows);
    EXPECT_EQ(patterns(v), c.patterns);
    EXPECT_EQ(v.AllSupportedFmts(), c.allSupported);
}

const QString jpgAndAll = u"Jpeg (*.jpg)|.JPG|All Files (*.*)|*.*"_s;

// A filter is made of name and pattern pairs, so three parts such as Jpeg|.JPG|Bitmap are refused
// as a whole and give the one fallback row. Wildcards stay out of the supported run: .JPG and *.*
// give .JPG, and *.* alone gives an empty run, which the combined row then has as its pattern. The
// fallback row is the exception and reports *.* as supported.
INSTANTIATE_TEST_SUITE_P(Cases, FilterViewBuild, ::testing::Values(
    BuildCase{"EmptyStringGivesTheFallbackRow", 0, {}, {u"All Files (*.*)"_s}, {u"*.*"_s}, u"*.*"_s},
    BuildCase{"OddPartsGiveTheFallbackEvenWithAutoFilter", 1, u"Jpeg|.JPG|Bitmap"_s, {u"All Files (*.*)"_s},
              {u"*.*"_s}, u"*.*"_s},
    BuildCase{"AutoFilterAddsTheSupportedRow", 1, jpgAndAll,
              {u"All Supported Files"_s, u"Jpeg (*.jpg)"_s, u"All Files (*.*)"_s}, {u".JPG"_s, u".JPG"_s, u"*.*"_s},
              u".JPG"_s},
    BuildCase{"WithoutTheFlagTwoRows", 0, jpgAndAll, {u"Jpeg (*.jpg)"_s, u"All Files (*.*)"_s},
              {u".JPG"_s, u"*.*"_s}, u".JPG"_s},
    BuildCase{"PartsAreTrimmedAndRunsJoined", 0, u" Jpeg | .JPG.JPEG.JIFF |Bitmap|.BMP.DIB.RLE "_s,
              {u"Jpeg"_s, u"Bitmap"_s}, {u".JPG.JPEG.JIFF"_s, u".BMP.DIB.RLE"_s}, u".JPG.JPEG.JIFF.BMP.DIB.RLE"_s},
    BuildCase{"AutoFilterWithOnlyWildcardsIsEmpty", 1, u"All|*.*"_s, {u"All Supported Files"_s, u"All"_s},
              {QString(), u"*.*"_s}, QString()}),
    [](const auto &info) { return std::string(info.param.label); });

// The combined row and the Jpeg row both hold .JPG here, so the first of them, 0, is found. A
// pattern that is in no row gives 0 too, so a caller cannot tell a miss from a match in the first
// row.
TEST(FilterView, IndexOfFilterFindsTheFirstEqualPatternWithoutRegardToCase)
{
    FilterView v;
    v.setFileFilterFlag(UseAutoFilter);
    v.setFilter(jpgAndAll);
    EXPECT_EQ(v.IndexOfFilter(u".jpg"_s), 0);
    EXPECT_EQ(v.IndexOfFilter(u"*.*"_s), 2);
    EXPECT_EQ(v.IndexOfFilter(u".png"_s), 0);
}

// An index of 5 with three rows is remembered as 5 while row 0 is shown, so FilterIndex and the
// visible row can differ. A negative index is ignored and leaves the 5 in place; 2 is in range and
// shows .C.
TEST(FilterView, AnIndexBeyondTheRowsIsKeptAndRowZeroShown)
{
    FilterView v;
    v.setFilterIndex(5);
    v.setFilter(u"A|.A|B|.B|C|.C"_s);
    EXPECT_EQ(v.FilterIndex(), 5);
    EXPECT_EQ(v.Filter(), u".A"_s);
    v.setFilterIndex(-1);
    EXPECT_EQ(v.FilterIndex(), 5);
    v.setFilterIndex(2);
    EXPECT_EQ(v.Filter(), u".C"_s);
}

// Setting the flag does not rebuild the rows. The list stays at two until the same filter is set
// again, and then has three.
TEST(FilterView, FlagSetAfterTheFilterWaitsForTheNextFilter)
{
    FilterView v;
    v.setFilter(jpgAndAll);
    v.setFileFilterFlag(UseAutoFilter);
    EXPECT_EQ(rows(v).size(), 2);
    v.setFilter(jpgAndAll);
    EXPECT_EQ(rows(v).size(), 3);
}

TEST(FilterView, OnlyAUsersPickRaisesChangeAfterTheIndexIsUpdated)
{
    FilterView v;
    v.setFilter(jpgAndAll);
    v.show();
    int changes = 0;
    // Starts at a value no row has, so a handler that did not run or read too early shows up in
    // the check below.
    qint16 indexSeen = -1;
    QObject::connect(&v, &FilterView::Change, [&] {
        ++changes;
        indexSeen = v.FilterIndex();
    });
    // Changes by code, both of the index and of the whole filter, must stay silent; otherwise a
    // handler that corrects the index would call itself.
    v.setFilterIndex(1);
    v.setFilter(jpgAndAll);
    EXPECT_EQ(changes, 0);

    // Back to the first of the two rows, so that the Down key has a row to move to.
    v.setFilterIndex(0);
    auto *cmb = v.findChild<QComboBox *>(u"cmbFilterNames"_s);
    QTest::keyClick(cmb, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    // The handler must already read the new index, because listeners ask the control for its
    // filter from inside the signal.
    EXPECT_EQ(indexSeen, 1);
    EXPECT_EQ(v.Filter(), u"*.*"_s);
}

// One pattern with the two values derived from it: the extension used for saving and the pattern
// in the form a file list box takes.
struct DerivedCase
{
    const char *label;
    QString pattern;
    QString saveType;
    QString vbFilter;
};

class FilterViewDerived : public ::testing::TestWithParam<DerivedCase> {};

// The save type is the first extension in lower case without its dot, so .JPG.JPEG.JIFF gives jpg.
// The file list form puts a star before each extension and a semicolon between them. "All files"
// has no save type and comes out as *.*;*.*.
TEST_P(FilterViewDerived, GivesSaveTypeAndFileListPattern)
{
    const DerivedCase &c = GetParam();
    FilterView v;
    v.setFilter(u"Row|"_s + c.pattern);
    EXPECT_EQ(v.SelSaveType(), c.saveType);
    EXPECT_EQ(v.VBFilter(), c.vbFilter);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterViewDerived, ::testing::Values(
    DerivedCase{"OneExtension", u".JPG"_s, u"jpg"_s, u"*.JPG"_s},
    DerivedCase{"ARun", u".JPG.JPEG.JIFF"_s, u"jpg"_s, u"*.JPG;*.JPEG;*.JIFF"_s},
    DerivedCase{"AllFilesTwice", u"*.*"_s, QString(), u"*.*;*.*"_s}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
