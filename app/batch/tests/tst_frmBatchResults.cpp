/*
 * Drives the results window through its public ShowForm and compares what it displays with
 * expected texts. Each test that needs the open window first hands a check to whenShown. ShowForm
 * then opens the window, the script runs the check against it and clicks Ok, and ShowForm returns.
 * Values read inside the check are copied into locals, so they can be compared after the window
 * has closed. The case with nothing saved scripts a message box answer instead.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "app/batch/frmBatchResults.h"
#include "filedialogs/DialogLayout.h"
#include "platform/OleColor.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;

namespace {

// Runs check on the shown window, then closes it with its Ok button.
void whenShown(const std::function<void(frmBatchResults &)> &check)
{
    // The lambda holds its own copy of check, because it runs after whenShown has returned and the
    // caller's temporary function object is gone.
    ModalScript::whenModal([check](QWidget *w) {
        auto *frm = qobject_cast<frmBatchResults *>(w);
        // On a window of another type the assertion leaves the lambda here, before the pointer is
        // dereferenced.
        ASSERT_NE(frm, nullptr);
        check(*frm);
        QTest::mouseClick(frm->findChild<QPushButton *>(u"cmdOk"_s), Qt::LeftButton);
    });
}

QString text(frmBatchResults &frm, const char *name)
{
    auto *l = frm.findChild<QLabel *>(QString::fromLatin1(name));
    // A label that cannot be found yields a marker text, so the list keeps its length and the
    // failed comparison shows which entry is absent.
    return l ? l->text() : u"<missing>"_s;
}

// One call of ShowForm with its outcome; the numeric fields stand in the order of ShowForm's
// parameters.
struct ResultsCase
{
    const char *label;
    float in, out, tnIn, tn;
    qint32 saved, unsaved, errored, tnSaved, tnUnsaved, tnErrored;
    QColor statusColour;
    QStringList expected; // the labels in the order of `names` below
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// struct's raw bytes.
void PrintTo(const ResultsCase &c, std::ostream *os)
{
    *os << c.label;
}

// The order must match the expected list of every ResultsCase, since the two are compared position
// by position.
const char *const names[] = {
    "lblBatchStatus_0", "lblBatchStatus_1",  "lblSavedICnt",        "lblSavedTnCnt",        "lblTotalSavedCnt",
    "lblFileSizeInput", "lblFileSizeOutput", "lblFileSizeThumbNail", "lblFileSizeTotalOutput", "lblSavingsOutput",
    "lblSavingsThumbNail", "lblSavingsTotal", "lblAvgFileSizeInput", "lblAvgFileSizeOutput",
    "lblAvgFileSizeThumbNail",
};

class ShownResults : public ::testing::TestWithParam<ResultsCase>
{};

TEST_P(ShownResults, ShowsEveryFigure)
{
    const ResultsCase &c = GetParam();
    QStringList shown;
    QColor colour;
    QString title;
    // Capturing the locals by reference works because the script runs inside ShowForm below, while
    // they are still alive.
    whenShown([&](frmBatchResults &frm) {
        for (const char *n : names)
            shown << text(frm, n);
        colour = frm.lblBatchStatus_1->palette().color(QPalette::WindowText);
        title = frm.windowTitle();
        EXPECT_EQ(frm.HelpContextID(), 1400);
        // A label narrower than its size hint would cut off its text, so long figures are checked
        // for fit too.
        for (QLabel *l : frm.findChildren<QLabel *>())
            EXPECT_GE(l->width(), l->sizeHint().width()) << qPrintable(l->text());
        EXPECT_GE(frm.width(), DialogLayout::widthForTitle(frm.windowTitle())) << "the title bar shows the whole title";
    });
    frmBatchResults frm;
    frm.ShowForm(c.in, c.out, c.tnIn, c.tn, c.saved, c.unsaved, c.errored, c.tnSaved, c.tnUnsaved, c.tnErrored);
    EXPECT_EQ(shown, c.expected);
    EXPECT_EQ(colour, c.statusColour);
    EXPECT_EQ(title, u"Results for Saved images"_s);
}

// Left-out counts add unsaved and errored, and percentages relate the saving to the input. In the
// first case 2048 + 1024 in and 1024 + 100 out save 1948 of 3072, shown as 63%, and 2048 over 2
// saved images averages 1024. In the third, the thumbnail size 0.4 shows as 0k, yet the total
// saving is taken from the unrounded values: 20 - 5.4 = 14.6, shown as 15k. The label becomes part
// of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Batches, ShownResults,
    ::testing::Values(
        ResultsCase{"PartlySavedIsIncompleteInRedWithSingularWords", 2048, 1024, 1024, 100, 2, 1, 0, 1, 0, 1,
                    QColor(255, 0, 0),
                    {u"Batch Incomplete (1 image and "_s, u"1 ThumbNail excluded from results.)"_s, u"2"_s, u"1"_s,
                     u"3"_s, u"2,048k"_s, u"1,024k"_s, u"100k"_s, u"1,124k"_s, u"1,024k (50%)"_s, u"924k (90%)"_s,
                     u"1,948k (63%)"_s, u"1,024k"_s, u"512k"_s, u"100k"_s}},
        ResultsCase{"CompleteWithoutThumbNailsInButtonTextColour", 300, 400, 0, 0, 3, 0, 0, 0, 0, 0,
                    OleColor::toQColor(OleColor::vbButtonText),
                    {u"Batch Complete (0 images and "_s, u"0 ThumbNails excluded from results.)"_s, u"3"_s, u"0"_s,
                     u"3"_s, u"300k"_s, u"400k"_s, u"N/A"_s, u"400k"_s, u"-100k (-33%)"_s, u"N/A"_s,
                     u"-100k (-33%)"_s, u"100k"_s, u"133k"_s, u"N/A"_s}},
        ResultsCase{"TwoLeftOutOfEachArePlural", 10, 5, 10, 0.4f, 1, 1, 1, 0, 1, 1, QColor(255, 0, 0),
                    {u"Batch Incomplete (2 images and "_s, u"2 ThumbNails excluded from results.)"_s, u"1"_s, u"0"_s,
                     u"1"_s, u"10k"_s, u"5k"_s, u"0k"_s, u"5k"_s, u"5k (50%)"_s, u"10k (96%)"_s, u"15k (73%)"_s,
                     u"10k"_s, u"5k"_s, u"N/A"_s}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(frmBatchResults, NoSavedImageShowsOnlyTheBox)
{
    // The answer must be in place before ShowForm raises the box. The thumbnail sizes 100 and 10
    // are passed on purpose beside saved counts of 0: the box appears all the same.
    MessageBoxAnswers boxes({MsgBox::vbOK});
    frmBatchResults frm;
    frm.ShowForm(0, 0, 100, 10, 0, 4, 0, 2, 0, 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"No images have been saved yet."_s);
    EXPECT_EQ(boxes.last().title, u"Batch Results"_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbOKOnly);
    EXPECT_FALSE(frm.isVisible());
}

// Zero and negative sizes read N/A, while a small positive size is still a figure: 0.3 becomes 0k
// and 0.6 becomes 1k.
TEST(frmBatchResults, FormatSizeKRoundsAndRefusesNothing)
{
    EXPECT_EQ(frmBatchResults::FormatSizeK(0), u"N/A"_s);
    EXPECT_EQ(frmBatchResults::FormatSizeK(-3), u"N/A"_s);
    EXPECT_EQ(frmBatchResults::FormatSizeK(0.3f), u"0k"_s);
    EXPECT_EQ(frmBatchResults::FormatSizeK(0.6f), u"1k"_s);
    EXPECT_EQ(frmBatchResults::FormatSizeK(1234567.f), u"1,234,567k"_s);
}

TEST(frmBatchResults, ResizeKeepsTheButtonCentredAndTheGripsInTheCorners)
{
    whenShown([](frmBatchResults &frm) {
        frm.resize(frm.width() + 100, frm.height() + 60);
        // Lets pending resize and layout events run before the positions are read.
        QApplication::processEvents();
        EXPECT_EQ(frm.cmdOk->x(), (frm.width() - frm.cmdOk->width()) / 2);
        EXPECT_EQ(frm.imgRightCornerGrip->geometry().bottomRight(), frm.rect().bottomRight());
        EXPECT_EQ(frm.imgLeftCornerGrip->geometry().bottomLeft(), frm.rect().bottomLeft());
    });
    frmBatchResults frm;
    // One saved image is enough to get the window rather than the message box.
    frm.ShowForm(10, 5, 0, 0, 1, 0, 0, 0, 0, 0);
}

} // namespace
