/*
 * Drives the thumbnail preview window and checks its picture, status panels, layout, error notice
 * and what is kept on closing. A test sets the image settings and preferences, then hands a lambda
 * to showForm; the lambda runs while the window is open and closes it, with cmdOk unless the way
 * of closing is under test. Expectations after showForm look at what the closed window left in the
 * image and its settings. The engine's counters tell a full remake from a mere recompression.
 */
#include <algorithm>

#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/thumbnails/tests/TNPreviewFixture.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/MsgLabelEx.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class TNPreviewTest : public TNPreviewFixture
{
};

TEST_F(TNPreviewTest, OpeningAnImageWithoutThumbnailMakesOneAndOkKeepsIt)
{
    // The setting starts switched off, so the ticked box and the single make show that opening the
    // window is what turns the thumbnail on.
    settings().setThumbNail(false);
    settings().setThumbNailSelSize(1);
    const bool ok = showForm([&] {
        EXPECT_TRUE(child<QCheckBox>(u"chkThumbNail"_s)->isChecked());
        EXPECT_EQ(engine.makes, 1);
        EXPECT_EQ(image.TNIWidth(), 120);
        EXPECT_EQ(image.TNIHeight(), 90);
        EXPECT_EQ(win->windowTitle(), u"Thumbnail Preview      (Actual Size 120w x 90h)"_s);
        EXPECT_EQ(child<QLabel>(u"lblThumbNailSize_1"_s)->text(), u"[120w x 90h pixels]"_s);
        press(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(settings().ThumbNail());
    EXPECT_EQ(image.TNIWidth(), 120);
    EXPECT_FALSE(win->DefSettingValuesChanged());
}

struct CloseCase
{
    const char *label;
    std::function<void(QWidget *)> close;
};
// GoogleTest finds this by argument lookup and prints the label; without it a failing case would
// be described by the raw bytes of the struct.
void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.label; }

class TNPreviewClose : public TNPreviewTest, public ::testing::WithParamInterface<CloseCase> {};

// Width 11 and height 22 fit none of the preset boxes, so finding them again after closing proves
// a restore. Pressing the third size first overwrites them and the chosen size; without that step
// an unrestored size choice would go unnoticed.
TEST_P(TNPreviewClose, AfterASizeChangeRestoresEveryThumbnailField)
{
    settings().setThumbNail(false);
    settings().setThumbNailSelSize(0);
    settings().setThumbNailCompIdx(7);
    image.setTNFileSize(1234);
    image.setTNIWidth(11);
    image.setTNIHeight(22);
    image.setThumbNailError(0);
    const bool ok = showForm([&] {
        press(u"optThumbNailSelSize_2"_s);
        EXPECT_EQ(image.TNIWidth(), 160);
        EXPECT_EQ(settings().ThumbNailSelSize(), 2);
        GetParam().close(win);
    });
    // Even done(QDialog::Accepted) has to give false here: the result says whether cmdOk was
    // pressed, not which code the dialog ended with.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(settings().ThumbNail());
    EXPECT_EQ(settings().ThumbNailSelSize(), 0);
    EXPECT_EQ(settings().ThumbNailCompIdx(), 7);
    EXPECT_EQ(image.TNFileSize(), 1234);
    EXPECT_EQ(image.TNIWidth(), 11);
    EXPECT_EQ(image.TNIHeight(), 22);
}

INSTANTIATE_TEST_SUITE_P(Ways, TNPreviewClose, ::testing::Values(
    CloseCase{"CancelButton", [](QWidget *w) { ThumbDialogsFixture::click(w->findChild<QPushButton *>(u"cmdCancel"_s)); }},
    CloseCase{"CloseBox", [](QWidget *w) { w->close(); }},
    CloseCase{"ParentGoes", [](QWidget *w) { static_cast<QDialog *>(w)->done(QDialog::Accepted); }}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TNPreviewTest, EscapeDoesNotCancel)
{
    showForm([&] {
        // QDialog by default rejects on Escape, so the window has to keep the key from reaching
        // that default.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(win->isVisible());
        press(u"cmdOk"_s);
    });
}

TEST_F(TNPreviewTest, ASizeChangeRemakesAndRefitsWhileTheSliderOnlyRecompresses)
{
    prefs().setScrollActionTNCompress(1);
    showForm([&] {
        const QSize before = inner();
        // Counts are compared with their value at this point because opening the window has
        // already made a thumbnail. With action 1 the key press and its release together must cost
        // one recompression.
        const int makes = engine.makes;
        auto *slider = child<QSlider>(u"sldThumbNailCompIdx"_s);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        EXPECT_EQ(engine.makes, makes);
        EXPECT_EQ(engine.compresses, 1);
        EXPECT_EQ(inner(), before);
        EXPECT_EQ(settings().ThumbNailCompIdx(), slider->value());
        EXPECT_EQ(child<QLabel>(u"lblTNCompressIdx"_s)->text(), QString::number(slider->value()));

        // The large box is wider than the smallest window (and its title) allows for.
        gApp->clsOptions().UserDefSettingValues().setThumbNailWidth(2, 480);
        gApp->clsOptions().UserDefSettingValues().setThumbNailHeight(2, 360);
        press(u"optThumbNailSelSize_2"_s);
        EXPECT_EQ(engine.makes, makes + 1);
        EXPECT_EQ(image.TNIWidth(), 480);
        // The sum is in twips at 15 to the pixel: 480 * 15 = 7200 for the picture, plus 1290 and
        // 180 beside it, makes 8670, or 578 pixels. That is more than the 324 pixel minimum, so
        // the picture decides the width.
        EXPECT_EQ(inner().width(), (480 * 15 + 1290 + 180) / 15);
        EXPECT_EQ(win->windowTitle(), u"Thumbnail Preview      (Actual Size 480w x 360h)"_s);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNPreviewTest, FitsTheDesignSizesAroundASmallThumbnail)
{
    showForm([&] {
        // 4860 x 4745 twips at 15 twips a pixel, or as wide as the title bar needs for the caption.
        const int w = std::max(324, DialogLayout::widthForTitle(win->windowTitle()));
        // 4860 / 15 is 324 and 4745 / 15 is 316.3, cut to 316. The width can grow with the title
        // font, which is why the positions below are given relative to w.
        EXPECT_EQ(inner(), QSize(w, 316));
        EXPECT_EQ(child(u"cmdOk"_s)->geometry(), QRect(w - 90, 4, 86, 25));
        EXPECT_EQ(child(u"cmdCancel"_s)->pos(), QPoint(w - 90, 32));
        EXPECT_EQ(child(u"cmdHelp"_s)->pos(), QPoint(w - 90, 70));
        auto *preview = child(u"imxTNPreview"_s);
        EXPECT_EQ(preview->size(), QSize(120, 90));
        EXPECT_EQ(preview->y(), 4);
        // The free area runs from the left margin 4 to w - 94, four pixels short of the buttons.
        // With w = 324 its middle is (4 + 230) / 2 = 117; one pixel is allowed for halving.
        EXPECT_NEAR(preview->geometry().center().x(), (4 + w - 94) / 2, 1) << "centred left of the buttons";
        auto *status = child(u"StatusBar1"_s);
        EXPECT_EQ(status->geometry().bottom(), 315);
        auto *tabs = child(u"TabStrip1"_s);
        EXPECT_EQ(tabs->x(), 4);
        EXPECT_EQ(tabs->width(), w - 8);
        EXPECT_LE(child(u"fraTabs_0"_s)->geometry().bottom(), status->y());
        EXPECT_GE(child(u"fraTabs_0"_s)->y(), tabs->geometry().bottom());
        press(u"cmdOk"_s);
    });
}

struct StatusCase
{
    const char *label;
    qint32 tnSize, origSize, speed;
    QString newSize, savings, loads;
};
void PrintTo(const StatusCase &c, std::ostream *os) { *os << c.label; }

class TNPreviewStatus : public TNPreviewTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TNPreviewStatus, PanelsDescribeTheThumbnail)
{
    const StatusCase &c = GetParam();
    prefs().setModemSpeedKBps(c.speed);
    showForm([&] {
        // The signal carries a different image than the open one, which shows that the panels take
        // their figures from the signal's argument. Any size can thus be tried without making such
        // a thumbnail.
        clsImage other;
        other.setTNFileSize(c.tnSize);
        other.setOrigFileSize(c.origSize);
        Q_EMIT engine.ThumbNailInfo(other);
        EXPECT_EQ(panel("NewFileSize"), c.newSize);
        EXPECT_EQ(panel("Savings"), c.savings);
        EXPECT_EQ(panel("DownLoadTime"), c.loads);
        press(u"cmdOk"_s);
    });
}

// Sizes are divided by 1024: 2560 bytes are 2.5k and show as 2k, 3584 are 3.5k and show as 4k, so
// these ties go to the even number. The expected times fit bytes * 8 / speed: 1536000 * 8 / 28800
// = 426.7, shown as 427. Savings are the input minus the thumbnail, 4096000 - 1536000 = 2560000
// bytes or 2,500k. A speed or input size of 0 cannot be divided by, hence the fixed 0 and N/A.
INSTANTIATE_TEST_SUITE_P(Cases, TNPreviewStatus, ::testing::Values(
    StatusCase{"SpeedZeroLoadsInZero", 2048, 102400, 0, u"New Size 2k  "_s, u"Savings 98k (98%)  "_s, u"Loads in 0 secs  "_s},
    StatusCase{"HalfKilobyteGoesToEvenDown", 2560, 102400, 28800, u"New Size 2k  "_s, u"Savings 98k (98%)  "_s, u"Loads in 1 secs  "_s},
    StatusCase{"HalfKilobyteGoesToEvenUp", 3584, 102400, 28800, u"New Size 4k  "_s, u"Savings 97k (96%)  "_s, u"Loads in 1 secs  "_s},
    StatusCase{"ThousandsAreGrouped", 1536000, 4096000, 28800, u"New Size 1,500k  "_s, u"Savings 2,500k (63%)  "_s, u"Loads in 427 secs  "_s},
    StatusCase{"NoInputSizeGivesNA", 2048, 0, 28800, u"New Size 2k  "_s, u"Savings N/A  "_s, u"Loads in 1 secs  "_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Sizes in the millions of bytes: each panel shows its whole text, and the window keeps its size.
TEST_F(TNPreviewTest, ThePanelsHoldTheirLongestTexts)
{
    showForm([&] {
        const QSize before = win->size();
        const auto *bar = child<QStatusBar>(u"StatusBar1"_s);
        // The first pair stretches the new size, 9999999 / 1024 or 9,766k; the second stretches
        // the savings, about 9,764k.
        for (const auto &[tnSize, origSize] : {std::pair{9999999, 9999999}, std::pair{2048, 9999999}}) {
            clsImage other;
            other.setTNFileSize(tnSize);
            other.setOrigFileSize(origSize);
            Q_EMIT engine.ThumbNailInfo(other);
            QCoreApplication::processEvents();
            for (const char *key : {"NewFileSize", "Savings", "DownLoadTime"}) {
                const auto *p = child<QLabel>(QString::fromLatin1(key));
                const QRect shown = p->contentsRect().translated(p->mapTo(bar, QPoint()));
                EXPECT_GE(shown.width(), p->fontMetrics().horizontalAdvance(p->text().trimmed()))
                    << key << ": " << qPrintable(p->text());
                EXPECT_LE(shown.right(), bar->contentsRect().right()) << key << ": " << qPrintable(p->text());
            }
        }
        EXPECT_EQ(bar->width(), inner().width());
        EXPECT_EQ(win->size(), before);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNPreviewTest, TheNoticeReplacesThePreviewAndReloadBringsItBack)
{
    showForm([&] {
        ASSERT_TRUE(QFile::rename(input, input + u".gone"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        auto *notice = child<MsgLabelEx>(u"mlbErrorLabel"_s);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_FALSE(child(u"imxTNPreview"_s)->isVisible());
        EXPECT_FALSE(child(u"cmdSaveThumbnailAs"_s)->isEnabled());
        EXPECT_FALSE(child(u"NewFileSize"_s)->isVisible());
        EXPECT_TRUE(notice->Caption().startsWith(u"Error while processing ThumbNail #1\r\nCan't load original input image."_s))
            << notice->Caption().toStdString();
        EXPECT_TRUE(notice->Caption().endsWith(u"Right-Click here for Help."_s));
        // The window is fitted around the notice.
        EXPECT_EQ(notice->x(), 4 + ((inner().width() - 86 - 8 - 4) - notice->width()) / 2);

        // While the source is missing, no remake happens.
        const int makes = engine.makes;
        press(u"optThumbNailSelSize_0"_s);
        EXPECT_EQ(engine.makes, makes);

        // A left click does nothing; a right click offers help and reloading.
        QTest::mouseClick(notice, Qt::LeftButton);
        auto *menu = win->findChild<QMenu *>(u"mnuError"_s);
        EXPECT_FALSE(menu->isVisible());
        QTest::mouseClick(notice, Qt::RightButton);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        win->findChild<QAction *>(u"mnuErrorHelp"_s)->trigger();
        EXPECT_GE(lastHelpId(), 100);
        EXPECT_LE(lastHelpId(), 115);

        ASSERT_TRUE(QFile::rename(input + u".gone"_s, input));
        win->findChild<QAction *>(u"mnuErrorReload"_s)->trigger();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_TRUE(child(u"imxTNPreview"_s)->isVisible());
        EXPECT_TRUE(child(u"NewFileSize"_s)->isVisible());
        EXPECT_EQ(image.ThumbNailError(), 0);
        // Reload starts from the built-in thumbnail settings: the medium box.
        EXPECT_EQ(image.TNIWidth(), 120);
        EXPECT_EQ(child(u"imxTNPreview"_s)->size(), QSize(120, 90));
        press(u"cmdOk"_s);
    });
}

TEST_F(TNPreviewTest, AFailedRemakeShowsTheNoticeAndTheNextSuccessTakesItAway)
{
    showForm([&] {
        engine.failNextMake = modSubMain::MakeAppErrNo(36, 3);
        press(u"optThumbNailSelSize_2"_s);
        EXPECT_TRUE(child(u"mlbErrorLabel"_s)->isVisible());
        EXPECT_FALSE(child(u"imxTNPreview"_s)->isVisible());
        // The failure set above holds for one make. Unlike a missing source it must not block
        // further size changes, so this press reaches the engine and the 80 x 60 picture replaces
        // the notice.
        press(u"optThumbNailSelSize_0"_s);
        EXPECT_FALSE(child(u"mlbErrorLabel"_s)->isVisible());
        EXPECT_TRUE(child(u"imxTNPreview"_s)->isVisible());
        EXPECT_EQ(child(u"imxTNPreview"_s)->size(), QSize(80, 60));
        press(u"cmdOk"_s);
    });
}

} // namespace
