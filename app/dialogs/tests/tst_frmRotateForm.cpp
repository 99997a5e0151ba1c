/*
 * Drives the Free Rotate dialog through real mouse and key events and checks what comes back
 * through the reference arguments of DialogFactory::ShowRotateForm. The fixture supplies a
 * corner-coloured picture and an input file on disk; a test queues a script, opens the modal
 * dialog and compares the returned name, caption, angle and fill once it has closed. File faults
 * and message box answers are injected to reach the paths where no temporary file can be made.
 */
#include "app/dialogs/frmRotateForm.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/tests/DialogFixture.h"
#include "filectls/ToggleButton2.h"
#include "platform/FileFaults.h"
#include "platform/OleColor.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;
using ModalScript::find;

namespace {

// The members passed by reference to the dialog double as its results, so a test that opens it
// twice has to set them again in between.
class RotateDialog : public DialogFixture
{
protected:
    // Known bytes go into a real file, so that a test can later prove the dialog left the input
    // untouched.
    void SetUp() override
    {
        DialogFixture::SetUp();
        cache.setPicture(TestImages::corners(200, 120));
        original = QDir::tempPath() + u"/original.jpg"_s;
        QFile f(original);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("original bytes");
    }
    // The colour chooser is static and outlives the fixture; left in place, it would answer for
    // the tests that follow. The control goes before the base fixture is torn down.
    void TearDown() override
    {
        cachePtr.reset();
        frmRotateForm::setColorChooserForTests({});
        DialogFixture::TearDown();
    }

    ImagingCtl *view() const { return find<ImagingCtl>(u"imxImageEditor"_s); }
    QString panel(const char *key) const { return find<QLabel>(QString::fromLatin1(key))->text(); }
    void click(const char *name) const { UserInput::click(find<QPushButton>(QString::fromLatin1(name))); }
    // A drag about the view's centre, from one offset (pixels, y down) to another.
    void drag(QPoint from, QPoint to) const
    {
        // The turn is measured about the centre, so offsets read as directions: (50, 0) is 0
        // degrees, (0, -50) is 90. The move event is built by hand to carry the held left button.
        ImagingCtl *v = view();
        const QPoint centre(v->width() / 2, v->height() / 2);
        QTest::mousePress(v, Qt::LeftButton, {}, centre + from);
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + to), v->mapToGlobal(QPointF(centre + to)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(v, &move);
        QTest::mouseRelease(v, Qt::LeftButton, {}, centre + to);
    }

    // The script must be queued first, because ShowRotateForm does not return until the dialog has
    // closed.
    bool run(std::function<void()> script, bool createNew = true)
    {
        scheduleInModal(std::move(script));
        return DialogFactory::ShowRotateForm(&cache, prefs(), true, tempName, createNew, caption, angle, fill, nullptr);
    }

    std::unique_ptr<ImagingCtl> cachePtr = std::make_unique<ImagingCtl>();
    ImagingCtl &cache = *cachePtr;
    QString original, tempName, caption;
    // Starts at a value no test expects back, so that a result of 0 shows the dialog really wrote
    // it.
    float angle = -1;
    quint32 fill = 0;
};

TEST_F(RotateDialog, CancelAndTheCloseBoxRotateNothing)
{
    for (bool closeBox : {false, true}) {
        tempName = original;
        angle = -1;
        const bool ok = run([&] {
            EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), u"Free Rotate"_s);
            // Gives the dialog a quarter turn to throw away; the angle must still come back as 0.
            drag(QPoint(50, 0), QPoint(0, -50));
            if (closeBox)
                QApplication::activeModalWidget()->close();
            else
                click("cmdCancel");
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(angle, 0);
        EXPECT_EQ(tempName, original);
        EXPECT_EQ(caption, u"Free Rotate"_s);
    }
}

TEST_F(RotateDialog, ADragTurnsByTheAngleBetweenPressAndRelease)
{
    tempName = original;
    const bool ok = run([&] {
        const QSize before = view()->Picture().size();
        drag(QPoint(50, 0), QPoint(0, -50)); // from the right to the top: a quarter turn counter-clockwise
        EXPECT_EQ(panel("Angle"), u"Rotation Angle = 90.000 degrees"_s);
        // A quarter turn swaps width and height exactly, so the comparison needs no tolerance.
        EXPECT_EQ(view()->Picture().size(), before.transposed());
        EXPECT_TRUE(find<QPushButton>(u"cmdRestore"_s)->isEnabled());
        drag(QPoint(0, -50), QPoint(50, 0)); // and back, clockwise past where it started
        drag(QPoint(0, -50), QPoint(50, 0));
        // The turns add up as 90 - 90 - 90 = -90. The panel shows that as 270, while the caller
        // below receives the signed sum.
        EXPECT_EQ(panel("Angle"), u"Rotation Angle = 270.000 degrees"_s);
        click("cmdOk");
    });
    EXPECT_TRUE(ok);
    EXPECT_NEAR(angle, -90, 1e-3);
    // A new temporary name; the original input is never handed back to be written.
    EXPECT_NE(tempName, original);
    EXPECT_FALSE(tempName.isEmpty());
    QFile f(original);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("original bytes"));
}

TEST_F(RotateDialog, OkWithoutADragGivesNoAngle)
{
    const bool ok = run([&] { click("cmdOk"); }, false);
    EXPECT_TRUE(ok);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(tempName, QString()); // no new file asked for: the name stays as given
}

TEST_F(RotateDialog, WithoutATemporaryFileOkTestsNothingAndKeepsTheCaption)
{
    // With file operations answering EACCES, a test of the temporary folder would raise a message
    // box; the empty box list below shows that none was made.
    FileFaults::Scope denied([](FileFaults::Op, const QString &) { return EACCES; });
    tempName = original;
    caption = u"Turn It"_s;
    scheduleInModal([&] {
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), u"Turn It"_s);
        drag(QPoint(50, 0), QPoint(50, 50));
        click("cmdOk");
    });
    // Called directly rather than through run(), since the third argument has to be false here.
    const bool ok = DialogFactory::ShowRotateForm(&cache, prefs(), false, tempName, true, caption, angle, fill, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(tempName, original);
    EXPECT_NEAR(angle, 315, 1e-3); // crossing the positive x axis: -45 degrees, the same turn
}

TEST_F(RotateDialog, AWidePictureIsFittedAndShownAtItsZoom)
{
    // At 1000:1, a width below 420 gives a height below half a pixel, so the fitted height has to
    // be held at 1.
    cache.setPicture(TestImages::photoLike(40000, 40));
    run([&] {
        EXPECT_GE(view()->IWidth(), 1);
        EXPECT_GE(view()->IHeight(), 1);
        EXPECT_LT(view()->IWidth(), 420);
        EXPECT_TRUE(panel("Zoom").startsWith(u"Zoom = "_s));
        EXPECT_TRUE(panel("Zoom").endsWith(u"%  "_s));
    });
    cache.setPicture(TestImages::corners(60, 40));
    // A picture smaller than the view is shown at its own size, not enlarged.
    run([&] { EXPECT_EQ(panel("Zoom"), u"Zoom = 100.0%  "_s); });
}

TEST_F(RotateDialog, TheChosenFillColourCoversTheUncoveredCorners)
{
    frmRotateForm::setColorChooserForTests([](const QColor &, QWidget *) { return QColor(0, 0, 255); });
    const bool ok = run([&] {
        drag(QPoint(50, 0), QPoint(50, -50)); // 45 degrees
        click("cmdSelectColor");
        // The colour was chosen after the drag, so the turned picture must have been drawn again
        // with it. At 45 degrees pixel (0, 0) lies outside the turned picture.
        EXPECT_EQ(QColor(view()->Picture().pixel(0, 0)), QColor(0, 0, 255));
        click("cmdOk");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fill, OleColor::rgb(0, 0, 255));
    EXPECT_NEAR(angle, 45, 1e-3);
}

TEST_F(RotateDialog, TheEyedropperPicksInsideThePicture)
{
    run([&] {
        auto *tgl = find<ToggleButton2>(u"tglCopyColor"_s);
        QTest::mouseClick(tgl, Qt::LeftButton);
        ASSERT_TRUE(tgl->Value());
        ImagingCtl *v = view();
        // A right-button pick on the last pixel keeps the mode; the top-right quadrant is green.
        QTest::mouseClick(v, Qt::RightButton, {}, QPoint(v->width() - 1, 0));
        EXPECT_TRUE(tgl->Value());
        EXPECT_EQ(v->MousePointer(), ImagingCtl::PointerCustom);
        EXPECT_EQ(v->BackColor(), QColor(v->Picture().pixel(v->IWidth() - 1, 0)));
        // A left click picks and also ends the mode, unlike the right click above.
        QTest::mouseClick(v, Qt::LeftButton, {}, QPoint(1, v->height() - 1));
        EXPECT_FALSE(tgl->Value());
        EXPECT_EQ(v->BackColor(), QColor(v->Picture().pixel(0, v->IHeight() - 1)));
        EXPECT_NE(v->MousePointer(), ImagingCtl::PointerCustom);
    });
}

TEST_F(RotateDialog, AnUnwritableTemporaryFolderOffersRetryAndKeepsTheDialogOpen)
{
    // Captured by reference, so that the message box handler can lift the fault while the dialog
    // is open.
    bool denied = true;
    FileFaults::Scope faults([&](FileFaults::Op op, const QString &) {
        return denied && (op == FileFaults::Op::Create || op == FileFaults::Op::Access) ? EACCES : 0;
    });
    answer = MsgBox::vbCancel;
    tempName = original;
    const bool ok = run([&] {
        drag(QPoint(50, 0), QPoint(0, -50));
        click("cmdOk");
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(QApplication::activeModalWidget() != nullptr);
        EXPECT_TRUE(find<QPushButton>(u"cmdOk"_s)->isVisible());
        // Retry after the folder was mended goes on and closes the dialog.
        answer = MsgBox::vbRetry;
        // Clears the fault before answering Retry, so the second attempt succeeds. That makes two
        // boxes: one cancelled, one retried.
        MessageBoxService::setHandler([&](const MsgBoxRequest &r) {
            boxes << r.prompt;
            denied = false;
            return qint32(MsgBox::vbRetry);
        });
        click("cmdOk");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_NEAR(angle, 90, 1e-3);
    EXPECT_NE(tempName, original);
}

TEST_F(RotateDialog, APictureThatCannotBeShownOpensNoDialog)
{
    cache.ReleasePicture();
    tempName = original;
    // No script is queued, as no modal window should open to run it.
    EXPECT_FALSE(DialogFactory::ShowRotateForm(&cache, prefs(), true, tempName, true, caption, angle, fill, nullptr));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(tempName, original);
}

TEST_F(RotateDialog, HelpShowsItsTopic)
{
    run([&] { click("cmdHelp"); });
    EXPECT_EQ(lastHelpId(), 3300);
}

TEST_F(RotateDialog, F1OnReloadImageOpensItsOwnTopic)
{
    run([&] {
        auto *menu = find<QMenu>(u"mnuOptions"_s);
        // popup() returns at once where exec() would block the script. The item is then
        // highlighted by hand, because F1 takes its topic from the active action.
        menu->popup(QApplication::activeModalWidget()->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(find<QAction>(u"mnuOptionsReload"_s));
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(lastHelpId(), 3301);
        menu->close();
    });
}

} // namespace
