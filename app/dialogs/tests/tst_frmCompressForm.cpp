/*
 * Drives the JPEG compression dialog through DialogFactory, with the compression engine replaced
 * by callbacks. On opening and after a change the dialog calls CompressInto with its view and a
 * working copy of the image; the callback compresses, stores the new size and emits PictureInfo,
 * from which the dialog fills its texts. The fixture counts the calls and records the quality
 * index and the address of each broadcast image. Tests use these to tell the working copy from the
 * caller's image and to see when a recompression happens. Only OK carries the choices into the
 * caller's settings.
 */
#include "app/dialogs/frmCompressForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "app/core/NumberFormat.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImage.h"
#include "app/model/clsImageSettings.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;
using ModalScript::find;

// The engine's broadcaster as the dialog meets it.
class FakePictureInfo : public QObject
{
    Q_OBJECT
public:
    void BroadCastInfo(abiImage &image) { Q_EMIT PictureInfo(image); }
Q_SIGNALS:
    void PictureInfo(abiImage &CurrImage);
};

namespace {

class CompressDialog : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        image.setOriginalInputFileName(u"holiday.jpg"_s);
        image.setOrigFileSize(100 * 1024);
        // Compression starts switched off, with level 1, manual index 40 and subsampling 2, so
        // that a test can see what OK changes and what it leaves.
        image.ImageSettings()->setCompress(false);
        image.ImageSettings()->setCompressSelLevel(1);
        image.ImageSettings()->setCompressQIdxManual(40);
        image.ImageSettings()->setCompressSubSample(2);
        // Keeps addresses, not contents: &image marks the caller's image, another address the
        // dialog's working copy.
        QObject::connect(&info, &FakePictureInfo::PictureInfo, [this](abiImage &i) { broadcastFor << &i; });
        engine.CompressInto = [this](ImagingCtl &ctl, abiImage &i) -> qint32 {
            // Counted before the failure exit, so a failed attempt counts too, although it leaves
            // the control and the sizes untouched and broadcasts nothing.
            ++compressions;
            if (failWith)
                return failWith;
            const abiImageSettings &s = *i.ImageSettings();
            // Level 3 takes the index from the manual slider, the other levels from the user's
            // defaults.
            const qint16 q = s.CompressSelLevel() == 3 ? s.CompressQIdxManual()
                                                       : gApp->clsOptions().UserDefSettingValues().CompressQIdx(s.CompressSelLevel());
            usedIndex = q;
            const clsCompFactors &f = gApp->clsOptions().CompFactors();
            ctl.setSaveToMemory(true);
            ctl.setLumFactor(int(f.LumFactor(q)));
            ctl.setChromFactor(int(f.ChromFactor(q)));
            ctl.setSubSampling(s.CompressSubSample());
            if (!ctl.Save() || !ctl.LoadFromMemory(ctl.MemoryHandle()))
                return modSubMain::MakeAppErrNo(37, 19);
            // The sizes must be in place before the broadcast, because the dialog's texts are made
            // from them.
            i.setNewFileSize(qint32(ctl.FileSize()));
            i.setIWidth(ctl.IWidth());
            i.setIHeight(ctl.IHeight());
            info.BroadCastInfo(i);
            return 0;
        };
        // Announces an image without compressing it, so the count of compressions stays as it is.
        engine.BroadcastPictureInfo = [this](abiImage &i) {
            info.BroadCastInfo(i);
            return 0;
        };
    }

    QSlider *slider() const { return find<QSlider>(u"sldCompressQIdxManual"_s); }
    QRadioButton *level(int i) const { return find<QRadioButton>(u"optCompressLevel_"_s + QString::number(i)); }
    QString text(const QString &name) const { return find<QLabel>(name)->text(); }
    void click(const QString &name) const { UserInput::click(find<QPushButton>(name)); }

    bool open(std::function<void()> script)
    {
        // ShowCompressForm blocks until the dialog closes, so the script is queued before it; the
        // result is true only after OK.
        scheduleInModal(std::move(script));
        return DialogFactory::ShowCompressForm(picture, image, &info, engine, nullptr);
    }

    QImage picture = TestImages::photoLike(400, 300);
    clsImage image;
    FakePictureInfo info;
    CompressServices engine;
    QList<abiImage *> broadcastFor;
    int compressions = 0;
    qint32 failWith = 0;
    // -1 means that no compression has got as far as choosing an index.
    qint16 usedIndex = -1;
};

TEST_F(CompressDialog, NoPictureOpensNothing)
{
    prefs().setScrollActionCompress(1);
    // Calls the form directly and queues no script, as no modal loop should start. A null picture
    // returns false before the engine runs and leaves the scroll preference at 1.
    EXPECT_FALSE(clsCompressForm().ShowForm(QImage(), image, &info, engine));
    EXPECT_EQ(compressions, 0);
    EXPECT_EQ(prefs().ScrollActionCompress(), 1);
}

TEST_F(CompressDialog, OkWithoutChangesSwitchesCompressionOnAndKeepsTheRest)
{
    const bool ok = open([&] {
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), u"JPEG Compression - Side by Side"_s);
        EXPECT_TRUE(level(1)->isChecked());
        EXPECT_EQ(slider()->value(), 40);
        EXPECT_EQ(find<QComboBox>(u"cmbCompressSubSample"_s)->currentIndex(), 2);
        EXPECT_EQ(compressions, 1);
        click(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    const abiImageSettings &s = *image.ImageSettings();
    EXPECT_TRUE(s.Compress());
    EXPECT_EQ(s.CompressSelLevel(), 1);
    EXPECT_EQ(s.CompressQIdxManual(), 40);
    EXPECT_EQ(s.CompressSubSample(), 2);
    // The real image's sizes are the engine's to set after OK, not the dialog's.
    EXPECT_EQ(image.NewFileSize(), 0);
}

TEST_F(CompressDialog, TheStatusTextsFollowTheWorkingCopy)
{
    open([&] {
        ASSERT_FALSE(broadcastFor.isEmpty());
        EXPECT_NE(broadcastFor.last(), &image);
        const abiImage &copy = *broadcastFor.last();
        const QString newK = NumberFormat::format(copy.NewFileSize() / 1024.0, u"###,###,##0"_s) + u"k"_s;
        auto *bar = find<QWidget>(u"StatusBar1"_s);
        EXPECT_EQ(bar->findChild<QLabel *>(u"FileName"_s)->text(), u"holiday.jpg"_s);
        EXPECT_EQ(bar->findChild<QLabel *>(u"OldFileSize"_s)->text(), u"Old Size 100k "_s);
        EXPECT_EQ(bar->findChild<QLabel *>(u"NewFileSize"_s)->text(), u"New Size "_s + newK + u" "_s);
        // 100k is 102,400 bytes or 819,200 bits, which at 28,800 bits a second takes about 28.4
        // seconds, shown as 28.
        EXPECT_EQ(text(u"lblOldFileSize2"_s), u"100k    (Loads in 28 secs @28.8 Kb )"_s);
        EXPECT_TRUE(text(u"lblNewStats"_s).startsWith(newK + u"    (Loads in "_s));
        EXPECT_TRUE(bar->findChild<QLabel *>(u"LoadTime"_s)->text().endsWith(u" Kb  "_s));
        // Index 7 padded to three digits, followed by its two factors, 14 and 16.
        EXPECT_EQ(text(u"lblCompressLevel_0"_s), u"007 {L-014 : C-016}"_s);
    });
}

TEST_F(CompressDialog, NoInputSizeGivesNoSavings)
{
    // Savings are relative to the input size, so a size of 0 has no percentage and would mean a
    // division by zero.
    image.setOrigFileSize(0);
    open([&] {
        EXPECT_EQ(find<QWidget>(u"StatusBar1"_s)->findChild<QLabel *>(u"Savings"_s)->text(), u"Savings N/A "_s);
    });
}

struct RoomCase
{
    const char *label;
    QString name;
    qint32 oldSize, newSize;
    bool designWidth; // at 96 dpi the window keeps the width it was designed with
};

void PrintTo(const RoomCase &c, std::ostream *os)
{
    *os << c.label;
}

class CompressDialogRoom : public CompressDialog, public ::testing::WithParamInterface<RoomCase>
{
};

// A label shows its whole text inside the given right edge (in the window's coordinates).
void expectWhole(const QLabel *l, int right)
{
    const QRect shown = l->contentsRect().translated(l->mapTo(l->window(), QPoint()));
    EXPECT_GE(shown.width(), l->fontMetrics().horizontalAdvance(l->text().trimmed()))
        << qPrintable(l->objectName() + u": "_s + l->text());
    // The left edge plus the text width is one past the last pixel while right is the last pixel
    // itself, hence the 1: from 10 with width 20 the text ends at 29, and 30 <= 29 + 1 holds.
    EXPECT_LE(shown.left() + l->fontMetrics().horizontalAdvance(l->text().trimmed()), right + 1)
        << qPrintable(l->objectName() + u": "_s + l->text());
}

TEST_P(CompressDialogRoom, EveryTextOfSizesAndNameIsWhole)
{
    const RoomCase &c = GetParam();
    image.setOriginalInputFileName(c.name);
    image.setOrigFileSize(c.oldSize);
    // Takes a copy of the fixture's callback before replacing it; calling engine.CompressInto from
    // the new one would recurse without end. The wrapper then overwrites the real size with the
    // case's and broadcasts again, so the texts show the chosen size.
    auto compress = engine.CompressInto;
    engine.CompressInto = [&](ImagingCtl &ctl, abiImage &i) {
        const qint32 r = compress(ctl, i);
        i.setNewFileSize(c.newSize);
        info.BroadCastInfo(i);
        return r;
    };
    open([&] {
        QWidget *dlg = QApplication::activeModalWidget();
        // At 96 dpi a pixel is 15 twips, so the design width of 9480 twips is 632 pixels. The
        // comparison of two booleans also fails when a long name does not widen the window.
        EXPECT_EQ(dlg->width() == Twips::toPixelsX(9480), c.designWidth) << dlg->width();
        for (const char *key : {"FileName", "OldFileSize", "NewFileSize", "Savings", "LoadTime"})
            expectWhole(find<QLabel>(QString::fromLatin1(key)), dlg->width() - 1);
        expectWhole(find<QLabel>(u"lblOldFileSize2"_s), find<QWidget>(u"imxBefore"_s)->geometry().right());
        expectWhole(find<QLabel>(u"lblNewStats"_s), dlg->width() - 1);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompressDialogRoom,
    ::testing::Values(RoomCase{"A16MBPhotoKeepsTheDesignWidth", u"IMG_0042.jpg"_s, 16 << 20, 3 << 20, true},
                      RoomCase{"AnOutputLargerThanItsInput", u"IMG_0042.jpg"_s, 12 << 20, 16 << 20, true},
                      RoomCase{"ALongNameWidensTheWindow",
                               u"Summer holiday at the lake house, the whole family.jpg"_s, 16 << 20,
                               2 << 20, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(CompressDialog, CancelAndTheCloseBoxLeaveTheImageAndShowItAgain)
{
    for (bool closeBox : {false, true}) {
        prefs().setScrollActionCompress(1);
        // Emptied for each pass, so the last address below belongs to this closing and not to the
        // previous one.
        broadcastFor.clear();
        const bool ok = open([&] {
            find<QMenu>(u"mnuJpgCompScrollAction"_s)->findChild<QAction *>(u"mnuJpgCompScrollActionOpt_0"_s)->trigger();
            QTest::mouseClick(level(2), Qt::LeftButton);
            QWidget *dlg = QApplication::activeModalWidget();
            QTest::keyClick(dlg, Qt::Key_Escape); // no button answers Esc
            EXPECT_TRUE(dlg->isVisible());
            if (closeBox)
                dlg->close();
            else
                click(u"cmdCancel"_s);
        });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(image.ImageSettings()->Compress());
        EXPECT_EQ(image.ImageSettings()->CompressSelLevel(), 1);
        EXPECT_EQ(prefs().ScrollActionCompress(), 0);
        ASSERT_FALSE(broadcastFor.isEmpty());
        // The dialog has been announcing its working copy, so on cancelling it announces the
        // caller's image once more to bring listeners back to it.
        EXPECT_EQ(broadcastFor.last(), &image);
    }
}

TEST_F(CompressDialog, HighKeepsTheSliderAndTheManualLabelShowsIt)
{
    const bool ok = open([&] {
        QTest::mouseClick(level(2), Qt::LeftButton);
        // Choosing a preset uses that preset's own index and leaves the slider alone, so the
        // manual value of 40 is still there to return to.
        EXPECT_EQ(slider()->value(), 40);
        EXPECT_EQ(usedIndex, gApp->clsOptions().UserDefSettingValues().CompressQIdx(2));
        EXPECT_EQ(text(u"lblCompressLevel_3"_s), u"040 {L-080 : C-082}"_s);
        click(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(image.ImageSettings()->CompressSelLevel(), 2);
    EXPECT_EQ(image.ImageSettings()->CompressQIdxManual(), 40);
}

TEST_F(CompressDialog, StepsSelectManualAndStopAtTheEnds)
{
    // 127 is the top of the slider. A step up stays there but still selects manual and compresses
    // with 127; the step down gives 126.
    image.ImageSettings()->setCompressQIdxManual(127);
    open([&] {
        click(u"cmdIncrement"_s);
        EXPECT_TRUE(level(3)->isChecked());
        EXPECT_EQ(slider()->value(), 127);
        EXPECT_EQ(usedIndex, 127);
        EXPECT_EQ(text(u"lblSliderValue"_s), u"127"_s);
        click(u"cmdDecrement"_s);
        EXPECT_EQ(usedIndex, 126);
    });
}

TEST_F(CompressDialog, DraggingWhileScrollingRecompressesOncePerTurnOfTheLoop)
{
    prefs().setScrollActionCompress(0);
    open([&] {
        QSlider *s = slider();
        const int before = compressions;
        const QPoint from = s->rect().center();
        // Puts the handle near the middle, where the press lands. The count was taken before this
        // line, so this change has to share the one recompression with the three moves.
        s->setSliderPosition(64);
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        for (int dx : {10, 20, 30}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), s->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                             Qt::NoButton, Qt::LeftButton, {});
            // sendEvent delivers each move directly without turning the event loop, so the
            // deferred work cannot run until processEvents below.
            QApplication::sendEvent(s, &move);
        }
        EXPECT_EQ(compressions, before);
        QCoreApplication::processEvents();
        EXPECT_EQ(compressions, before + 1);
        EXPECT_TRUE(level(3)->isChecked());
        EXPECT_EQ(usedIndex, s->sliderPosition());
        QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(30, 0));
    });
}

TEST_F(CompressDialog, AClickOnTheTrackWhileScrollingRecompresses)
{
    prefs().setScrollActionCompress(0);
    open([&] {
        QSlider *s = slider();
        const int before = compressions;
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 3, s->height() / 2));
        QCoreApplication::processEvents();
        EXPECT_GT(s->value(), 40);
        EXPECT_EQ(compressions, before + 1);
        EXPECT_EQ(usedIndex, s->value());
        EXPECT_TRUE(level(3)->isChecked());
    });
}

TEST_F(CompressDialog, AFailedFirstCompressionIsShownOnceAndReloadRecovers)
{
    // The two parts join to 3704 in the message, 37 followed by 04.
    failWith = modSubMain::MakeAppErrNo(37, 4);
    const bool ok = open([&] {
        QCoreApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], u"An error occured while Compressing the image (3704).\r\n\r\n"
                            u"Select Reload Image from the Options menu then try again."_s);
        EXPECT_EQ(boxTitles[0], u"Compression Error"_s);
        EXPECT_FALSE(find<QPushButton>(u"cmdOk"_s)->isEnabled());
        EXPECT_FALSE(find<ImagingCtl>(u"imxAfter"_s)->HasPicture());
        // The engine must work again before reload is triggered, as that compresses at once.
        failWith = 0;
        find<QMenu>(u"mnuJpgCompScrollAction"_s)->findChild<QAction *>(u"mnuOptionsReset"_s)->trigger();
        EXPECT_TRUE(find<QPushButton>(u"cmdOk"_s)->isEnabled());
        // Reload goes to manual with index 0, not back to the level 1 and index 40 the image came
        // with; OK then stores these values.
        EXPECT_EQ(slider()->value(), 0);
        EXPECT_TRUE(level(3)->isChecked());
        EXPECT_EQ(boxes.size(), 1);
        click(u"cmdOk"_s);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(image.ImageSettings()->CompressSelLevel(), 3);
    EXPECT_EQ(image.ImageSettings()->CompressQIdxManual(), 0);
}

TEST_F(CompressDialog, TheWindowKeepsItsSmallestSizeAndZoomToFitStopsPanning)
{
    // A picture of this size could be panned at actual size, so an offset of 0 after the drag is
    // due to zoom to fit.
    picture = TestImages::photoLike(2000, 1500);
    open([&] {
        QWidget *dlg = QApplication::activeModalWidget();
        dlg->resize(100, 100);
        EXPECT_GE(dlg->width(), Twips::toPixelsX(8800));
        EXPECT_GE(dlg->height(), Twips::toPixelsY(5235));
        auto *fit = find<QCheckBox>(u"chkZoomToFit"_s);
        QTest::mouseClick(fit, Qt::LeftButton);
        auto *view = find<ImagingCtl>(u"imxAfter"_s);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), view->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
        EXPECT_EQ(view->CropX(), 0);
        EXPECT_EQ(view->MousePointer(), ImagingCtl::PointerDefault);
        // Every control stays inside the window.
        for (const char *name : {"cmdOk", "cmdCancel", "cmdHelp", "chkZoomToFit", "fraCompCtls"})
            EXPECT_TRUE(dlg->rect().contains(find<QWidget>(QString::fromLatin1(name))->geometry())) << name;
    });
}

TEST_F(CompressDialog, HelpShowsTheDialogsTopic)
{
    open([&] { click(u"cmdHelp"_s); });
    EXPECT_EQ(lastHelpId(), 1600);
}

} // namespace

#include "tst_frmCompressForm.moc"
