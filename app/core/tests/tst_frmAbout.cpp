/*
 * Drives the About window through its texts, help buttons, web link, closing keys and system
 * information button. Outside effects are caught before they leave the test: links go to a local
 * handler, message boxes are answered from code, and machine-wide settings are redirected to a
 * temporary folder. The system information tests store values first and then check whether a
 * program starts or the "unavailable" message appears. Pointer and settings overrides are shared
 * by the whole process, so the fixture takes them back afterwards.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/core/frmAbout.h"
#include "app/core/tests/AppWindowsFixture.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

const QString unavailable = u"System Information Is Unavailable At This Time"_s;

// QDesktopServices calls the slot by its name through the meta-object. That needs Q_OBJECT, and
// for a class defined in a .cpp also the .moc include at the end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class AboutTest : public AppWindowsFixture
{
protected:
    void SetUp() override
    {
        AppWindowsFixture::SetUp();
        // The base set-up has to run first, because the window is constructed with the main form.
        about = new frmAbout(mainForm());
    }
    void TearDown() override
    {
        // Both overrides are removed before the base class takes its windows down.
        ScreenPointer::setPositionOverride(std::nullopt);
        SettingsStore::setMachineFolderForTests({});
        AppWindowsFixture::TearDown();
    }
    // Gives null when no child has both this name and this type.
    template <typename W> W *child(const char *name) { return about->findChild<W *>(QString::fromLatin1(name)); }
    // A machine-wide store of the test's own, holding the given value.
    void storeMachineValue(const QString &app, const QString &section, const QString &key, const QString &value)
    {
        // The redirection comes before the save, so the value goes to the temporary folder and not
        // to the machine's real settings.
        SettingsStore::setMachineFolderForTests(machine.path());
        ASSERT_TRUE(SettingsStore::saveSetting(app, section, key, value, SettingsStore::Scope::Machine));
    }

    frmAbout *about = nullptr;
    QTemporaryDir machine;
};

TEST_F(AboutTest, ShowsTheProgramsTextsWithTheTitlesShadow)
{
    EXPECT_EQ(about->windowTitle(), u"About Pelmora"_s);
    EXPECT_EQ(about->HelpContextID(), 1100);
    auto *title = child<QLabel>("lblTitle");
    auto *shadow = child<QLabel>("Label3");
    // Checked with ASSERT because both pointers are dereferenced below.
    ASSERT_TRUE(title && shadow);
    EXPECT_EQ(title->text(), u"Pelmora"_s);
    EXPECT_EQ(shadow->text(), u"Pelmora"_s);
    EXPECT_TRUE(title->font().bold() && title->font().italic());
    EXPECT_EQ(shadow->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    // 10 twips up and left: one pixel at 96 dpi, under the title.
    EXPECT_EQ(shadow->pos(), title->pos() - QPoint(1, 1));
    // Qt paints siblings in the order of the child list, so the shadow must come earlier to lie
    // beneath the title.
    EXPECT_LT(about->children().indexOf(shadow), about->children().indexOf(title));
    EXPECT_TRUE(QRegularExpression(u"^v\\d+\\.\\d+\\.\\d+$"_s).match(child<QLabel>("lblVersion")->text()).hasMatch());
    EXPECT_EQ(child<QLabel>("Label1")->text(), u"(TM)"_s);
    EXPECT_FALSE(child<QLabel>("lblCopyright")->text().isEmpty());
    auto *url = child<QLabel>("lblWebSiteUrl");
    EXPECT_TRUE(QUrl(url->text()).isValid() && url->text().startsWith(u"https://"_s));
    EXPECT_TRUE(url->font().underline());
    EXPECT_EQ(url->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
}

TEST_F(AboutTest, HelpButtonsShowTheirTopics)
{
    QTest::mouseClick(child<QPushButton>("cmdContactInfo"), Qt::LeftButton);
    // The id is read after each click, so the second button has to replace the topic requested by
    // the first.
    EXPECT_EQ(lastHelpId(), 1102);
    QTest::mouseClick(child<QPushButton>("cmdAttributions"), Qt::LeftButton);
    EXPECT_EQ(lastHelpId(), 1103);
    EXPECT_TRUE(HelpService::lastRequest()->helpFile.endsWith(u"/Pelmora.chm"_s));
}

TEST_F(AboutTest, WebSiteLabelIsBoldWhileThePointerIsOverItAndOpensOnAClick)
{
    showActive(about);
    auto *url = child<QLabel>("lblWebSiteUrl");
    // No mouse event is sent; just the reported pointer position changes. The label follows a
    // little later, so the test waits up to a second instead of checking at once.
    ScreenPointer::setPositionOverride(url->mapToGlobal(QPoint(2, 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return url->font().bold(); }, 1000));
    // 20 pixels beyond the right edge at half height, which is outside the label and must take the
    // bold font away again.
    ScreenPointer::setPositionOverride(url->mapToGlobal(QPoint(url->width() + 20, url->height() / 2)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !url->font().bold(); }, 1000));

    UrlCatcher catcher;
    // Registered before the click, so that the address is collected here and no browser is opened.
    QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
    QTest::mouseClick(url, Qt::LeftButton, {}, QPoint(3, 3));
    // Unregistered before the ASSERT, which could leave the test early while the handler still
    // pointed at the local catcher.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(url->text()));
}

TEST_F(AboutTest, EnterAndEscapeClose)
{
    // Each key closes its window, so the second key needs a new one.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        auto *box = new frmAbout(mainForm());
        showActive(box);
        // The key goes to whichever widget has the focus, so the window has to be shown and active
        // first.
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_FALSE(box->isVisible()) << "key " << key;
    }
}

TEST_F(AboutTest, SystemInformationIsUnavailableWithoutTheStoredValues)
{
    // The answer is prepared before the click because the message box is modal and would block the
    // test.
    MessageBoxAnswers boxes{{MsgBox::vbOK}};
    QTest::mouseClick(child<QPushButton>("cmdSysInfo"), Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, unavailable);
    EXPECT_EQ(boxes.last().title, u"Pelmora"_s);
    EXPECT_EQ(boxes.last().style, MsgBox::vbOKOnly);
}

TEST_F(AboutTest, FirstStoredValueStartsItsProgramAndIsNotFollowedByTheSecond)
{
    // The registry path maps onto the store like this: the key below SOFTWARE is the application
    // name, and the rest becomes the section with "/" in place of the backslash.
    storeMachineValue(u"Microsoft"_s, u"Shared Tools/MSINFO"_s, u"PATH"_s, u"/bin/true"_s);
    QString value;
    EXPECT_TRUE(frmAbout::GetKeyValue(frmAbout::HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"_s,
                                      u"PATH"_s, value));
    EXPECT_EQ(value, u"/bin/true"_s);
    {
        // With no answers prepared, the count of 0 confirms that a successful start shows no
        // message.
        MessageBoxAnswers none;
        about->StartSysInfo();
        EXPECT_EQ(none.count(), 0);
    }
    // A program that cannot start: the message, and the second value (naming a real one) is not tried.
    storeMachineValue(u"Microsoft"_s, u"Shared Tools/MSINFO"_s, u"PATH"_s, machine.path() + u"/missing"_s);
    storeMachineValue(u"Microsoft"_s, u"Shared Tools Location"_s, u"MSINFO"_s, u"/bin"_s);
    MessageBoxAnswers boxes{{MsgBox::vbOK}};
    about->StartSysInfo();
    EXPECT_EQ(boxes.prompts(), QStringList{unavailable});
}

TEST_F(AboutTest, SecondStoredValueNeedsTheProgramInItsFolder)
{
    // The folder exists but does not hold the program, and the first value is absent. A folder
    // that merely exists is therefore not enough to avoid the message.
    storeMachineValue(u"Microsoft"_s, u"Shared Tools Location"_s, u"MSINFO"_s, machine.path());
    MessageBoxAnswers boxes{{MsgBox::vbOK}};
    about->StartSysInfo();
    EXPECT_EQ(boxes.prompts(), QStringList{unavailable});
}

} // namespace

#include "tst_frmAbout.moc"
