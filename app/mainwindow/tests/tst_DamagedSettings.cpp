/*
 * Runs the application on settings that name a user's document, folder, link or pipe as one of its
 * own working files, and checks that the named thing survives. The case decides where the thing
 * lies; the fixture creates it and stores the settings before the base fixture starts the
 * application, since that start reads them. The test then opens, executes, closes, exits and
 * starts again, looking at the thing after each step. A second, separate test checks that the
 * warning about a failed settings save waits until a run is over.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "app/batch/BatchWindows.h"
#include "app/core/clsDisableUI.h"
#include "app/core/modSubMain.h"
#include "app/model/clsCompFactors.h"
#include "filedialogs/tests/DialogDriver.h"
#include "platform/SettingsStore.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/StoredSettings.h"
#include "app/mainwindow/tests/WindowFixture.h"
#include "app/mainwindow/tests/FixedOutputSettings.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

// A settings file edited (or damaged) to name something of the user's as one of the working files.
enum class Target { Document, Folder, Link, Fifo };

struct DamageCase
{
    EDataFiles file;
    qint32 type; // of the file's folder class
    Target target;
};

// The label is used in the test name and also as the stem of the settings key, so changing one
// here changes which setting gets damaged.
const char *fileLabel(EDataFiles f)
{
    switch (f) {
    case EDataFiles::CompFactors: return "CompFactors";
    case EDataFiles::TmpFileList: return "TmpFileList";
    case EDataFiles::Log: return "Log";
    case EDataFiles::Backup: return "Backup";
    case EDataFiles::BackupTmp: return "BackupTmp";
    }
    return "";
}

QString settingsKey(EDataFiles f)
{
    // Log becomes LogFName, for example. BackupTmp doesn't fit that pattern and is spelled out.
    return f == EDataFiles::BackupTmp ? u"BackupFNameTmp"_s : QString::fromLatin1(fileLabel(f)) + u"FName"_s;
}

// These two files lie directly in the user data folder; the others go by the temporary data
// folder, which is often its Temp subfolder.
bool inUserClass(EDataFiles f)
{
    return f == EDataFiles::CompFactors || f == EDataFiles::TmpFileList;
}

std::string caseName(const DamageCase &c)
{
    // Both arrays are indexed by value, the first by the folder type and the second by the order
    // of Target, so they must follow any change there. GoogleTest names allow only letters, digits
    // and underscores.
    static const char *types[] = {"PerUserFolder", "ProgramFolder", "SpecifiedFolder", "SystemTemp"};
    static const char *targets[] = {"Document", "Folder", "Link", "Fifo"};
    return std::string(fileLabel(c.file)) + "_In" + types[c.type] + "_Names" + targets[int(c.target)];
}

// Every name and kind of thing in a specified folder (where only the name's form tells a user's file
// from the program's), and a document beside the program's own files for the other folder types.
std::vector<DamageCase> damageCases()
{
    // Gives 33 cases: 5 files by 4 targets in a specified folder, then 5 and 5 documents for the
    // two application folders and 3 for the system's temporary folder.
    const EDataFiles files[] = {EDataFiles::CompFactors, EDataFiles::TmpFileList, EDataFiles::Log,
                                EDataFiles::Backup, EDataFiles::BackupTmp};
    std::vector<DamageCase> cases;
    for (const EDataFiles f : files)
        for (const Target t : {Target::Document, Target::Folder, Target::Link, Target::Fifo})
            cases.push_back({f, SpecifiedFolder_dfc, t});
    // The two user data files are left out for the temporary folder, because SetUp never puts the
    // user data folder there.
    for (const qint32 type : {AppDataFolder_dfc, AppFolder_dfc, TempFolder_dfc})
        for (const EDataFiles f : files)
            if (type != TempFolder_dfc || !inUserClass(f))
                cases.push_back({f, type, Target::Document});
    return cases;
}

void PrintTo(const DamageCase &c, std::ostream *os) { *os << caseName(c); }

const QByteArray report = "the user's report";

// Takes the parameter through WithParamInterface because the base fixture is already a test class;
// TestWithParam would bring in a second one.
class DamagedSettings : public BatchWindowFixture, public ::testing::WithParamInterface<DamageCase>
{
protected:
    void SetUp() override
    {
        const DamageCase &c = GetParam();
        const QString base = clsFileTool::PreparePath(qEnvironmentVariable("HOME"));
        const QString docs = base + u"Documents/"_s;
        const QString appData = clsFileTool::PreparePath(qEnvironmentVariable("XDG_DATA_HOME")) + u"Pelmora/"_s;
        const QString sub = inUserClass(c.file) ? QString() : u"Temp/"_s;
        // The folder the type gives the file: the thing lies right beside the program's own files.
        switch (c.type) {
        case AppDataFolder_dfc: m_where = appData + sub; break;
        case AppFolder_dfc: m_where = base + u"prog/Data/"_s + sub; break;
        case SpecifiedFolder_dfc: m_where = docs; break;
        default: m_where = clsFileTool::GetValidTempFolder(); break;
        }
        QDir().mkpath(m_where);
        QDir().mkpath(docs);
        // For a link the document lies in a folder of its own, away from the link. For a folder or
        // a pipe it is a bystander beside the named thing and must survive as well.
        m_document = (c.target == Target::Link ? docs + u"linked/"_s : m_where) + u"report.odt"_s;
        QDir().mkpath(QFileInfo(m_document).absolutePath());
        file(m_document, report);
        switch (c.target) {
        case Target::Document: m_named = m_document; break;
        case Target::Folder:
            m_named = m_where + u"Photos"_s;
            QDir().mkpath(m_named);
            file(m_named + u"/a.jpg"_s, report);
            break;
        case Target::Link:
            m_named = m_where + u"report-link.odt"_s;
            ASSERT_TRUE(QFile::link(m_document, m_named));
            break;
        case Target::Fifo:
            m_named = m_where + u"pipe"_s;
            // Opening a pipe for reading in the ordinary way blocks until someone writes to it, so
            // this case would also show up as a hang.
            ASSERT_EQ(::mkfifo(QFile::encodeName(m_named).constData(), 0600), 0);
            break;
        }
        // The system's temporary folder is used for the temporary data only; the user data then
        // falls back to the application data folder.
        const qint32 userType = c.type == TempFolder_dfc ? AppDataFolder_dfc : c.type;
        const QString userFolder = c.type == SpecifiedFolder_dfc ? docs
            : userType == AppFolder_dfc                          ? base + u"prog/Data/"_s
                                                                 : appData;
        store(u"UserDataFolderTypeCur"_s, QString::number(userType));
        store(u"UserDataFolderTypeNew"_s, QString::number(userType));
        store(u"UserDataFolder"_s, userFolder);
        store(u"TmpDataFolderTypeCur"_s, QString::number(c.type));
        store(u"TmpDataFolderTypeNew"_s, QString::number(c.type));
        // Has to come out as the same folder that m_where got above for files of the temporary
        // class, or the named thing would not lie where the settings say the working files are.
        const QString tmpFolder = c.type == SpecifiedFolder_dfc ? docs
            : c.type == TempFolder_dfc                          ? clsFileTool::GetValidTempFolder()
                                                                : userFolder + u"Temp/"_s;
        store(u"TmpDataFolder"_s, tmpFolder);
        store(u"EnableBatchBackups"_s, u"True"_s);
        store(u"EnableBatchLogging"_s, u"True"_s);
        // The damage itself: the working file's name now points at the user's thing.
        store(settingsKey(c.file), m_named);

        BatchWindowFixture::SetUp(); // the start: the options container reads the settings
        QDir().mkpath(in() + u"shots"_s);
        for (const char *n : {"a.jpg", "b.jpg"})
            file(in() + u"shots/"_s + QString::fromLatin1(n), QByteArray(1000, 'j'));
        gApp->setMRUInputFolder(in() + u"shots/"_s);
        const QString folder = out();
        // Takes the place of the output settings window and holds its own copy of the folder,
        // since the factory is called after SetUp has returned.
        BatchWindows::setOutputSettingsWindowFactory([folder] { return std::make_unique<FixedOutputSettings>(folder); });
    }
    void TearDown() override
    {
        // The factory is kept outside the fixture and would otherwise carry over to the next test.
        BatchWindows::setOutputSettingsWindowFactory({});
        BatchWindowFixture::TearDown();
    }
    static void store(const QString &key, const QString &value)
    {
        StoredSettings::write(u"UserPreferences"_s, key, value);
    }
    void openBatchByDialog()
    {
        // Has to be set up before OpenBatch, which doesn't return until its dialog is closed.
        ModalScript::whenModal([](QWidget *dlg) {
            QWidget *list = DialogDriver::child<QWidget>(dlg, "FolderView1");
            clickItem(list, u"a.jpg"_s);
            // Holding Control adds the second file to the selection instead of replacing the
            // first.
            clickItem(list, u"b.jpg"_s, Qt::ControlModifier);
            QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdOpen"), Qt::LeftButton);
            // If Open left the dialog standing, Cancel closes it, so the test fails on a missing
            // batch rather than hanging.
            if (dlg->isVisible())
                QTest::mouseClick(DialogDriver::child<QWidget>(dlg, "cmdCancel"), Qt::LeftButton);
        });
        form->OpenBatch();
    }
    // The user's document is there with its bytes, and the thing the settings named is what it was.
    void expectUntouched(const char *step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(read(m_document), report);
        struct stat st {};
        // Looks at the named entry itself. A stat call would follow the link and report the
        // document, hiding a link that was replaced by a plain file.
        ASSERT_EQ(::lstat(QFile::encodeName(m_named).constData(), &st), 0);
        switch (GetParam().target) {
        case Target::Document: EXPECT_TRUE(S_ISREG(st.st_mode)); break;
        case Target::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(read(m_named + u"/a.jpg"_s), report);
            break;
        case Target::Link: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
        case Target::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
        }
    }

    QString m_where, m_document, m_named;
};

} // namespace

TEST_P(DamagedSettings, NeverCostTheUserAFileFromStartToExit)
{
    MessageBoxAnswers boxes;
    // Nobody is there to press a button, so message boxes get their default answer and can't block
    // the test.
    boxes.answerDefaultsSilently(true);
    expectUntouched("start");

    openBatchByDialog();
    ASSERT_NE(form->clsBatch(), nullptr);
    expectUntouched("open");

    // A run opens and cuts the log and backs the batch up; the editor saves the factor table.
    form->clsBatch()->Images().SelectImage(1);
    // Option 3 re-executes all images, so both are processed whatever their state.
    EXPECT_TRUE(form->ExecuteBatch(3));
    gApp->clsOptions().CompFactors().SaveUserCompFactors(true);
    expectUntouched("run");

    // Closing with backups and logging off deletes the batch's files.
    prefs->setEnableBatchBackups(false);
    prefs->setEnableBatchLogging(false);
    form->CloseBatch();
    EXPECT_EQ(form->clsBatch(), nullptr);
    expectUntouched("close");

    // Exit with a batch whose backup is pending, then the next start.
    prefs->setEnableBatchBackups(true);
    openBatchByDialog();
    ASSERT_NE(form->clsBatch(), nullptr);
    // Both images count as saved and the backup is marked as pending, so closing the window meets
    // a batch with unfinished backup work.
    markSaved(*form->clsBatch(), 1, false, out());
    markSaved(*form->clsBatch(), 2, false, out());
    form->clsBatch()->setBackupPending(true);
    form->close();
    form = nullptr;
    // The first session's objects are released before a new application object is built, so the
    // next start doesn't run beside the old one.
    prefs.reset();
    gApp.reset();
    gBatchLog.reset();
    expectUntouched("exit");
    gApp = std::make_unique<clsApplication>();
    expectUntouched("next start");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedSettings, ::testing::ValuesIn(damageCases()),
                         [](const auto &info) { return caseName(info.param); });

namespace {

using SettingsSaveWarning = BatchWindowFixture;

} // namespace

// A box in the middle of a run would stop it: the warning waits until the window takes input again.
TEST_F(SettingsSaveWarning, AFailedSaveDuringARunIsToldOnceTheRunIsOver)
{
    // The state of the warning is shared by the whole process, so it is reset here and again at
    // the end, where watching is also turned off.
    modSubMain::resetSettingsWarningForTests();
    modSubMain::watchSettingsSaves(true);
    MessageBoxAnswers boxes;
    boxes.answerDefaultsSilently(true);
    {
        // Stands for the run: input is disabled until this block ends, and only after that may the
        // box appear.
        const clsDisableUI running;
        {
            // Limits the file size just for this one save, so that it fails; the limit is gone
            // before the wait begins.
            FileSizeLimit full;
            EXPECT_FALSE(SettingsStore::saveSetting({}, u"UserPreferences"_s, u"UOM"_s, u"5"_s));
        }
        QTest::qWait(600); // a fixed time: the warning looks twice in it and must not show
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.count() == 1; }));
    modSubMain::watchSettingsSaves(false);
    modSubMain::resetSettingsWarningForTests();
    // Stops here if no box came, because the next line reads the last one.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(SettingsStore::fileName(SettingsStore::programTitle())));
}
