#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/core/modSubMain.h"
#include "platform/SettingsStore.h"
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
