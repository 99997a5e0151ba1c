/*
 * Tests three desktop services: message boxes, help requests and the mouse pointer. In most box
 * tests a MessageBoxAnswers object supplies scripted answers and records each request, and the
 * help tests use it too, because a missing help file is reported through a message box. Two tests
 * show a real QMessageBox and close it from a timer. Handlers, the last help request and pointer
 * overrides outlive a single call, so tests clear or restore them.
 */
#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/HelpService.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

TEST(MessageBoxService, FillsButtonsDefaultsAndEscapeFromTheStyle)
{
    // Answers are used up in order: vbNo goes to the first box and vbCancel to the second, after
    // which pending() is 0.
    MessageBoxAnswers answers({MsgBox::vbNo, MsgBox::vbCancel});
    const qint32 r = MessageBoxService::msgBox(u"Delete 'a.jpg'?"_s,
                                               MsgBox::vbYesNo | MsgBox::vbQuestion | MsgBox::vbDefaultButton2, u"Delete"_s);
    EXPECT_EQ(r, MsgBox::vbNo);
    ASSERT_EQ(answers.count(), 1);
    const MsgBoxRequest &q = answers.last();
    EXPECT_EQ(q.prompt, u"Delete 'a.jpg'?"_s);
    EXPECT_EQ(q.title, u"Delete"_s);
    ASSERT_EQ(q.buttons.size(), 2);
    EXPECT_EQ(q.buttons[1].result, MsgBox::vbNo);
    // vbDefaultButton2 counts from one, while defaultIndex counts from zero.
    EXPECT_EQ(q.defaultIndex, 1);
    EXPECT_EQ(q.escapeIndex, -1);   // a Yes/No question cannot be escaped

    MessageBoxService::msgBox(u"x"_s, MsgBox::vbYesNoCancel);
    EXPECT_EQ(answers.pending(), 0);
}

TEST(MessageBoxService, CustomButtonsAndTitleDefault)
{
    // The request sets neither title nor escapeIndex, so show() must fill both; the escape choice
    // falls on index 3, the Cancel button with result 2. A custom result such as -16 passes
    // through unchanged.
    MessageBoxAnswers answers({-16});
    MsgBoxRequest r;
    r.prompt = u"Replace?"_s;
    r.buttons = {{u"&Yes"_s, 6}, {u"Yes To &All"_s, -16}, {u"&No"_s, 7}, {u"Cancel"_s, 2}};
    r.defaultIndex = 0;
    EXPECT_EQ(MessageBoxService::show(r), -16);
    EXPECT_EQ(answers.last().title, u"Pelmora"_s);
    EXPECT_EQ(answers.last().escapeIndex, 3);
}

// A question nobody expected must not be answered by its default: "Retry" asks again for ever.
struct UnexpectedCase
{
    const char *label;
    qint32 style;
    // The result expected when no answer was scripted, which need not be the style's default
    // button.
    qint32 wayOut;
};
class UnexpectedBox : public ::testing::TestWithParam<UnexpectedCase> {};

TEST_P(UnexpectedBox, FailsTheTestAndTakesTheWayOut)
{
    // Counts the Retry answers. The limit of 100 ends the loop if Retry kept coming back, so a
    // regression shows as a failure and not as a hang.
    int asked = 0;
    qint32 last = 0;
    // The macro passes only if the block produces exactly one non-fatal failure containing the
    // given text, so a second box would fail the test as well.
    EXPECT_NONFATAL_FAILURE(
        {
            MessageBoxAnswers answers;
            do
                last = MessageBoxService::msgBox(u"No drives found, contact your system administrator."_s, GetParam().style);
            while (last == MsgBox::vbRetry && ++asked < 100);
        },
        "unexpected message box: No drives found");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(last, GetParam().wayOut);
}

// For example, vbAbortRetryIgnore with the second button as default would yield Retry, yet the
// expected answer is Abort.
INSTANTIATE_TEST_SUITE_P(Cases, UnexpectedBox, ::testing::Values(
    UnexpectedCase{"RetryCancelWithRetryFirst", MsgBox::vbRetryCancel | MsgBox::vbCritical, MsgBox::vbCancel},
    UnexpectedCase{"AbortRetryIgnoreWithRetryDefault", MsgBox::vbAbortRetryIgnore | MsgBox::vbDefaultButton2, MsgBox::vbAbort},
    UnexpectedCase{"YesNoWithYesDefault", MsgBox::vbYesNo, MsgBox::vbNo},
    UnexpectedCase{"OkOnly", MsgBox::vbOKOnly, MsgBox::vbOK}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MessageBoxService, RealBoxAnswersByItsDefaultButton)
{
    // The real box, closed by its default button.
    auto closer = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->defaultButton()->click();
    };
    // The timer has to be armed first, because msgBox() blocks until the box is closed; the closer
    // then runs inside the box's own event loop. Button 2 of Yes/No is No.
    QTimer::singleShot(100, closer);
    EXPECT_EQ(MessageBoxService::msgBox(u"q"_s, MsgBox::vbYesNo | MsgBox::vbDefaultButton2), MsgBox::vbNo);
}

TEST(HelpService, RecordsTheRequestAndReportsAMissingFile)
{
    // The last request is static state; clearing it makes the later has_value() prove that this
    // call recorded it, even though show() returned false.
    HelpService::clearLastRequest();
    {
        MessageBoxAnswers boxes({MsgBox::vbOK});
        EXPECT_FALSE(HelpService::show({QDir::tempPath() + u"/Pelmora.chm"_s, HelpService::HelpContext, 1234}));
        ASSERT_EQ(boxes.count(), 1) << "the missing file is told once";
        EXPECT_EQ(boxes.last().prompt, u"Cannot find the help file '"_s + QDir::tempPath() + u"/Pelmora.chm'."_s);
        EXPECT_EQ(boxes.last().style, MsgBox::vbExclamation | MsgBox::vbOKOnly);
    }
    ASSERT_TRUE(HelpService::lastRequest().has_value());
    EXPECT_EQ(HelpService::lastRequest()->contextId, 1234);
    // The file part ends before the "::" that introduces the topic.
    EXPECT_EQ(HelpService::filePart(u"/p/Pelmora.chm::/filedialogwhatsthishelp.txt"_s), u"/p/Pelmora.chm"_s);

    int seen = 0;
    // The handler captures seen by reference, so the previous one must be put back before this
    // test returns. Its return value becomes the result of show().
    auto previous = HelpService::setHandler([&](const HelpService::Request &r) { seen = r.contextId; return true; });
    EXPECT_TRUE(HelpService::show({u"x.chm"_s, HelpService::HelpContext, 77}));
    EXPECT_EQ(seen, 77);
    HelpService::setHandler(previous);
}

// A topic file inside a missing help file names the help file; closing the help windows and a
// request without a file look for nothing and say nothing.
TEST(HelpService, NamesTheMissingFileOfATopicAndIsSilentWithoutOne)
{
    MessageBoxAnswers boxes({MsgBox::vbOK});
    const QString file = QDir::tempPath() + u"/Pelmora.chm"_s;
    EXPECT_FALSE(HelpService::show({file + u"::/batchsetswhatsthishelp.txt"_s, HelpService::WhatsThis, 11150}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, HelpService::missingFileText(file));
    // Neither call may open a box, but the results differ: closing the help windows succeeds,
    // while a request without a file fails.
    EXPECT_TRUE(HelpService::show({file, HelpService::CloseAll, 0}));
    EXPECT_FALSE(HelpService::show({QString(), HelpService::HelpContext, 1000}));
    EXPECT_EQ(boxes.count(), 1);
}

TEST(ScreenPointer, HoldsAtMostOneOverride)
{
    // Qt keeps override cursors on a stack. If each call pushed one, the single vbDefault below
    // would leave two behind.
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    ScreenPointer::setMousePointer(ScreenPointer::vbCrosshair);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Resetting again with no override in place must change nothing.
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ScreenPointer::setPositionOverride(QPoint(10, 20));
    EXPECT_EQ(ScreenPointer::position(), QPoint(10, 20));
    // Drops the fixed position so that it does not carry over into later tests.
    ScreenPointer::setPositionOverride(std::nullopt);
}

TEST(MessageBoxService, RealBoxKeepsTheCallersButtonOrder)
{
    QStringList shownOrder;
    QTimer::singleShot(100, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                QList<QAbstractButton *> bs = box->buttons();
                // Sorts by x position, because the order of buttons() does not tell how the layout
                // placed them on screen.
                std::sort(bs.begin(), bs.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
                for (auto *b : bs)
                    shownOrder << b->text();
                // Clicked only after the labels are collected, since it closes the box; index 2 is
                // the No button, whose result is 7.
                box->defaultButton()->click();
            }
    });
    MsgBoxRequest r;
    r.prompt = u"Replace?"_s;
    r.buttons = {{u"&Yes"_s, 6}, {u"Yes To &All"_s, -16}, {u"&No"_s, 7}, {u"Cancel"_s, 2}};
    r.defaultIndex = 2;
    EXPECT_EQ(MessageBoxService::show(r), 7);
    EXPECT_EQ(shownOrder, (QStringList{u"&Yes"_s, u"Yes To &All"_s, u"&No"_s, u"Cancel"_s}));
}
