// The thumbnail preview opened by the engine's launcher, over the engine's own thumbnail operations.
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include "app/core/modSubMain.h"
#include "app/dialogs/enginedialogs/tests/EngineDialogsFixture.h"
#include "app/model/abiImageSettings.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/ToggleButton.h"
#include "testsupport/ImageMakers.h"

using namespace Qt::StringLiterals;
using ModalDialog::click;
using ModalDialog::find;

namespace {

ImagingCtl *preview()
{
    // Searches the open modal dialog, so this and sizePanel work only inside a script that runs
    // while the preview is shown.
    return find<ImagingCtl>(u"imxTNPreview"_s);
}
QString sizePanel()
{
    return find<QLabel>(u"NewFileSize"_s)->text();
}
// The panel's text for a thumbnail of the size (whole kilobytes, halves to even).
QString sizeText(qint32 bytes)
{
    // In the default rounding mode 2560 bytes (2.5) give 2 and 3584 bytes (3.5) give 4. The two
    // trailing blanks belong to the panel's text, which is compared whole.
    return u"New Size %1k  "_s.arg(qint64(std::nearbyint(bytes / 1024.0)));
}

class EngineThumbnailPreview : public EngineDialogsFixture
{
protected:
    void SetUp() override
    {
        EngineDialogsFixture::SetUp();
        rig->settings().setThumbNail(true);
        ASSERT_EQ(rig->engine.EditAll(rig->image, true), 0);
        // Cleared only after the run, so that EditAll still treats the image as a first visit and
        // later runs do not.
        rig->image.setFirstTime(false);
        rig->events.clear();
    }
    bool show(std::function<void()> script, bool *defaultsChanged = nullptr)
    {
        scheduleInModal(std::move(script));
        // Starts as true so that a false afterwards proves the launcher wrote it.
        bool changed = true;
        const bool ok = rig->engine.ShowTNPreview(rig->image, &EngineRig::batch(), changed);
        if (defaultsChanged)
            *defaultsChanged = changed;
        return ok;
    }
    abiImage &image() { return rig->image; }
};

TEST_F(EngineThumbnailPreview, ShowsTheEnginesThumbnailAndFollowsItsBroadcaster)
{
    // The script only collects values and the checks follow after the dialog. An ASSERT inside the
    // lambda would leave just the lambda and let the test go on.
    QSize shown;
    QString panelAtOpen, panelAfter;
    qint32 sizeAtOpen = 0;
    bool peekDiffers = false, peekSameSize = false, releaseRestores = false;
    int index = -1;
    bool changed = true;
    const bool ok = show([&] {
        ModalDialog::keepForLooking(u"preview.png"_s);
        shown = preview()->Picture().size();
        sizeAtOpen = image().TNFileSize();
        panelAtOpen = sizePanel();

        // The copy keeps the compressed picture's pixels while the control shows others, so both
        // the peek and its release can be compared with it.
        const QImage encoded = preview()->Picture();
        auto *peek = find<ToggleButton>(u"tglPeekWithoutCompression"_s);
        // The uncompressed picture shows only while the button is held, so press and release are
        // sent separately with the checks between them.
        QTest::mousePress(peek, Qt::LeftButton, {}, peek->rect().center());
        peekSameSize = preview()->Picture().size() == encoded.size();
        peekDiffers = preview()->Picture() != encoded;
        QTest::mouseRelease(peek, Qt::LeftButton, {}, peek->rect().center());
        releaseRestores = preview()->Picture() == encoded;

        // Another compression index: the engine encodes again and the panel shows the new size.
        auto *slider = find<QSlider>(u"sldThumbNailCompIdx"_s);
        slider->setFocus();
        QTest::keyClick(slider, slider->value() < slider->maximum() / 2 ? Qt::Key_End : Qt::Key_Home);
        index = slider->value();
        // Read straight after the key, so the engine must have encoded and announced the new size
        // before keyClick returns.
        panelAfter = sizePanel();
        ModalDialog::keepForLooking(u"preview_after.png"_s);
        click(u"cmdOk"_s);
    }, &changed);

    EXPECT_TRUE(ok);
    EXPECT_FALSE(changed);
    ASSERT_GT(sizeAtOpen, 0);
    EXPECT_EQ(shown, QSize(image().TNIWidth(), image().TNIHeight()));
    EXPECT_EQ(panelAtOpen, sizeText(sizeAtOpen));
    EXPECT_TRUE(peekSameSize);
    EXPECT_TRUE(peekDiffers);
    EXPECT_TRUE(releaseRestores);
    EXPECT_EQ(rig->settings().ThumbNailCompIdx(), index);
    // Shows that the engine encoded again; the next check ties the panel to the new size, not the
    // one at opening.
    EXPECT_NE(image().TNFileSize(), sizeAtOpen);
    EXPECT_EQ(panelAfter, sizeText(image().TNFileSize()));
    EXPECT_EQ(image().ThumbNailError(), 0);
    EXPECT_TRUE(rig->engine.GetBitmapDirty());
    ASSERT_FALSE(rig->events.empty());
    // Only the ends of the list are fixed: the broadcaster speaks first and the thumbnail's
    // EditComplete closes the run.
    EXPECT_EQ(rig->events.front(), u"ThumbNailInfo"_s);
    EXPECT_EQ(rig->events.back(), u"EditComplete(thumb)"_s);
}

TEST_F(EngineThumbnailPreview, CancelPutsTheImageBack)
{
    const qint16 index = rig->settings().ThumbNailCompIdx();
    const bool ok = show([&] {
        const qint32 sizeAtOpen = image().TNFileSize();
        auto *slider = find<QSlider>(u"sldThumbNailCompIdx"_s);
        slider->setFocus();
        QTest::keyClick(slider, slider->value() < slider->maximum() / 2 ? Qt::Key_End : Qt::Key_Home);
        // Makes sure the change had reached the image before the cancel; otherwise the restored
        // index below would prove nothing.
        EXPECT_NE(image().TNFileSize(), sizeAtOpen);
        click(u"cmdCancel"_s);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(rig->settings().ThumbNailCompIdx(), index);
    // The engine raises the thumbnail's EditComplete after a cancel too.
    EXPECT_EQ(rig->events.back(), u"EditComplete(thumb)"_s);
}

TEST_F(EngineThumbnailPreview, SaveAsWritesTheEnginesThumbnailAndShowsTheWrittenSize)
{
    // Joined without a separator, so TNOutPutFolder() has to end in one.
    const QString target = EngineRig::batch().TNOutPutFolder() + u"mine.jpg"_s;
    QString panel;
    show([&] {
        // Scheduled before the menu action is triggered, because the action opens a second modal
        // dialog on top of the preview and returns only when that closes.
        DialogDriver::whenModal([](QWidget *dlg) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            auto *box = DialogDriver::child<QLineEdit>(dlg, "txtFileName");
            DialogDriver::typeInto(box, u"mine.jpg"_s);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QApplication::activeModalWidget()->findChild<QAction *>(u"mnuFileSaveThumbNailAs"_s)->trigger();
        // The file is written by now, so the panel must already show its size.
        panel = sizePanel();
        click(u"cmdOk"_s);
    });
    // Format and size are read from the file itself, so the checks don't rest on what the engine
    // reports about it.
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(image().TNIWidth(), image().TNIHeight()));
    EXPECT_EQ(image().TNFileSize(), QFileInfo(target).size());
    EXPECT_EQ(panel, sizeText(qint32(QFileInfo(target).size())));
}

TEST_F(EngineThumbnailPreview, AnInputThatWentAwayShowsTheEnginesErrorInsteadOfAThumbnail)
{
    ASSERT_TRUE(QFile::remove(rig->input));
    // Without emptying both stores the engine could still build the thumbnail from earlier results
    // and never notice that the input is gone.
    rig->engine.memo().clear();
    rig->engine.ClearCacheStages();
    bool noticeShown = false, previewHidden = false;
    QString notice;
    qint32 error = 0;
    show([&] {
        // The state is read before the cancel, while label and preview are still on screen.
        auto *label = find<MsgLabelEx>(u"mlbErrorLabel"_s);
        noticeShown = label->isVisible();
        previewHidden = !preview()->isVisible();
        notice = label->Caption();
        error = image().ThumbNailError();
        click(u"cmdCancel"_s);
    });
    EXPECT_TRUE(noticeShown);
    EXPECT_TRUE(previewHidden);
    EXPECT_EQ(error, modSubMain::MakeAppErrNo(30, 8));
    EXPECT_TRUE(notice.startsWith(u"Error while processing ThumbNail #1"_s)) << notice.toStdString();
}

} // namespace

TEST_F(EngineThumbnailPreview, TheWindowFitsTheThumbnailNotTheFullSizeSource)
{
    // A source wider than the window its caption needs.
    rig->input = rig->tree.picture(u"in/photo.jpg"_s, TestImages::photoLike(800, 600), "JPG", 90);
    // The larger picture replaces the fixture's file under the same name, so the recorded size has
    // to be renewed.
    image().setOrigFileSize(qint32(QFileInfo(rig->input).size()));
    // Makes the next run a first visit again, so that the image's settings are taken from the 800
    // x 600 source and not left from the 320 x 240 one.
    image().setFirstTime(true);
    ASSERT_EQ(rig->engine.EditAll(rig->image, true), 0);
    image().setFirstTime(false);
    QString caption;
    QSize window, thumbnail;
    show([&] {
        caption = QApplication::activeModalWidget()->windowTitle();
        window = QApplication::activeModalWidget()->size();
        thumbnail = preview()->Picture().size();
        click(u"cmdCancel"_s);
    });
    // Guards the premise: with a thumbnail as wide as the source, the window check below could not
    // tell the two apart.
    ASSERT_LT(thumbnail.width(), 800);
    EXPECT_TRUE(caption.endsWith(u"(Actual Size %1w x %2h)"_s.arg(thumbnail.width()).arg(thumbnail.height())))
        << caption.toStdString();
    // The 800 x 600 source would make the window wider than the thumbnail's box and the buttons.
    EXPECT_LT(window.width(), 800 + 40) << window.width();
}
