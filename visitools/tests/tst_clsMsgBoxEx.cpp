/*
 * Tests the four-button box and the delete questions. The clsMsgBoxEx cases set up a
 * MessageBoxAnswers object, call the shared instance and check the requests that were recorded;
 * the frmMsgBoxEx cases drive the real window instead. The ConfirmDeleteAttr cases work on files
 * in temporary folders. The shared instance keeps its yes-to-all state between calls, so the order
 * of calls matters, and item number 1 begins a new operation.
 */
#include "visitools/clsMsgBoxEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "miscctls/MsgLabelEx.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "visitools/frmMsgBoxEx.h"

using namespace Qt::StringLiterals;

namespace {

// Creates an empty file. A failing ASSERT ends just this helper; the calling test goes on without
// the file.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

mode_t modeOf(const QString &path)
{
    // Zeroed first, so a failed lstat gives mode 0 and not a chance value.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    // Keeps the permission bits and drops the file type, so results compare with values such as
    // 0444.
    return st.st_mode & 07777;
}

// 15 twips to a pixel, which holds at 96 dpi: 2150 gives 143.33 and so 143.
int px(double twips) { return int(std::nearbyint(twips / 15)); }

} // namespace

TEST(MsgBoxEx, AlwaysFourButtonsWithYesDefaultAndOnlyTheIconRead)
{
    // Pairs of the style passed in and the style recorded: 0, 32 and 64 end as 0, and 16 + 4096 +
    // 256 keeps just its 16.
    const struct { qint32 buttons; qint32 style; } cases[] = {
        {0, 0}, {32, 0}, {64, 0}, {16, 16}, {48, 48}, {16 + 4096 + 256, 16},
    };
    for (const auto &c : cases) {
        MessageBoxAnswers answers({-16});
        EXPECT_EQ(clsMsgBoxEx::instance().MsgBoxEx(u"Go on?"_s, c.buttons, u"T"_s), YesToAllzx);
        const MsgBoxRequest &r = answers.last();
        EXPECT_EQ(r.style, c.style) << c.buttons;
        ASSERT_EQ(r.buttons.size(), 4);
        EXPECT_EQ(r.buttons[0].text, u"&Yes"_s);
        EXPECT_EQ(r.buttons[1].text, u"Yes To &All"_s);
        EXPECT_EQ(r.buttons[1].result, -16);
        EXPECT_EQ(r.buttons[2].result, 7);
        EXPECT_EQ(r.buttons[3].text, u"Cancel"_s);
        EXPECT_EQ(r.defaultIndex, 0);
        EXPECT_EQ(r.escapeIndex, 3);
    }
}

TEST(frmMsgBoxEx, ShortPromptGivesTheMinimumWindowAndButtonsAtTheLabel)
{
    for (qint32 style : {48, 0}) {
        frmMsgBoxEx frm;
        frm.prepare(u"Short."_s, style);
        auto *label = frm.findChild<MsgLabelEx *>(u"mlbPrompt"_s);
        auto *image = frm.findChild<QLabel *>(u"Image1"_s);
        auto *yes = frm.findChild<QPushButton *>(u"Button_0"_s);
        auto *cancel = frm.findChild<QPushButton *>(u"Button_3"_s);
        ASSERT_TRUE(label && image && yes && cancel);
        const double L = style ? 960 : 175;
        EXPECT_EQ(image->isVisibleTo(&frm), style != 0);
        EXPECT_EQ(label->x(), px(L));
        EXPECT_EQ(label->Caption(), u"Short."_s);
        // At 73 pixels a button is 1095 twips wide, and the row is (1095 + 105) * 4 = 4800.
        const double row = (yes->width() * 15 + 105) * 4;
        EXPECT_EQ(frm.width(), px(row + L + 175));
        EXPECT_EQ(frm.height(), px(2150));
        EXPECT_EQ(yes->x(), px(L));
        // 2150 less the button height of 375 and a bottom margin of 140 leaves 1635 twips, which
        // is pixel 109.
        EXPECT_EQ(yes->y(), px(2150 - 375 - 140));
        EXPECT_EQ(cancel->y(), yes->y());
        EXPECT_GT(cancel->x(), yes->x());
        EXPECT_TRUE(yes->isDefault());
    }
}

TEST(frmMsgBoxEx, WidePromptCentresTheButtonRowUnderTheLabel)
{
    frmMsgBoxEx frm;
    const QString wide(100, u'W');
    // The hundred letters make the label wider than the button row, and the six lines push the
    // height above the minimum of 2150.
    frm.prepare(wide + u"\r\n2\r\n3\r\n4\r\n5\r\n6"_s, 16);
    auto *label = frm.findChild<MsgLabelEx *>(u"mlbPrompt"_s);
    auto *yes = frm.findChild<QPushButton *>(u"Button_0"_s);
    auto *cancel = frm.findChild<QPushButton *>(u"Button_3"_s);
    const int labelNeed = label->width() + px(175);
    EXPECT_NEAR(frm.width(), labelNeed + px(960 + 175), 1);
    EXPECT_GT(frm.height(), px(2150));
    // The row's two margins under the label are equal (within a pixel of rounding).
    const int leftMargin = yes->x() - label->x();
    // The row includes the 105 twips after its last button, so that gap is not part of the right
    // margin.
    const int rightMargin = label->x() + labelNeed - (cancel->x() + cancel->width() + px(105));
    EXPECT_NEAR(leftMargin, rightMargin, 2);
    EXPECT_GT(leftMargin, 0);
}

TEST(frmMsgBoxEx, EscapeEnterButtonsAndCloseAnswer)
{
    struct Way { const char *label; std::function<void(frmMsgBoxEx &)> act; qint32 result; };
    const Way ways[] = {
        {"Escape", [](frmMsgBoxEx &f) { QTest::keyClick(&f, Qt::Key_Escape); }, 2},
        {"Enter", [](frmMsgBoxEx &f) { QTest::keyClick(&f, Qt::Key_Return); }, 6},
        // Enter presses the button that has the focus, not "&Yes".
        {"EnterOnNo", [](frmMsgBoxEx &f) {
             auto *no = f.findChild<QPushButton *>(u"Button_2"_s);
             no->setFocus();
             QTest::keyClick(no, Qt::Key_Return);
         }, 7},
        {"YesToAll", [](frmMsgBoxEx &f) { QTest::mouseClick(f.findChild<QPushButton *>(u"Button_1"_s), Qt::LeftButton); }, -16},
        {"No", [](frmMsgBoxEx &f) { QTest::mouseClick(f.findChild<QPushButton *>(u"Button_2"_s), Qt::LeftButton); }, 7},
        // The close box (a spontaneous close, which offscreen windows cannot receive) answers 2;
        // a close from code keeps the result.
        {"ClosedByCode", [](frmMsgBoxEx &f) { f.close(); }, 0},
    };
    for (const Way &w : ways) {
        frmMsgBoxEx frm;
        // ShowMsg blocks in exec(), so the action is queued first and runs once the dialog's event
        // loop has started.
        QTimer::singleShot(0, &frm, [&] { w.act(frm); });
        EXPECT_EQ(frm.ShowMsg(u"Delete?"_s, 48, u"Confirm"_s), w.result) << w.label;
        EXPECT_EQ(frm.windowTitle(), u"Confirm"_s);
    }
}

TEST(ConfirmDelete, PromptsTitlesAndAnswers)
{
    // The answers are used up in order: Yes, No, Yes.
    MessageBoxAnswers answers({6, 7, 6});
    EXPECT_TRUE(clsMsgBoxEx::instance().ConfirmDelete(u"  a.jpg "_s, true, false));
    EXPECT_EQ(answers.last().prompt, u"Are you sure you want to permanently delete the file 'a.jpg'?"_s);
    EXPECT_EQ(answers.last().title, u"Confirm file Delete"_s);
    EXPECT_EQ(answers.last().style, 4 + 48);
    EXPECT_EQ(answers.last().defaultIndex, 0);
    EXPECT_FALSE(clsMsgBoxEx::instance().ConfirmDelete(u"Pics"_s, false, false));
    EXPECT_EQ(answers.last().title, u"Confirm folder Delete"_s);
    // With the last argument true the prompt speaks of the selected items and leaves the name out.
    EXPECT_TRUE(clsMsgBoxEx::instance().ConfirmDelete(u"ignored"_s, true, true));
    EXPECT_EQ(answers.last().prompt, u"Are you sure you want to permanently delete the selected items?"_s);
    EXPECT_EQ(answers.last().title, u"Confirm Multiple File Delete"_s);
}

TEST(ConfirmDeleteAttr, PlainItemPassesWithoutAQuestion)
{
    QTemporaryDir dir;
    touch(dir.filePath(u"a.jpg"_s));
    MessageBoxAnswers answers;
    // Passed without a closing slash; the call has to add one to the caller's string.
    QString folder = dir.path();
    EXPECT_EQ(clsMsgBoxEx::instance().ConfirmDeleteAttr(u"a.jpg"_s, folder, true, false), Yeszx);
    EXPECT_EQ(folder, dir.path() + u'/');
    EXPECT_EQ(answers.count(), 0);
}

TEST(ConfirmDeleteAttr, HiddenItemIsAskedAndYesToAllCarriesThroughOneOperation)
{
    QTemporaryDir dir;
    // A leading dot makes a file hidden, so each of the three would raise the question on its own.
    for (const char *n : {".a", ".b", ".c"})
        touch(dir.filePath(QString::fromLatin1(n)));
    QString folder = dir.path() + u'/';
    auto &box = clsMsgBoxEx::instance();
    {
        MessageBoxAnswers answers({7});
        EXPECT_EQ(box.ConfirmDeleteAttr(u".a"_s, folder, true, false), Nozx);
        EXPECT_EQ(answers.last().prompt, u"The file '.a' is hidden.\r\n\r\nAre you sure you want to delete it?"_s);
        EXPECT_EQ(answers.last().title, u"Confirm file Delete"_s);
        EXPECT_EQ(answers.last().style, 4 + 48);
    }
    {
        MessageBoxAnswers answers({-16});
        EXPECT_EQ(box.ConfirmDeleteAttr(u".a"_s, folder, true, true, 1), Yeszx);
        EXPECT_EQ(answers.last().title, u"Confirm Multiple File Delete"_s);
        EXPECT_EQ(answers.last().buttons.size(), 4);
        // Just one answer is queued: items 2 and 3 must pass on the earlier Yes To All, and the
        // count of 1 shows that no further box appeared.
        EXPECT_EQ(box.ConfirmDeleteAttr(u".b"_s, folder, true, true, 2), Yeszx);
        EXPECT_EQ(box.ConfirmDeleteAttr(u".c"_s, folder, false, true, 3), Yeszx);
        EXPECT_EQ(answers.count(), 1);
    }
    {
        MessageBoxAnswers answers({2});
        // Item number 1 starts a new operation, so the Yes To All of the block above no longer
        // holds and '.b' is asked about.
        EXPECT_EQ(box.ConfirmDeleteAttr(u".b"_s, folder, true, true, 1), Cancelzx);
        EXPECT_FALSE(box.YesToAll());
    }
}

TEST(ConfirmDeleteAttr, NewOperationClearsYesToAllEvenWhenTheItemVanished)
{
    QTemporaryDir dir;
    touch(dir.filePath(u".a"_s));
    QString folder = dir.path() + u'/';
    auto &box = clsMsgBoxEx::instance();
    {
        MessageBoxAnswers answers({-16});
        EXPECT_EQ(box.ConfirmDeleteAttr(u".a"_s, folder, true, true, 1), Yeszx);
        EXPECT_TRUE(box.YesToAll());
    }
    // The missing file raises 53, but the yes-to-all state has to be cleared before that, as the
    // check after the catch shows.
    try {
        box.ConfirmDeleteAttr(u"gone.jpg"_s, folder, true, true, 1);
        FAIL() << "a vanished item must raise";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_FALSE(box.YesToAll());
}

TEST(ConfirmDeleteAttr, ReadOnlyItemIsMadeWritableOnlyOnYes)
{
    QTemporaryDir dir;
    OrdinaryUser::openUpForOthers(dir.path());
    const QString folderPath = dir.path();
    // The body reports through its return code: 0 is success, and 10 to 16 tell which step failed.
    const int rc = OrdinaryUser::run([&]() -> int {
        const QString file = folderPath + u"/locked.txt"_s;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 10;
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0444);
        QString folder = folderPath;
        MessageBoxAnswers answers({7, 6});
        answers.answerDefaultsSilently(true);
        if (clsMsgBoxEx::instance().ConfirmDeleteAttr(u"locked.txt"_s, folder, true, false) != Nozx)
            return 11;
        // No must leave the mode untouched.
        if (modeOf(file) != 0444)
            return 12;
        if (answers.last().prompt != u"The file 'locked.txt' is read-only.\r\n\r\nAre you sure you want to delete it?"_s)
            return 13;
        PreparedItem prepared;
        if (clsMsgBoxEx::instance().ConfirmDeleteAttr(u"locked.txt"_s, folder, true, false, 1, false, &prepared) != Yeszx)
            return 14;
        // Yes adds the owner's write bit, 0444 to 0644, and prepared keeps the old mode so that
        // restore() can put it back.
        if (modeOf(file) != 0644 || !prepared.changed || prepared.originalMode != 0444)
            return 15;
        prepared.restore();
        return modeOf(file) == 0444 ? 0 : 16;
    });
    EXPECT_EQ(rc, 0);
}
