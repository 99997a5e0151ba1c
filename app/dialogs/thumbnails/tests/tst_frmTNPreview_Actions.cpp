/*
 * Checks what the user can do in the open preview window: move the compression slider, open its
 * menu, peek at the thumbnail before compression, change sub-sampling and ask for help. Input is
 * sent as mouse and key events or triggered on the window's QAction objects, inside the lambda
 * that showForm runs while the window is open. The engine counts makes, compressions and peeks, so
 * a test can tell which kind of work an action caused.
 */
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/dialogs/thumbnails/tests/TNPreviewFixture.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/OleColor.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

class TNActionsTest : public TNPreviewFixture
{
protected:
    ImagingCtl *preview() const { return child<ImagingCtl>(u"imxTNPreview"_s); }
    QSlider *slider() const { return child<QSlider>(u"sldThumbNailCompIdx"_s); }
};

struct ScrollCase
{
    const char *label;
    qint16 action;
    int compressesAfterKey;  // a key press and release on the slider
};
void PrintTo(const ScrollCase &c, std::ostream *os) { *os << c.label; }

class TNScrollAction : public TNActionsTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TNScrollAction, DecidesWhenTheSliderRecompresses)
{
    const ScrollCase &c = GetParam();
    prefs().setScrollActionTNCompress(c.action);
    showForm([&] {
        auto *opt0 = win->findChild<QAction *>(u"mnuJpgCompScrollActionOpt_0"_s);
        auto *opt1 = win->findChild<QAction *>(u"mnuJpgCompScrollActionOpt_1"_s);
        EXPECT_EQ(opt0->isChecked(), c.action == 0);
        EXPECT_EQ(opt1->isChecked(), c.action == 1);
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_Right);
        // A key step is press and release in one, so recompressing while moving and recompressing
        // afterwards both come to one; the two actions differ in the drag test.
        EXPECT_EQ(engine.compresses, c.compressesAfterKey);
        EXPECT_EQ(settings().ThumbNailCompIdx(), 1);
        // Choosing the other action is kept in the preferences.
        (c.action == 1 ? opt0 : opt1)->trigger();
        // With 1 stored the first option is triggered and 0 must come back; with 0 or 7 stored the
        // second is triggered, giving 1.
        EXPECT_EQ(prefs().ScrollActionTNCompress(), c.action == 1 ? 0 : 1);
        press(u"cmdOk"_s);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, TNScrollAction, ::testing::Values(
    ScrollCase{"WhileScrolling", 0, 1},
    ScrollCase{"AfterScrolling", 1, 1},
    ScrollCase{"UnknownStoredValueScrollsWhileMoving", 7, 1}),
    [](const auto &info) { return std::string(info.param.label); });

struct DragCase
{
    const char *label;
    qint16 action;
    bool everyStep;
};
void PrintTo(const DragCase &c, std::ostream *os) { *os << c.label; }

class TNSliderDrag : public TNActionsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TNSliderDrag, RecompressesPerStepOrOnceItSettles)
{
    const DragCase &c = GetParam();
    prefs().setScrollActionTNCompress(c.action);
    showForm([&] {
        QSlider *s = slider();
        const QPoint handle = handleCentre(s);
        const QSize before = inner();
        QTest::mousePress(s, Qt::LeftButton, {}, handle);
        for (int dx = 10; dx <= 40; dx += 10) {
            QTest::mouseMove(s, handle + QPoint(dx, 0));
            if (!c.everyStep) {
                EXPECT_EQ(engine.compresses, 0);
            }
        }
        // Taken before the release, since the release itself may add a recompression and hide that
        // none ran during the moves.
        const int duringDrag = engine.compresses;
        QTest::mouseRelease(s, Qt::LeftButton, {}, handle + QPoint(40, 0));
        EXPECT_GT(s->value(), 0);
        // Three runs for the four moves are enough, as a move may leave the value unchanged. In
        // the other mode the single run must come from the release, since the loop saw none.
        if (c.everyStep)
            EXPECT_GE(duringDrag, 3);
        else
            EXPECT_EQ(engine.compresses, 1);
        EXPECT_EQ(settings().ThumbNailCompIdx(), s->value());
        EXPECT_EQ(child<QLabel>(u"lblTNCompressIdx"_s)->text(), QString::number(s->value()));
        EXPECT_EQ(inner(), before);
        press(u"cmdOk"_s);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, TNSliderDrag, ::testing::Values(
    DragCase{"WhileScrolling", 0, true},
    DragCase{"AfterScrolling", 1, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TNActionsTest, RightClickOnTheSliderOffersTheOptionsWithoutReload)
{
    showForm([&] {
        auto *reload = win->findChild<QAction *>(u"mnuOptionsReload"_s);
        // Both flags start at the failing value, so the test cannot pass if no menu shows up.
        bool shown = false, reloadOffered = true;
        // Queued before the click because the menu runs its own event loop inside the click; the
        // timer fires in that loop, looks at the menu and closes it, which lets mouseClick return.
        QTimer::singleShot(0, [&] {
            if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = popup->objectName() == u"mnuJpgCompScrollAction"_s;
                reloadOffered = reload->isVisible();
                popup->close();
            }
        });
        QTest::mouseClick(slider(), Qt::RightButton);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(reloadOffered);
        // The reload action is hidden just while the slider's menu is open and has to be back
        // afterwards, or later menus would lack it.
        EXPECT_TRUE(reload->isVisible());
        EXPECT_EQ(engine.compresses, 0);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNActionsTest, PeekShowsTheBoxedThumbnailWhileHeld)
{
    showForm([&] {
        // Keeps the compressed picture for comparison: while the button is held the preview has
        // the same size but other pixels, and after the release a new compression must bring back
        // exactly this picture.
        const QImage encoded = preview()->Picture();
        auto *peek = child<ToggleButton>(u"tglPeekWithoutCompression"_s);
        QTest::mousePress(peek, Qt::LeftButton, {}, peek->rect().center());
        EXPECT_EQ(engine.peeks, 1);
        EXPECT_EQ(preview()->Picture().size(), encoded.size());
        EXPECT_NE(preview()->Picture(), encoded);
        QTest::mouseRelease(peek, Qt::LeftButton, {}, peek->rect().center());
        EXPECT_FALSE(peek->Value());
        EXPECT_EQ(engine.compresses, 1);
        EXPECT_EQ(preview()->Picture(), encoded);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNActionsTest, SubSamplingRemakesAndProgressiveWaitsForTheNextRemake)
{
    settings().setThumbNail(false);
    showForm([&] {
        const int makes = engine.makes;
        click(child(u"chkThumbNailProgressive"_s));
        EXPECT_EQ(engine.makes, makes);
        // The box has been clicked but the setting keeps its old value; the next remake, here the
        // one from the sub-sampling list, takes over both.
        EXPECT_FALSE(settings().ThumbNailProgressive());
        auto *modes = child<SmallCombo>(u"scbThumbNailSubSample"_s);
        modes->setListIndex(2);
        EXPECT_EQ(engine.makes, makes + 1);
        EXPECT_EQ(settings().ThumbNailSubSample(), 2);
        EXPECT_TRUE(settings().ThumbNailProgressive());
        // The keyboard remakes at once too.
        auto *small = child<QRadioButton>(u"optThumbNailSelSize_0"_s);
        small->setFocus();
        QTest::keyClick(small, Qt::Key_Space);
        EXPECT_EQ(engine.makes, makes + 2);
        EXPECT_EQ(image.TNIWidth(), 80);
        press(u"cmdOk"_s);
    });
}

TEST_F(TNActionsTest, WhileTheSourceIsMissingOkStillStoresTheShownValues)
{
    showForm([&] {
        ASSERT_TRUE(QFile::remove(input));
        win->findChild<QAction *>(u"mnuOptionsReload"_s)->trigger();
        // Counted after the reload, so whatever the reload asked of the engine is left out.
        const int makes = engine.makes, compresses = engine.compresses;
        press(u"optThumbNailSelSize_2"_s);
        slider()->setFocus();
        QTest::keyClick(slider(), Qt::Key_End);
        EXPECT_EQ(engine.makes, makes);
        EXPECT_EQ(engine.compresses, compresses);
        press(u"cmdOk"_s);
    });
    EXPECT_EQ(settings().ThumbNailSelSize(), 2);
    // Key_End moves the slider to its maximum, 127, and cmdOk stores it although no thumbnail was
    // made with it.
    EXPECT_EQ(settings().ThumbNailCompIdx(), 127);
}

TEST_F(TNActionsTest, TextsTakeTheUsersColours)
{
    // The colours are set before the window opens: entry 0 is blue and goes to the tick box, the
    // level label and the list; entry 1 is red and goes to the size texts.
    prefs().setUIColors(0, qint32(OleColor::rgb(0, 0, 200)));
    prefs().setUIColors(1, qint32(OleColor::rgb(200, 0, 0)));
    showForm([&] {
        EXPECT_EQ(child(u"chkThumbNail"_s)->palette().color(QPalette::WindowText), QColor(0, 0, 200));
        EXPECT_EQ(child(u"lblTNCompressLevelDef"_s)->palette().color(QPalette::WindowText), QColor(0, 0, 200));
        EXPECT_EQ(child(u"lblThumbNailSize_2"_s)->palette().color(QPalette::WindowText), QColor(200, 0, 0));
        EXPECT_EQ(child(u"lblThumbNail_0"_s)->palette().color(QPalette::WindowText), QColor(200, 0, 0));
        EXPECT_EQ(child<SmallCombo>(u"scbThumbNailSubSample"_s)->ForeColor(), OleColor::rgb(0, 0, 200));
        press(u"cmdOk"_s);
    });
}

TEST_F(TNActionsTest, HelpShowsTheDialogsTopic)
{
    showForm([&] {
        press(u"cmdHelp"_s);
        EXPECT_EQ(lastHelpId(), 3500);
        EXPECT_EQ(win->findChild<QAction *>(u"mnuOptionsReload"_s)->property("HelpContextID").toInt(), 3503);
        press(u"cmdOk"_s);
    });
}

// F1 on a highlighted menu item opens that item's topic, F1 in the window the topic of the control
// with the focus or, failing one, the dialog's.
TEST_F(TNActionsTest, F1OpensTheTopicOfTheMenuItemOrTheFocusedControl)
{
    showForm([&] {
        // Opens the menu, highlights the named item or none, presses F1 and returns the topic
        // asked for. Waiting for the menu to be exposed makes sure the key reaches a window that
        // is really shown.
        const auto f1InMenu = [&](const char *menuName, const char *itemName) {
            auto *menu = child<QMenu>(QString::fromLatin1(menuName));
            menu->popup(win->mapToGlobal(QPoint(10, 10)));
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
            menu->setActiveAction(itemName ? win->findChild<QAction *>(QString::fromLatin1(itemName)) : nullptr);
            QTest::keyClick(menu, Qt::Key_F1);
            menu->close();
            return lastHelpId();
        };
        EXPECT_EQ(f1InMenu("mnuJpgCompScrollAction", "mnuOptionsReload"), 3503);
        EXPECT_EQ(f1InMenu("mnuJpgCompScrollAction", "mnuJpgCompScrollActionOpt_1"), 3502);
        EXPECT_EQ(f1InMenu("mnuJpgCompScrollAction", "mnuOptionsCopyToClipboard"), 3505);
        EXPECT_EQ(f1InMenu("mnuJpgCompScrollAction", nullptr), 3501);
        EXPECT_EQ(f1InMenu("mnuFile", "mnuFileSaveThumbNailAs"), 3506);

        // Clears the topic left by the last menu, so 3500 must come from the key press below.
        HelpService::clearLastRequest();
        child(u"cmdOk"_s)->setFocus();
        QTest::keyClick(win, Qt::Key_F1);
        EXPECT_EQ(lastHelpId(), 3500);
        press(u"cmdOk"_s);
    });
}

} // namespace
