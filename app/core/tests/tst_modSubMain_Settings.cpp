/*
 * Checks the warning about settings that cannot be saved, first for a read-only file met by the
 * check itself, then for a save that fails while saves are watched. Both tests write one setting
 * beforehand so that the file exists, and let MessageBoxAnswers take the boxes. The second test
 * also resets the told-already state of modSubMain before and after, because a run tells the user
 * just once.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core/modSubMain.h"
#include "platform/SettingsStore.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"

using namespace Qt::StringLiterals;

TEST(WarnIfSettingsCannotBeSaved, TellsOnlyWhenTheSettingsFileIsReadOnly)
{
    const QString file = SettingsStore::fileName(SettingsStore::programTitle());
    ASSERT_TRUE(SettingsStore::saveSetting({}, u"UserPreferences"_s, u"ModemSpeed"_s, u"56"_s));
    OrdinaryUser::openUpForOthers(QDir::tempPath());
    for (const bool readOnly : {false, true}) {
        ::chmod(QFile::encodeName(file).constData(), readOnly ? 0444 : 0666);
        // The body reports by number: 1 for the wrong count of boxes, 2 for a box without the
        // file's path or with another title, 0 when all fits.
        const int rc = OrdinaryUser::run([&] {
            MessageBoxAnswers answers;
            answers.answerDefaultsSilently(true);
            modSubMain::WarnIfSettingsCannotBeSaved();
            if (answers.count() != (readOnly ? 1 : 0))
                return 1;
            return !readOnly || (answers.last().prompt.contains(file) && answers.last().title == u"Pelmora"_s) ? 0 : 2;
        });
        EXPECT_EQ(rc, 0) << "read-only " << readOnly;
    }
}

TEST(WarnIfSettingsCannotBeSaved, AFailedSaveIsToldOnceARunAndNeverInsideTheSave)
{
    modSubMain::resetSettingsWarningForTests();
    const QString file = SettingsStore::fileName(SettingsStore::programTitle());
    ASSERT_TRUE(SettingsStore::saveSetting({}, u"UserPreferences"_s, u"UOM"_s, u"3"_s));
    modSubMain::watchSettingsSaves(true);
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    {
        FileSizeLimit full;
        EXPECT_FALSE(SettingsStore::saveSetting({}, u"UserPreferences"_s, u"UOM"_s, u"5"_s));
        EXPECT_EQ(answers.count(), 0) << "the save itself never waits for the user";
        // The box comes from the event loop and not from the save, so the loop has to run before
        // the count can reach 1.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.count() == 1; }));
        EXPECT_FALSE(SettingsStore::saveSetting({}, u"UserPreferences"_s, u"UOM"_s, u"6"_s));
        QCoreApplication::processEvents();
    }
    modSubMain::WarnIfSettingsCannotBeSaved(); // the start's own check comes later: nothing more
    QCoreApplication::processEvents();
    // Watching ends before the ASSERT below, which would leave the test early and keep it switched
    // on.
    modSubMain::watchSettingsSaves(false);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(file)) << qPrintable(answers.last().prompt);
    EXPECT_TRUE(answers.last().prompt.contains(u"may be full"_s));
    EXPECT_EQ(answers.last().title, u"Pelmora"_s);
    EXPECT_EQ(answers.last().style & MsgBox::iconMask, qint32(MsgBox::vbExclamation));
    modSubMain::resetSettingsWarningForTests();
}
