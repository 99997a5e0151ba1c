// Help topics reaching the help service: F1 on controls and menu items, and the Help menu.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>
#include <QWhatsThis>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/core/frmAbout.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/EventHook.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "miscctls/App.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"

using namespace Qt::StringLiterals;

namespace {

using Help = CommandWindow;

// Goes from a control with no topic, through one that inherits the panel's topic, to one with its
// own.
TEST_F(Help, F1OpensTheTopicOfTheFocusedControlOrOfTheNearestContainerWithOne)
{
    showActive();
    // Returns the topic requested, or -1 when there was no request. The earlier request is cleared
    // first, so an old topic cannot pass for a new one.
    const auto f1 = [&](QWidget *focus) {
        focus->setFocus();
        HelpService::clearLastRequest();
        // The key goes to the widget that really has the focus, which can differ from the one
        // asked when it hands the focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        return help() ? help()->contextId : -1;
    };
    child<QScrollBar>("VScroll1")->setFocus(); // the bars pass the focus to the viewport
    EXPECT_EQ(f1(QApplication::focusWidget()), 1000);
    auto *field = new QLineEdit(form->ctlBatchSettings());
    field->show();
    // The new field has no topic, so the 1003 of the settings panel around it is used.
    EXPECT_EQ(f1(field), 1003);
    ASSERT_TRUE(help());
    EXPECT_EQ(help()->helpFile, modSubMain::HelpFilePath());
    EXPECT_EQ(help()->command, qint32(HelpService::HelpContext));
    // A topic on the control itself goes before that of its container.
    field->setProperty("HelpContextID", 3100);
    EXPECT_EQ(f1(field), 3100);

    // The window answers F1 alone: the panel's own F1 would open the help again.
    int panelF1 = 0;
    auto *panelHelp = new EventHook(
        [&](QObject *, QEvent *e) {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
                ++panelF1;
            // Returning false lets the event go on, so the hook counts key presses without
            // changing what happens to them.
            return false;
        },
        field);
    field->installEventFilter(panelHelp);
    EXPECT_EQ(f1(field), 3100);
    // The help came up and yet the field's filter saw no F1, so the window took the key before it
    // reached the field.
    EXPECT_EQ(panelF1, 0);
}

TEST_F(Help, F1OnAHighlightedMenuItemOpensItsTopic)
{
    openThree(); // disabled items cannot be highlighted
    showActive();
    // A path that differs from the default shows that the request carries the file currently set.
    ZxMiscCtlsV3::App::setHelpFile(u"/help/Pelmora.chm"_s);
    const struct
    {
        const char *menu;
        const char *item;
        qint32 id;
    } cases[] = {
        {"mnuFile", "mnuFileSaveImageAs", 20100},
        {"mnuFile", "mnuFileExit", 2000}, // no topic of its own: its menu's
        {"mnuImageRotate", "mnuImageRotateOpt_1", 2318},
        {"mnuError", "mnuErrorOpt_6", 2185},
    };
    for (const auto &c : cases) {
        QMenu *menu = form->Menu(QString::fromLatin1(c.menu));
        menu->popup(QPoint(20, 20));
        // The menu must be on screen before an item can be highlighted and a key sent to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Highlights the item without the mouse, so the pointer's position has no say in the
        // result.
        menu->setActiveAction(form->Item(QString::fromLatin1(c.item)));
        // Cleared for each item, otherwise the previous item's request would satisfy the check.
        HelpService::clearLastRequest();
        QTest::keyClick(menu, Qt::Key_F1);
        ASSERT_TRUE(help()) << c.item;
        EXPECT_EQ(help()->contextId, c.id) << c.item;
        EXPECT_EQ(help()->helpFile, u"/help/Pelmora.chm"_s);
        menu->close();
    }
}

// Triggers the items directly; the expected numbers are the topics themselves, and the file must
// be the program's own help file.
TEST_F(Help, TheHelpMenusItemsOpenTheirTopics)
{
    const struct
    {
        const char *item;
        qint32 id;
    } cases[] = {{"mnuHelpHelp", 1000},   {"mnuHelpOnHelp", 2323}, {"mnuHelpGettingStarted", 1008},
                 {"mnuHelpKeyboard", 1007}, {"mnuHelpFAQ", 1009},   {"mnuHelpSupport", 1102}};
    for (const auto &c : cases) {
        HelpService::clearLastRequest();
        form->Item(QString::fromLatin1(c.item))->trigger();
        ASSERT_TRUE(help()) << c.item;
        EXPECT_EQ(help()->contextId, c.id) << c.item;
        EXPECT_EQ(help()->helpFile, modSubMain::HelpFilePath());
    }
}

TEST_F(Help, HelpWithoutAHelpFileSaysSo)
{
    // With an empty file name the service has nothing to open, so a box appears and no request is
    // recorded.
    ZxMiscCtlsV3::App::setHelpFile(QString());
    MessageBoxAnswers boxes({MsgBox::vbOK});
    HelpService::clearLastRequest();
    form->Item(u"mnuHelpHelp"_s)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, u"No Help file available."_s);
    EXPECT_EQ(boxes.last().title, u"Help"_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbCritical | MsgBox::vbOKOnly);
    EXPECT_FALSE(help());
}

// The real settings panel, with a help file of its own: What's This reaches the help service.
class WhatsThisHelp : public RealEngineWindow
{
protected:
    void SetUp() override
    {
        RealEngineWindow::SetUp();
        // The handler accepts every request without opening anything, and setHandler hands back
        // the one it replaced.
        previous = HelpService::setHandler([](const HelpService::Request &) { return true; });
    }
    void TearDown() override
    {
        // The handler and the help folder are shared beyond this test, so both are put back before
        // the window is torn down.
        HelpService::setHandler(previous);
        modSubMain::setHelpFolderForTests({});
        RealEngineWindow::TearDown();
    }
    HelpService::Handler previous;
};

TEST_F(WhatsThisHelp, WithTheHelpFileTheClickedControlsTopicShows)
{
    const QString program = QDir::tempPath() + u"/program/"_s;
    ASSERT_TRUE(QDir().mkpath(program));
    // An empty file is enough, because the handler above never reads it; only its existence
    // matters.
    QFile chm(program + u"Pelmora.chm"_s);
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    modSubMain::setHelpFolderForTests(program);
    const QString file = modSubMain::HelpFilePath();
    ZxMiscCtlsV3::App::setHelpFile(file);
    form->show();
    QWidget *control = nullptr;
    // Takes the first visible control with a What's This topic. The window has to be shown before
    // this, as no child is visible until then.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->isVisible() && w->property("WhatsThisHelpID").toInt() != 0) {
            control = w;
            break;
        }
    ASSERT_TRUE(control);
    HelpService::clearLastRequest();
    bool inMode = false;
    QString fileInMode;
    // The call that enters the mode returns only when the mode is over, so the click has to be
    // scheduled beforehand. The mode and the help file are noted inside the timer, since both have
    // changed back by the time the call returns.
    QTimer::singleShot(50, control, [&] {
        inMode = QWhatsThis::inWhatsThisMode();
        fileInMode = ZxMiscCtlsV3::App::HelpFile();
        QHelpEvent click(QEvent::WhatsThis, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(control, &click);
    });
    form->ctlBatchSettings_WhatsThisMode();
    EXPECT_TRUE(inMode);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "one click ends the mode";
    const auto help = HelpService::lastRequest();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->command, qint32(HelpService::WhatsThis));
    EXPECT_EQ(help->contextId, control->property("WhatsThisHelpID").toInt());
    // What's This uses a text topic inside the help file: its path is followed by the separator
    // and the topic file's name.
    EXPECT_EQ(help->helpFile, file + u"::/batchsetswhatsthishelp.txt"_s);
    EXPECT_EQ(fileInMode, file + u"::/batchsetswhatsthishelp.txt"_s);
    EXPECT_EQ(ZxMiscCtlsV3::App::HelpFile(), file) << "the plain help file again after the mode";
}

TEST_F(Help, AboutShowsTheAboutBoxModallyOverTheWindow)
{
    showActive();
    // Gives the window a wait pointer, so the last check can tell that the command resets it.
    form->setCursor(Qt::WaitCursor);
    bool shown = false;
    // Set up before the trigger, which blocks while the About box is open; rejecting the box lets
    // it return.
    ModalScript::whenModal([&](QWidget *modal) {
        auto *about = qobject_cast<frmAbout *>(modal);
        shown = about && about->parentWidget() == form;
        if (about)
            about->reject();
    });
    form->Item(u"mnuHelpAbout"_s)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor); // the pointer is the default again
}

} // namespace

namespace {

// Without a help file (the program ships none) every way to the help says so, once a request, in a
// box that names the file looked for: the Help menu's items, F1 in the view and on a panel control.
TEST_F(RealEngineWindow, WithoutTheHelpFileEachHelpRequestSaysSoOnce)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The expected text is built from the same path the requests will look for, so the box must
    // name that very file.
    const QString expected = HelpService::missingFileText(modSubMain::HelpFilePath());
    // A help file lying at that path would make the rest of the test meaningless.
    ASSERT_FALSE(QFile::exists(modSubMain::HelpFilePath()));
    QWidget *panelControl = form->findChild<QWidget *>(u"chkResize"_s);
    ASSERT_TRUE(panelControl);
    // The actions capture local variables by reference, which is sound because they all run before
    // the test ends.
    const std::vector<std::pair<const char *, std::function<void()>>> requests = {
        {"Help > Help...", [&] { form->Item(u"mnuHelpHelp"_s)->trigger(); }},
        {"Help > Getting Started", [&] { form->Item(u"mnuHelpGettingStarted"_s)->trigger(); }},
        {"F1 in the view", [&] {
             form->findChild<QWidget *>(u"picViewPort"_s)->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
         }},
        {"F1 on a panel control", [&] {
             panelControl->setFocus();
             QTest::keyClick(panelControl, Qt::Key_F1);
         }},
    };
    for (const auto &[what, request] : requests) {
        // A new script for each request, so the count of 1 means one box per request and not one
        // in total.
        MessageBoxAnswers boxes({MsgBox::vbOK});
        request();
        ASSERT_EQ(boxes.count(), 1) << what;
        EXPECT_EQ(boxes.last().prompt, expected) << what;
        EXPECT_EQ(boxes.last().title, u"Help"_s) << what;
    }
}

} // namespace
