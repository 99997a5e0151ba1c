/*
 * Checks the message boxes shown by clsVisiUtilityTool, using MessageBoxAnswers to supply the
 * button code for each box and to record the style, title, prompt and help data it received. One
 * test follows the help bit in the style number; the other follows the title and prompt of a
 * generic error.
 */
#include "visitools/clsVisiUtilityTool.h"

#include <gtest/gtest.h>

#include "testsupport/MessageBoxAnswers.h"

using namespace Qt::StringLiterals;

TEST(HelpMsgbox, HelpButtonExactlyWhenATopicIsGiven)
{
    // The help bit is 16384: 16 with topic 1200 becomes 16400, and 16400 with topic 0 drops back
    // to 16, so a leftover bit is cleared.
    const struct { qint32 buttons; qint32 context; qint32 after; } cases[] = {
        {16, 0, 16}, {16, 1200, 16400}, {16400, 0, 16}, {4 + 32, 7, 4 + 32 + 16384},
    };
    for (const auto &c : cases) {
        MessageBoxAnswers answers({1});
        // HelpMsgbox writes the adjusted style back through this argument, so each case needs its
        // own copy.
        qint32 buttons = c.buttons;
        EXPECT_EQ(clsVisiUtilityTool::instance().HelpMsgbox(u"Printing failed."_s, buttons, u"Print"_s,
                                                            u"/opt/Pelmora.chm"_s, c.context), 1);
        EXPECT_EQ(buttons, c.after);
        EXPECT_EQ(answers.last().style, c.after);
        EXPECT_EQ(answers.last().helpContext, c.context);
        EXPECT_EQ(answers.last().helpFile, u"/opt/Pelmora.chm"_s);
        EXPECT_EQ(answers.last().title, u"Print"_s);
    }
}

TEST(ShowGenericErrMsg, BlankTitleBecomesTheProjectAndIsWrittenBack)
{
    MessageBoxAnswers answers({1, 1});
    QString title = u"   "_s;
    clsVisiUtilityTool::instance().ShowGenericErrMsg(u"5"_s, u"Invalid procedure call"_s, u"ZxFileCtlsV3"_s,
                                                     u"FolderView"_s, u"InitProperties"_s, &title);
    EXPECT_EQ(title, u"ZxFileCtlsV3"_s);
    EXPECT_EQ(answers.last().title, u"ZxFileCtlsV3"_s);
    EXPECT_EQ(answers.last().style, 16);
    EXPECT_EQ(answers.last().prompt, u"Invalid procedure call (5)\r\n(ZxFileCtlsV3.FolderView.InitProperties)"_s);

    // A null title pointer is accepted, and empty names still leave their dots in "(P..)".
    clsVisiUtilityTool::instance().ShowGenericErrMsg(u"9"_s, u"D"_s, u"P"_s, {}, {}, nullptr, 48);
    EXPECT_EQ(answers.last().prompt, u"D (9)\r\n(P..)"_s);
    EXPECT_EQ(answers.last().style, 48);
    EXPECT_EQ(answers.last().title, u"P"_s);
}
