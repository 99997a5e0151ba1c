/*
 * Exercises how the preferences object hands out names for temporary pictures, records them in a
 * list file and later deletes what the list names. Each test stores folder settings first, starts
 * a preferences object from them and then compares both the returned names and the exact bytes of
 * the list. Injected file faults stand in for a full disk and an unreadable list. The deletion
 * tests also plant entries, links and files that must survive.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/core/tests/PreferencesFixture.h"
#include "platform/FileFaults.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using FileFaults::Op;

namespace {

class TmpFileList : public PreferencesFixture
{
protected:
    // A start whose temporary folder has the given type (the user folder is the program's or, for
    // type 0, the per-user one).
    std::unique_ptr<clsPreferences> startWith(int tmpType)
    {
        // The folders have to be in the store before start() is called, because the object takes
        // its folder types from there. The last branch gives no separate temporary folder.
        if (tmpType == AppDataFolder_dfc)
            storeFolders(AppDataFolder_dfc, appData);
        else if (tmpType == TempFolder_dfc)
            storeFolders(AppFolder_dfc, program + u"Data/"_s, TempFolder_dfc, sysTemp);
        else
            storeFolders(tmpType, program + u"Data/"_s);
        auto p = start();
        EXPECT_EQ(p->TmpDataFolderErr(), DF_NoErrors_ops);
        return p;
    }
};

TEST_F(TmpFileList, TypeZeroNamesWithoutExtensionAndNeverReusesAName)
{
    auto p = startWith(AppDataFolder_dfc);
    const QString tmp = p->TmpDataFolder();
    EXPECT_EQ(p->GetNewTmpDataFName(u"/pictures/photo.jpg"_s), u"Tmp_photo"_s);
    EXPECT_FALSE(QFileInfo::exists(tmp + u"Tmp_photo"_s)) << "the caller saves the picture there";
    // Another input differing only in its extension gets a name of its own.
    EXPECT_EQ(p->GetNewTmpDataFName(u"/other/photo.png"_s), u"Tmp_photo(2)"_s);
    // This name is on disk but was never handed out, so the next request skips it and gets (4).
    // The earlier step to (2) shows the opposite case: Tmp_photo was handed out but did not exist
    // on disk, so looking at the disk alone would not be enough.
    write(tmp + u"Tmp_photo(3)"_s, "someone's");
    EXPECT_EQ(p->GetNewTmpDataFName(u"/x/photo.tif"_s), u"Tmp_photo(4)"_s);
    // Each line holds one full path in quotes, ended by CR LF, in the order the names were given
    // out. The foreign Tmp_photo(3) is not recorded and so is not up for deletion.
    EXPECT_EQ(read(p->TmpFileListFName()),
              (u"\""_s + tmp + u"Tmp_photo\"\r\n\""_s + tmp + u"Tmp_photo(2)\"\r\n\""_s + tmp
               + u"Tmp_photo(4)\"\r\n"_s).toUtf8());
}

struct TypeCase { const char *label; int type; };
void PrintTo(const TypeCase &c, std::ostream *os) { *os << c.label; }
// TmpFileList is already a test fixture, so the parameter is added through WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class TmpFileNames : public TmpFileList, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TmpFileNames, MakeAnEmptyPrivateFileAndRecordItsFullPath)
{
    auto p = startWith(GetParam().type);
    const QString name = p->GetNewTmpDataFName(u"/pictures/photo.jpg"_s, true);
    // For the system temporary folder the returned name is already a full path, while for the
    // program folder it is a bare file name that needs the folder in front.
    const QString full = GetParam().type == TempFolder_dfc ? name : p->TmpDataFolder() + name;
    if (GetParam().type == TempFolder_dfc)
        EXPECT_TRUE(name.startsWith(sysTemp + u"PMX"_s));
    else
        EXPECT_TRUE(name.startsWith(u"PMX"_s) && !name.contains(u'/'));
    EXPECT_TRUE(QFileInfo(full).isFile());
    EXPECT_EQ(QFileInfo(full).size(), 0);
    EXPECT_EQ(read(p->TmpFileListFName()), (u"\""_s + full + u"\"\r\n"_s).toUtf8());
}

TEST_P(TmpFileNames, FailWithError322OnlyWhenAskedAndRecordAnEmptyNameOtherwise)
{
    auto p = startWith(GetParam().type);
    const QString folder = GetParam().type == TempFolder_dfc ? sysTemp : p->TmpDataFolder();
    // Creating a file below the chosen folder fails with ENOSPC, and 0 lets other operations
    // through. The scope lasts to the end of the test, so the second request, made with false,
    // meets the same failure.
    FileFaults::Scope full([&](Op op, const QString &path) {
        return op == Op::Create && path.startsWith(folder) ? ENOSPC : 0;
    });
    try {
        p->GetNewTmpDataFName(u"/pictures/photo.jpg"_s, true);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 322);
    }
    // The throwing call leaves no entry behind. The quiet call returns an empty name and still
    // writes its line, which is then just two quotes.
    EXPECT_EQ(read(p->TmpFileListFName()), QByteArray());
    EXPECT_EQ(p->GetNewTmpDataFName(u"/pictures/photo.jpg"_s, false), QString());
    EXPECT_EQ(read(p->TmpFileListFName()), QByteArray("\"\"\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Types, TmpFileNames, ::testing::Values(
    TypeCase{"ProgramFolder", AppFolder_dfc},
    TypeCase{"SystemTemporaryFolder", TempFolder_dfc}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TmpFileList, DeletingReadsNamesExactlyAndTakesOnlyTheProgramsOwnFiles)
{
    auto p = startWith(AppDataFolder_dfc);
    const QString tmp = p->TmpDataFolder();
    // The quotes and the comma are part of the name. A reader that ended an entry at the first
    // inner quote or split it at the comma would look for the wrong file and leave this one
    // behind.
    const QString quoted = p->GetNewTmpDataFName(u"/p/my \"best\", photo.jpg"_s);
    const QString blank = p->GetNewTmpDataFName(u"/p/ lead.jpg"_s);
    // No file is written under this name, so the list also holds an entry with nothing behind it.
    const QString gone = p->GetNewTmpDataFName(u"/p/gone.jpg"_s);
    const QString kept = p->GetNewTmpDataFName(u"/p/kept.jpg"_s);
    ASSERT_EQ(quoted, u"Tmp_my \"best\", photo"_s);
    write(tmp + quoted, "a");
    write(tmp + blank, "b");
    // What the list names must not reach outside the folder, nor through a link.
    const QString outside = home + u"Tmp_outside"_s;
    write(outside, "mine");
    write(tmp + u"Tmp_trimmed"_s, "not listed");
    const QString victim = home + u"victim.jpg"_s;
    write(victim, "mine too");
    // The listed name is now a link to a file outside the folder. Deletion must leave both the
    // link and its target alone.
    ASSERT_TRUE(QFile::link(victim, tmp + kept));
    const QString ordinary = tmp + u"holiday.jpg"_s;
    write(ordinary, "not ours");
    QFile list(p->TmpFileListFName());
    ASSERT_TRUE(list.open(QIODevice::Append));
    // Four entries are added by hand: an absolute path outside the folder, a path that climbs with
    // "../", a path padded with blanks inside its quotes, and a file in the folder without the
    // Tmp_ prefix. The padded one matches an existing file only if the reader trims it, which it
    // must not do.
    list.write(("\"" + outside + "\"\r\n\"" + tmp + "../" + "Tmp_outside\"\r\n\" " + tmp + "Tmp_trimmed \"\r\n\""
                + ordinary + "\"\r\n")
                   .toUtf8());
    // Closing flushes the added lines, so DeleteTempFiles reads the complete list.
    list.close();

    p->DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(tmp + quoted));
    EXPECT_FALSE(QFileInfo::exists(tmp + blank));
    // The list goes away after it has been worked through, even though some of its entries were
    // refused.
    EXPECT_FALSE(QFileInfo::exists(p->TmpFileListFName()));
    EXPECT_EQ(read(outside), QByteArray("mine"));
    EXPECT_EQ(read(tmp + u"Tmp_trimmed"_s), QByteArray("not listed"));
    EXPECT_EQ(read(victim), QByteArray("mine too"));
    EXPECT_TRUE(QFileInfo(tmp + kept).isSymLink());
    EXPECT_EQ(read(ordinary), QByteArray("not ours"));
    (void)gone;
}

TEST_F(TmpFileList, ARestartFindsTheTemporaryInputsAndTheNextBatchRemovesThem)
{
    // Declared outside the block because the path is needed after the first preferences object has
    // been destroyed.
    QString made;
    {
        auto p = startWith(AppFolder_dfc);
        made = p->TmpDataFolder() + p->GetNewTmpDataFName(u"/p/a.jpg"_s, true);
        write(made, "rotated");
    }
    // start() is called without storing folders again, so this object works from the settings the
    // first one ran with.
    auto p = start();
    EXPECT_EQ(read(made), QByteArray("rotated"));
    EXPECT_TRUE(read(p->TmpFileListFName()).contains(made.toUtf8()));
    // The file was still there after the restart, so starting alone does not clean up. This call
    // with true is what removes it.
    p->UpdateCurrDataPaths(true);
    EXPECT_FALSE(QFileInfo::exists(made));
}

TEST_F(TmpFileList, AListThatCannotBeReadIsKeptAndNoListDoesNothing)
{
    auto p = startWith(AppDataFolder_dfc);
    p->DeleteTempFiles(); // no list yet
    const QString name = p->GetNewTmpDataFName(u"/p/a.jpg"_s);
    write(p->TmpDataFolder() + name, "x");
    {
        // Only reads fail here. The list has to survive that, because it is the sole record of
        // which files to delete; the call after this block, without the fault, then removes the
        // picture.
        FileFaults::Scope unreadable([](Op op, const QString &) { return op == Op::Read ? EIO : 0; });
        p->DeleteTempFiles();
    }
    EXPECT_TRUE(QFileInfo::exists(p->TmpFileListFName()));
    p->DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(p->TmpDataFolder() + name));
}

} // namespace
