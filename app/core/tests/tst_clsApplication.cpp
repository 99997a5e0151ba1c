/*
 * Checks the start of the application: the three remembered folders are loaded or repaired, and
 * the colour depth is judged before a window appears. The folder tests prepare the settings store,
 * construct the global application object and compare its getters with what was written back. The
 * colour tests replace the two depth sources with lambdas and answer the message box from code,
 * since a modal box would otherwise wait for a user. The globals and any remaining windows are
 * cleared after each test, so one test does not hand its state to the next.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "platform/HelpService.h"
#include "platform/SettingsStore.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"ApplicationSettings"_s;

QString stored(const QString &key)
{
    return StoredSettings::read(section, key);
}

void store(const QString &key, const QString &value)
{
    StoredSettings::write(section, key, value);
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected folder is built from HOME, and it is created for each test because one of
        // them removes it.
        documents = qEnvironmentVariable("HOME") + u"/Documents"_s;
        QDir().mkpath(documents);
    }
    void TearDown() override
    {
        // The globals go first, so the list of top-level windows taken below holds just what they
        // left behind.
        gApp.reset();
        gBatchLog.reset();
        // The replaced sources may be lambdas that refer to locals of the finished test, so they
        // must not stay installed.
        modSubMain::setColorDepthSourcesForTests({}, {});
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
    }
    QString documents;
};

TEST_F(ApplicationTest, FirstRunStoresTheDocumentsFolderForAllThreeFolders)
{
    gApp = std::make_unique<clsApplication>();
    // An empty store gets the folder with its trailing slash under all three keys, and the getters
    // below give the same text.
    for (const QString &key : {u"MRUInputFolder"_s, u"MRUOutputFolder"_s, u"MRUTNOutputFolder"_s})
        EXPECT_EQ(stored(key), documents + u"/"_s) << key.toStdString();
    EXPECT_EQ(gApp->MRUInputFolder(), documents + u"/"_s);
    EXPECT_EQ(gApp->MRUOutputFolder(), documents + u"/"_s);
    EXPECT_EQ(gApp->MRUTNOutputFolder(), documents + u"/"_s);
    EXPECT_NE(gBatchLog, nullptr);
    EXPECT_EQ(gApp->MainForm(), nullptr);
}

TEST_F(ApplicationTest, WithoutADocumentsFolderTheCurrentFolderIsTheFallback)
{
    QDir(documents).removeRecursively();
    gApp = std::make_unique<clsApplication>();
    // currentPath() ends without a slash except at the root, where adding one would give "//".
    EXPECT_EQ(gApp->MRUInputFolder(), QDir::currentPath() == u"/"_s ? u"/"_s : QDir::currentPath() + u"/"_s);
    EXPECT_EQ(stored(u"MRUTNOutputFolder"_s), gApp->MRUTNOutputFolder());
}

TEST_F(ApplicationTest, StoredFoldersAreKeptOrRepairedOneByOne)
{
    const QString kept = QDir::tempPath() + u"/pictures"_s;
    QDir().mkpath(kept);
    const QString aFile = QDir::tempPath() + u"/not-a-folder"_s;
    QFile f(aFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The three stored values cover one usable folder and two that need repair. A single bad value
    // must not cause the good one to be replaced.
    store(u"MRUInputFolder"_s, kept);                           // exists, no trailing "/"
    store(u"MRUOutputFolder"_s, QDir::tempPath() + u"/gone/"_s); // deleted since
    store(u"MRUTNOutputFolder"_s, aFile);                      // a file, not a folder

    gApp = std::make_unique<clsApplication>();
    // A stored folder that exists comes back exactly as written, without a slash being added. Only
    // a folder assigned through a setter is completed that way.
    EXPECT_EQ(gApp->MRUInputFolder(), kept);
    EXPECT_EQ(stored(u"MRUInputFolder"_s), kept);
    EXPECT_EQ(gApp->MRUOutputFolder(), documents + u"/"_s);
    EXPECT_EQ(stored(u"MRUOutputFolder"_s), documents + u"/"_s);
    EXPECT_EQ(gApp->MRUTNOutputFolder(), documents + u"/"_s);
    EXPECT_EQ(stored(u"MRUTNOutputFolder"_s), documents + u"/"_s);
}

TEST_F(ApplicationTest, AssignedFoldersGetOneTrailingSlashAndAreWrittenAtOnce)
{
    gApp = std::make_unique<clsApplication>();
    gApp->setMRUOutputFolder(u"/data/out"_s);
    EXPECT_EQ(gApp->MRUOutputFolder(), u"/data/out/"_s);
    EXPECT_EQ(stored(u"MRUOutputFolder"_s), u"/data/out/"_s);
    gApp->setMRUInputFolder(u"/data/in/"_s);
    EXPECT_EQ(gApp->MRUInputFolder(), u"/data/in/"_s);
    // An empty text stays empty. Adding the slash here would turn "no folder" into the root
    // folder.
    gApp->setMRUTNOutputFolder(QString());
    EXPECT_EQ(gApp->MRUTNOutputFolder(), QString());
    EXPECT_EQ(stored(u"MRUTNOutputFolder"_s), QString());
    EXPECT_EQ(gApp->OutputSubFolder(), u"PMX_Output"_s);
    EXPECT_EQ(gApp->ThumbNailSubFolder(), u"PMX_ThumbNails"_s);
}

TEST_F(ApplicationTest, AnUnwritableStoreStillGivesTheRepairedFolders)
{
    // A configuration folder that cannot be created: the store refuses every write.
    QFile blocker(QDir::tempPath() + u"/config-is-a-file"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a regular file, so the folder cannot be created whatever rights the
    // user running the test has.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + u"/sub"_s));
    gApp = std::make_unique<clsApplication>();
    // The repaired value is held in the object itself, so a refused write does not lose it for
    // this run.
    EXPECT_EQ(gApp->MRUInputFolder(), documents + u"/"_s);
    EXPECT_FALSE(QFile::exists(SettingsStore::fileName(u"Pelmora"_s)));
}

TEST_F(ApplicationTest, AStoreWithUnreadableValuesKeepsWhatItHolds)
{
    const QString file = SettingsStore::fileName(u"Pelmora"_s);
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file mixes a quoted value with escaped bytes, a key without "=", a word where a number
    // belongs, and an invalid variant. ModemSpeedKBps is well formed and shows whether
    // neighbouring values survive the repair.
    f.write("[ApplicationSettings]\nMRUInputFolder=\"\\x01\\xff\"\nMRUOutputFolder\n"
            "[StartUp]\nLogoMsg=two\n"
            "[UserPreferences]\nModemSpeedKBps=56000\nUOM=@Invalid()\n");
    f.close();
    gApp = std::make_unique<clsApplication>();
    // The starting index differs from a valid position. The word "two" does not convert, so the
    // first message is expected and "0" is written back to the store.
    qint16 index = -1;
    EXPECT_EQ(modSubMain::NextLogoMsg(index), u"Super Fast Web Images"_s);
    EXPECT_EQ(gApp->MRUInputFolder(), documents + u"/"_s);
    EXPECT_EQ(gApp->MRUOutputFolder(), documents + u"/"_s);
    EXPECT_EQ(stored(u"MRUInputFolder"_s), documents + u"/"_s);
    EXPECT_EQ(StoredSettings::read(u"StartUp"_s, u"LogoMsg"_s), u"0"_s);
    // Repairing one key must not rewrite the file from scratch; the other sections have to keep
    // both good and unreadable entries.
    EXPECT_EQ(StoredSettings::read(u"UserPreferences"_s, u"ModemSpeedKBps"_s), u"56000"_s);
    EXPECT_TRUE(SettingsStore::hasSetting(u"Pelmora"_s, u"UserPreferences"_s, u"UOM"_s));
}

struct ColorCase
{
    const char *label;
    // An empty optional means that the depth could not be determined, which is treated as good
    // enough to start.
    std::optional<qint32> screenDepth;
    // The best depth the display could be switched to. It decides between asking for a change of
    // settings and asking for an upgrade.
    qint32 bestDepth;
    bool starts;
    QString firstLine; // of the message; empty: none
    bool helpButton;
};

class StartStandAlone : public ApplicationTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(StartStandAlone, ChecksTheColourDepthBeforeAnyWindow)
{
    const ColorCase &c = GetParam();
    // Both lambdas refer to the local c, so they are valid only while this test runs; TearDown
    // replaces them.
    modSubMain::setColorDepthSourcesForTests([&] { return c.screenDepth; }, [&] { return c.bestDepth; });
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    gApp = std::make_unique<clsApplication>();
    gApp->StartStandAlone();

    EXPECT_EQ(gApp->MainForm() != nullptr, c.starts);
    if (c.firstLine.isEmpty()) {
        EXPECT_EQ(answers.count(), 0);
        return;
    }
    ASSERT_EQ(answers.count(), 1);
    const MsgBoxRequest &box = answers.last();
    EXPECT_EQ(box.title, u"Color Display Requirements"_s);
    EXPECT_TRUE(box.prompt.startsWith(c.firstLine + u"\r\n"_s)) << box.prompt.toStdString();
    // The style packs icon, buttons and help flag into one number, so each part is masked out
    // before it is compared.
    EXPECT_EQ(box.style & MsgBox::iconMask, MsgBox::vbCritical);
    EXPECT_EQ(box.style & MsgBox::buttonsMask, MsgBox::vbOKOnly);
    EXPECT_EQ(bool(box.style & MsgBox::vbMsgBoxHelpButton), c.helpButton);
    if (c.helpButton) {
        EXPECT_EQ(box.helpFile, modSubMain::HelpFilePath());
        EXPECT_EQ(box.helpContext, 1006);
        EXPECT_TRUE(box.prompt.endsWith(u"\r\n\r\nClick the help button to learn how."_s));
    } else {
        EXPECT_TRUE(box.prompt.endsWith(u"\r\n\r\nYou need to upgrade your system to run this application."_s));
    }
    const auto windows = QApplication::topLevelWidgets();
    // Windows may exist at this point, but none may be visible once the start has been refused.
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }));
}

// The limit is 16 bits. At 16 the start goes ahead although the best depth is 0, while 15 is
// refused. A best depth of 16 is enough for the advice to change the settings, as 8 with 16 shows;
// 8 with 8 leaves only the upgrade text.
INSTANTIATE_TEST_SUITE_P(Cases, StartStandAlone, ::testing::Values(
    ColorCase{"SixteenBitsStart", 16, 0, true, {}, false},
    ColorCase{"AScreenThatCannotBeAskedStarts", std::nullopt, 0, true, {}, false},
    ColorCase{"FifteenBitsWithABetterModeAskToChangeIt", 15, 32, false,
              u"Your current monitor settings do not display enough colors. To run"_s, true},
    ColorCase{"EightBitsWithASixteenBitModeAskToChangeIt", 8, 16, false,
              u"Your current monitor settings do not display enough colors. To run"_s, true},
    ColorCase{"EightBitsWithoutABetterModeAskToUpgrade", 8, 8, false,
              u"Your monitor does not display enough colors. To run this"_s, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ApplicationTest, MainEndsWithoutAWindowAfterAColourMessage)
{
    modSubMain::setColorDepthSourcesForTests([] { return std::optional<qint32>(8); }, [] { return 8; });
    MessageBoxAnswers answers({MsgBox::vbOK});
    // Main would wait in the event loop if a window were left; it returns at once instead.
    EXPECT_EQ(modSubMain::Main(), 0);
    EXPECT_EQ(answers.count(), 1);
    // Main clears both globals before it returns, so this holds before TearDown has run.
    EXPECT_EQ(gApp, nullptr);
    EXPECT_EQ(gBatchLog, nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(FirstActivation);
}

TEST_F(ApplicationTest, TheHelpButtonOfTheColourMessageShowsItsTopic)
{
    modSubMain::setColorDepthSourcesForTests([] { return std::optional<qint32>(8); }, [] { return 24; });
    std::optional<HelpService::Request> help;
    // The previous handler is kept for restoring, because this one writes to a local variable of
    // the test.
    const auto previous = HelpService::setHandler([&](const HelpService::Request &r) {
        help = r;
        return true;
    });
    // Clicks Help on the real box, then OK once the box is back.
    int clicks = 0;
    // StartStandAlone does not return while the modal box is open. The timer fires inside the
    // box's own event loop, which is the only chance to click its buttons.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer can fire before the box is up or between its two appearances. Such a tick
        // returns before the counter changes.
        if (!box || !box->isVisible())
            return;
        // The counter is 0 at the first click, which picks Help. The next click takes the first
        // button of the box and ends it, giving the expected total of 2.
        QAbstractButton *b = clicks++ == 0 ? box->button(QMessageBox::Help) : box->buttons().first();
        if (b)
            b->click();
    });
    clicker.start(20);
    gApp = std::make_unique<clsApplication>();
    gApp->StartStandAlone();
    clicker.stop();
    // Restored before the first ASSERT, since a failed ASSERT leaves the test at once and the
    // handler would keep pointing at a dead local.
    HelpService::setHandler(previous);
    ASSERT_TRUE(help.has_value());
    EXPECT_EQ(help->helpFile, modSubMain::HelpFilePath());
    EXPECT_EQ(help->contextId, 1006);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(gApp->MainForm(), nullptr);
}

} // namespace
