// The keys the window answers before its focused control.
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/mainwindow/tests/WindowFixture.h"
#include "picctls/SelectionRect.h"
#include "testsupport/MessageBoxAnswers.h"

using namespace Qt::StringLiterals;

namespace {

// Keys go to whichever widget has the focus, not to the form, so each test also covers the way a
// key travels from the focused control up to the window.
class Keys : public CommandWindow
{
protected:
    // The base SetUp comes first because the lookups need its window. The window must be active
    // before the viewport asks for the focus, or QApplication::focusWidget() would not return it
    // and key() would have no target.
    void SetUp() override
    {
        CommandWindow::SetUp();
        showActive();
        vbar = child<QScrollBar>("VScroll1");
        hbar = child<QScrollBar>("HScroll1");
        viewport = child("picViewPort");
        viewport->setFocus();
    }
    // A click is a press followed by a release, so handling tied to either half is reached. A test
    // that moves the focus changes where the next key lands.
    void key(int k, Qt::KeyboardModifiers m = {}) const
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    }

    QScrollBar *vbar = nullptr;
    QScrollBar *hbar = nullptr;
    QWidget *viewport = nullptr;
};

struct BarCase
{
    const char *label;
    int key;
    int from; // pixels from the start (>= 0) or from the end (< 0) of the range
    int to;   // likewise
};

class BarKeys : public Keys, public ::testing::WithParamInterface<BarCase>
{
};

// Offsets from zero up count from the minimum and negative ones back from the maximum, so -1 is
// the maximum itself and -5 lies four pixels before it. PageDown from there has less than a page
// left and must stop at -1.
TEST_P(BarKeys, MoveTheVerticalBarAndStopAtItsEnds)
{
    const BarCase &c = GetParam();
    openThree();
    showLargePicture();
    const int page = viewport->height();
    const auto at = [&](int v) { return v >= 0 ? vbar->minimum() + v : vbar->maximum() + 1 + v; };
    // The page height is known only once the window is laid out, while the case table is built
    // earlier, so the table carries markers that are resolved here. With a page of 400 pixels,
    // PageUp starts at 420 and must land on 20.
    const auto resolve = [&](int v) { return v == 1000 ? page + 20 : v == 1001 ? 20 : v; };
    // The range has to hold more than two pages, or the start at a page and 20 pixels could be
    // clipped and the cases near one end would run into the other.
    ASSERT_GT(vbar->maximum(), 2 * page);
    // At 15 twips to the pixel, 50 twips are 3.33 pixels, cut to 3. The expected values in the
    // table, such as 10 to 7 and 10 to 13, rest on this step.
    ASSERT_EQ(vbar->singleStep(), 3); // 50 twips
    vbar->setValue(at(resolve(c.from)));
    key(c.key);
    EXPECT_EQ(vbar->value(), at(resolve(c.to)));
}

// 1000 stands for a page and 20 pixels, 1001 for 20 pixels after a page back.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarKeys,
    ::testing::Values(BarCase{"PageUpNearTheTopGoesToTheTop", Qt::Key_PageUp, 7, 0},
                      BarCase{"PageUpFurtherDownGoesAPageBack", Qt::Key_PageUp, 1000, 1001},
                      BarCase{"PageDownNearTheEndGoesToTheEnd", Qt::Key_PageDown, -5, -1},
                      BarCase{"UpLessThanAStepAboveTheTopStopsThere", Qt::Key_Up, 2, 0},
                      BarCase{"UpFurtherDownGoesOneStep", Qt::Key_Up, 10, 7},
                      BarCase{"UpAtTheTopStays", Qt::Key_Up, 0, 0},
                      BarCase{"DownJustBeforeTheEndStopsThere", Qt::Key_Down, -2, -1},
                      BarCase{"DownGoesOneStep", Qt::Key_Down, 10, 13}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Keys, LeftAndRightMoveTheHorizontalBarOnlyWhileItShows)
{
    openThree();
    showLargePicture();
    // One pixel from the end is less than a step, so the bar has to stop at the end instead of
    // passing it.
    hbar->setValue(1);
    key(Qt::Key_Left);
    EXPECT_EQ(hbar->value(), 0);
    hbar->setValue(hbar->maximum() - 1);
    key(Qt::Key_Right);
    EXPECT_EQ(hbar->value(), hbar->maximum());

    hbar->setValue(10);
    // Ten leaves room for a full step either way, so the Down key below can show an unclipped move
    // to 13.
    vbar->setValue(10);
    hbar->hide();
    vbar->hide();
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_EQ(hbar->value(), 10);
    key(Qt::Key_Down); // the vertical bar moves, shown or not
    EXPECT_EQ(vbar->value(), 13);
}

TEST_F(Keys, HomeAndEndGoToTheCornersOfThePicture)
{
    openThree();
    showLargePicture();
    key(Qt::Key_End);
    // QRect's bottom() and right() name the last pixel inside, so one is added to get the edge. A
    // frame that starts at 0 and is 2000 high has a bottom() of 1999, and End would put the
    // vertical bar at 1960.
    SelectionCtl *frame = form->SelectionCtl1();
    // The picture's bottom-right corner less 600 twips (40 px) comes to the viewport's top left.
    EXPECT_EQ(vbar->value(), frame->geometry().bottom() + 1 - 40);
    EXPECT_EQ(hbar->value(), frame->geometry().right() + 1 - 40);
    key(Qt::Key_Home);
    EXPECT_EQ(vbar->value(), 0);
    EXPECT_EQ(hbar->value(), 0);

    // A corner beyond the ranges sends both bars to their ends.
    vbar->setMaximum(frame->geometry().bottom() - 200);
    // The corner wants bottom() - 39, which is now 161 pixels past the vertical maximum. The
    // horizontal bar must go to its end too, although its own range was not touched.
    form->ScrollToBottomRight();
    EXPECT_EQ(vbar->value(), vbar->maximum());
    EXPECT_EQ(hbar->value(), hbar->maximum());
}

TEST_F(Keys, WithoutABatchOnlyHelpAndEscapeDoAnything)
{
    showLargePicture();
    // The large picture gives the bar a range even without a batch, so 50 is a real position that
    // Home or PageUp would leave if either were obeyed.
    vbar->setValue(50);
    key(Qt::Key_Home);
    key(Qt::Key_PageUp);
    EXPECT_EQ(vbar->value(), 50);
    key(Qt::Key_F1);
    ASSERT_TRUE(help());
    EXPECT_EQ(help()->contextId, 1000);
    auto *band = child<SelectionRect>("SelectionRect1");
    band->setActive(true);
    key(Qt::Key_Escape); // on its release
    EXPECT_FALSE(band->Active());
}

// A line edit has no use for Up and lets it pass to its parents, while it takes Home for its own
// cursor. The window must scroll in both cases, and only once: a second step for Up would give 24
// instead of 27.
TEST_F(Keys, TheFocusedControlStillGetsTheKeyAndTheWindowActsOnce)
{
    openThree();
    showLargePicture();
    auto *edit = new QLineEdit(form->ctlBatchSettings());
    edit->setText(u"abc"_s);
    edit->show();
    edit->setFocus();
    edit->setCursorPosition(3);
    vbar->setValue(30);
    key(Qt::Key_Up);
    EXPECT_EQ(vbar->value(), 27); // one step, though the key went up through the parents
    key(Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(vbar->value(), 0);
}

TEST_F(Keys, CtrlNavigatesAndStopsAtTheEnds)
{
    openThree();
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->CurrImage(), image(2));
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->CurrImage(), image(3));
    // The record is emptied so that the check below sees only what the next key causes.
    editor->ops.clear();
    key(Qt::Key_PageDown, Qt::ControlModifier); // nowhere to go: nothing is loaded again
    EXPECT_EQ(form->CurrImage(), image(3));
    EXPECT_TRUE(editor->ops.isEmpty());
    EXPECT_EQ(child<QLabel>("lblImageNumber")->text(), u"3 of 3"_s);
    key(Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier); // other modifiers do not matter
    EXPECT_EQ(form->CurrImage(), image(2));
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(form->CurrImage(), image(1));
}

// The recorded save names image 1, the one being left, so the save has to happen before the
// current image changes.
TEST_F(Keys, CtrlNavigationSavesAChangedImageInTheAutomaticMode)
{
    openThree();
    shell.dirty = true;
    editor->dirty = true;
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(shell.calls.contains(u"SaveImage(1,)"_s)) << shell.calls.join(u", "_s).toStdString();
    EXPECT_EQ(form->CurrImage(), image(2));
}

TEST_F(Keys, CtrlNavigationAsksInTheManualModeAndCancelStays)
{
    openThree(true);
    shell.dirty = true;
    editor->dirty = true;
    // The answers are used in order: Cancel for the first End, No for the second.
    MessageBoxAnswers boxes({MsgBox::vbCancel, MsgBox::vbNo});
    key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.startsWith(u"The current image has changed."_s));
    EXPECT_EQ(form->CurrImage(), image(1));
    key(Qt::Key_End, Qt::ControlModifier); // No: the move goes on without saving
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(form->CurrImage(), image(3));
    EXPECT_FALSE(shell.calls.join(u' ').contains(u"SaveImage"_s));
}

TEST_F(Keys, CtrlNavigationWaitsForABusyEngine)
{
    openThree();
    editor->busy = true;
    MessageBoxAnswers boxes({MsgBox::vbOK});
    key(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"You can't navigate while the program is busy."_s);
    EXPECT_EQ(form->CurrImage(), image(1));
}

TEST_F(Keys, NoKeyDoesAnythingWhileABatchRuns)
{
    openThree();
    showLargePicture();
    form->setUIEnabled(false);
    vbar->setValue(30);
    auto *band = child<SelectionRect>("SelectionRect1");
    band->setActive(true);
    // Disabling widgets can take the focus from them, and key() needs a focused widget, so the
    // focus is set again before the keys are sent.
    viewport->setFocus();
    for (int k : {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_Up, Qt::Key_End})
        key(k);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    key(Qt::Key_F1);
    key(Qt::Key_Escape);
    EXPECT_EQ(vbar->value(), 30);
    EXPECT_EQ(form->CurrImage(), image(1));
    EXPECT_FALSE(help());
    EXPECT_TRUE(band->Active());
    // The same key works once the window is enabled again, which shows that the disabled state
    // held it back and not the setup.
    form->setUIEnabled(true);
    key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->CurrImage(), image(2));
}

} // namespace

namespace {

TEST_F(Keys, ARepeatedCtrlPageDownWaitingAtTheSaveQuestionStartsNoSecondMove)
{
    openThree(true);
    shell.dirty = true;
    editor->dirty = true;
    // Two answers are queued although one question is expected, so a second question would be
    // answered and counted.
    MessageBoxAnswers boxes({MsgBox::vbNo, MsgBox::vbNo});
    // The auto-repeat's second key is already queued when the first one asks.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::postEvent(QApplication::focusWidget(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier));
    QCoreApplication::processEvents();
    // A second pass handles whatever was queued during the first, so a late second move would show
    // in the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.count(), 1) << "one question, not one inside the other";
    EXPECT_EQ(form->CurrImage(), image(2));
}

} // namespace
