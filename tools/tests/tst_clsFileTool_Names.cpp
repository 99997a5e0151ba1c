/*
 * Checks the members of clsFileTool that find, test and create names: unique names, temporary
 * files, write tests, validation of new names and renames, and the user's special folders. Tests
 * fill a temporary Folder, call the member, then compare its result, the texts it writes back and
 * often the folder's entries, so that stray files show up. FileFaults hooks stand in for races and
 * disk errors, and errorOf turns a raised error into its number. Many members can either raise or
 * report quietly, chosen by a flag, and both ways are tested.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileFaults.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "tools/tests/FileToolTestSupport.h"

using namespace Qt::StringLiterals;
using FT = clsFileTool;
using FileFaults::Op;
using modErrors::ObjError;

namespace {

class Folder
{
public:
    // The unique folder keeps names such as photo.jpg free of leftovers from other tests;
    // QTemporaryDir removes it with its content.
    Folder() : m_dir(QDir::tempPath() + u"/names-XXXXXX"_s) {}
    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    QString slashed() const { return path() + u'/'; }
    QString at(const QString &name) const { return slashed() + name; }
    void file(const QString &name, const QByteArray &content = {}) const
    {
        QFile f(at(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void dir(const QString &name) const { QDir().mkpath(at(name)); }
    // "nowhere" is not created by the helper, so a test can tell from its presence that something
    // was written through the link.
    void danglingLink(const QString &name) const { QFile::link(at(u"nowhere"_s), at(name)); }
    QStringList entries() const
    {
        // Hidden is needed for names such as .cache, and System for dangling links, which QDir
        // otherwise leaves out. Without them the before and after comparisons would miss such
        // entries.
        return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

// lstat looks at the entry itself and not at a link's target. The mask drops the file type bits
// and keeps the permission bits. If lstat fails, the zeroed struct gives 0, which does not match
// the 0600 the tests expect.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Counts days from 30 December 1899 and writes them in upper case hex, the form found in temporary
// names. For 1 January 2000 the count is 36526, which gives 8EAE.
QString dayHex()
{
    return QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()), 16).toUpper();
}

} // namespace

// The entries to create beforehand, by kind, then the name asked for and the one expected back.
struct UniqueCase
{
    const char *label;
    QStringList files;
    QStringList folders;
    QStringList links;
    QString name;
    bool isFile;
    QString expected;
};
class GetUniqueName : public ::testing::TestWithParam<UniqueCase> {};

TEST_P(GetUniqueName, NumbersTheFirstFreeCandidate)
{
    const UniqueCase &c = GetParam();
    Folder f;
    for (const QString &n : c.files)
        f.file(n);
    for (const QString &n : c.folders)
        f.dir(n);
    for (const QString &n : c.links)
        f.danglingLink(n);
    // Taken after the setup, so the second comparison shows that asking for a name creates no
    // entry.
    const QStringList before = f.entries();
    EXPECT_EQ(FT::GetUniqueName(c.name, f.path(), c.isFile), c.expected);
    EXPECT_EQ(f.entries(), before); // nothing created
}

INSTANTIATE_TEST_SUITE_P(Cases, GetUniqueName, ::testing::Values(
    UniqueCase{"FreeNameStays", {}, {}, {}, u"photo.jpg"_s, true, u"photo.jpg"_s},
    UniqueCase{"FileNumberGoesBeforeTheExtension", {u"photo.jpg"_s, u"photo(2).jpg"_s}, {}, {}, u"photo.jpg"_s, true, u"photo(3).jpg"_s},
    UniqueCase{"FolderNumberGoesAtTheEnd", {}, {u"New Folder"_s}, {}, u"New Folder"_s, false, u"New Folder (2)"_s},
    UniqueCase{"FolderIsNeverSplitAtADot", {}, {u"my.pics"_s}, {}, u"my.pics"_s, false, u"my.pics (2)"_s},
    UniqueCase{"OnlyTheLastDotSplits", {u"archive.tar.gz"_s}, {}, {}, u"archive.tar.gz"_s, true, u"archive.tar(2).gz"_s},
    UniqueCase{"NoDotNoExtension", {u"README"_s}, {}, {}, u"README"_s, true, u"README(2)"_s},
    UniqueCase{"HiddenEntryIsTaken", {u".cache"_s}, {}, {}, u".cache"_s, true, u"(2).cache"_s},
    UniqueCase{"DanglingLinkIsTaken", {}, {}, {u"photo.jpg"_s}, u"photo.jpg"_s, true, u"photo(2).jpg"_s},
    UniqueCase{"FolderBlocksAFileName", {}, {u"photo.jpg"_s}, {}, u"photo.jpg"_s, true, u"photo(2).jpg"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(GetUniqueName, RefusesBadNamesAndMissingFolders)
{
    Folder f;
    EXPECT_EQ(errorOf([&] { FT::GetUniqueName(u"   "_s, f.path(), true); }), enuvbeBadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { FT::GetUniqueName(u"x.jpg"_s, f.at(u"missing"_s), true); }), enuvbePathNotFound);
    // A name must not lead out of its folder.
    EXPECT_EQ(errorOf([&] { FT::GetUniqueName(u"../x.jpg"_s, f.path(), true); }), enuvbeBadFileNameOrNumber);
    EXPECT_EQ(errorOf([&] { FT::GetUniqueName(u"../x"_s, f.path(), false); }), enuvbeBadFileNameOrNumber);
}

TEST(GetUniqueName, TheSixteenBitCounterOverflowsAfterTheLastCandidate)
{
    Folder f;
    const QByteArray base = QFile::encodeName(f.slashed());
    // Takes x.jpg and x(2).jpg to x(32766).jpg, which leaves 32767, the highest signed 16-bit
    // number, as the last candidate. Once that is taken too, the search raises error 6 instead of
    // going on to 32768.
    for (int n = 1; n <= 32766; ++n) {
        const QByteArray name = n == 1 ? QByteArray("x.jpg") : "x(" + QByteArray::number(n) + ").jpg";
        // O_EXCL makes an entry that already exists a failure, so the loop cannot count the same
        // name twice.
        const int fd = ::open((base + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(FT::GetUniqueName(u"x.jpg"_s, f.path(), true), u"x(32767).jpg"_s);
    f.file(u"x(32767).jpg"_s);
    EXPECT_EQ(errorOf([&] { FT::GetUniqueName(u"x.jpg"_s, f.path(), true); }), 6);
}

TEST(GetUniqueNameEx, WritesBackAndCreatesPrivatelyNeverThroughALink)
{
    Folder f;
    // The link occupies log.txt although its target is missing. Creating the file by opening that
    // name without exclusive mode would follow the link and make "nowhere".
    f.danglingLink(u"log.txt"_s);
    QString name = u"log.txt"_s;
    QString path = f.path();
    EXPECT_EQ(FT::GetUniqueNameEx(name, path, true), u"log(2).txt"_s);
    // The caller's name comes back without number and extension, and the path gains its slash; the
    // created name is in the return value.
    EXPECT_EQ(name, u"log"_s);
    EXPECT_EQ(path, f.slashed());
    EXPECT_EQ(modeOf(f.at(u"log(2).txt"_s)), mode_t(0600));
    EXPECT_FALSE(QFile::exists(f.at(u"nowhere"_s))); // the link's target was never created

    EXPECT_EQ(FT::GetUniqueNameEx(u"New Folder"_s, f.path(), false), u"New Folder"_s);
    EXPECT_TRUE(FT::DirExists(f.at(u"New Folder"_s)));
}

TEST(GetUniqueNameEx, TakesTheNextNameWhenTheFreeOneIsTakenMeanwhile)
{
    Folder f;
    const QString first = f.at(u"a.jpg"_s);
    // Plays another process that creates a.jpg between the search and the creation. EEXIST is
    // reported for that one path, so a(2).jpg can succeed.
    FileFaults::Scope race([&](Op op, const QString &p) { return op == Op::Create && p == first ? EEXIST : 0; });
    EXPECT_EQ(FT::GetUniqueNameEx(u"a.jpg"_s, f.path(), true), u"a(2).jpg"_s);
}

TEST(GetUniqueNameEx, FailsQuietlyOrRaisesTheCreationError)
{
    Folder f;
    FileFaults::Scope full(FileFaults::Hook([](Op op, const QString &) { return op == Op::Create ? ENOSPC : 0; }));
    // The last argument switches raising off, and the result is then empty. Unlike EEXIST, a full
    // disk ends the attempt instead of leading to the next number.
    EXPECT_EQ(FT::GetUniqueNameEx(u"a.jpg"_s, f.path(), true, true, false), QString());
    EXPECT_EQ(errorOf([&] { FT::GetUniqueNameEx(u"a.jpg"_s, f.path(), true); }), enuvbeDiskFull);
}

TEST(GetUniqueTempFile, NamesByTheDayInTheTemporaryFolder)
{
    const QString temp = FT::GetValidTempFolder();
    // The letter T, the day in hex and the extension, for example T8EAE.tmp on 1 January 2000.
    const QString first = temp + u"T"_s + dayHex() + u".tmp"_s;
    EXPECT_EQ(FT::GetUniqueTempFile(), first);
    // By default the name is proposed and no file is made.
    EXPECT_FALSE(QFile::exists(first));

    // "-1" asks for the temporary folder and is replaced by its path in the caller's text.
    QString where = u"-1"_s;
    // The last true creates the file, which takes the name, so the call below moves on to (2).
    // That call passes false as its third argument and gets the name without its folder.
    EXPECT_EQ(FT::GetUniqueTempFile(where, u"T"_s, true, u"tmp"_s, true), first);
    EXPECT_EQ(where, temp);
    EXPECT_EQ(modeOf(first), mode_t(0600));
    EXPECT_EQ(FT::GetUniqueTempFile(u"-1"_s, u"T"_s, false), u"T"_s + dayHex() + u"(2).tmp"_s);
}

TEST(GetUniqueTempFile, UnusableFolderGivesEmptyOrTheError)
{
    const QString missing = QDir::tempPath() + u"/missing/"_s;
    EXPECT_EQ(FT::GetUniqueTempFile(missing, u"T"_s, true, u"tmp"_s, false, false), QString());
    EXPECT_EQ(errorOf([&] { FT::GetUniqueTempFile(missing); }), enuvbePathNotFound);
}

TEST(TestWrite, ProvesAWritableFolderAndLeavesNothing)
{
    Folder f;
    QString path = f.path();
    EXPECT_TRUE(FT::TestWrite(path));
    EXPECT_EQ(path, f.slashed());
    // The file made for the test is removed again.
    EXPECT_TRUE(f.entries().isEmpty());
    // The fourth argument set to false keeps the test file, which shows the name it was given.
    EXPECT_TRUE(FT::TestWrite(f.path(), {}, true, false));
    EXPECT_EQ(f.entries(), QStringList{u"T"_s + dayHex() + u".tmp"_s});
}

TEST(TestWrite, NeverTruncatesAGivenExistingFile)
{
    Folder f;
    f.file(u"keep.txt"_s, "data");
    // A given name must be created anew; opening the existing file for writing could destroy its
    // content.
    EXPECT_EQ(errorOf([&] { FT::TestWrite(f.path(), u"keep.txt"_s); }), enuvbeFileAlreadyExists);
    QFile k(f.at(u"keep.txt"_s));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), "data");
}

TEST(TestWrite, AFileNameThatLeavesTheFolderIsRefused)
{
    Folder f;
    QDir().mkpath(f.at(u"sub"_s));
    // Without the refusal, "../x" would land in f and not in sub, which is why both folders are
    // checked after the loop.
    for (const QString &name : {u"../x"_s, u"a/b"_s, u"/x"_s}) {
        EXPECT_EQ(errorOf([&] { FT::TestWrite(f.at(u"sub"_s), name, true, false); }), enuvbeBadFileNameOrNumber)
            << name.toStdString();
    }
    EXPECT_EQ(f.entries(), QStringList{u"sub"_s});
    EXPECT_TRUE(QDir(f.at(u"sub"_s)).isEmpty());
}

struct WriteFault
{
    const char *label;
    int err;
    qint32 number;
};
class TestWriteFault : public ::testing::TestWithParam<WriteFault> {};

TEST_P(TestWriteFault, FailsWithTheMappedNumberAndLeavesNoFile)
{
    Folder f;
    const int err = GetParam().err;
    // Only creation fails, so the number comes from that step and not from an earlier check of the
    // folder.
    FileFaults::Scope fault([=](Op op, const QString &) { return op == Op::Create ? err : 0; });
    // With the third argument false the failure is the return value; the next line lets it raise.
    EXPECT_FALSE(FT::TestWrite(f.path(), {}, false));
    EXPECT_EQ(errorOf([&] { FT::TestWrite(f.path()); }), GetParam().number);
    EXPECT_TRUE(f.entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TestWriteFault, ::testing::Values(
    WriteFault{"ReadOnlyVolume", EROFS, modErrors::ApiError(19)},
    WriteFault{"DiskFull", ENOSPC, enuvbeDiskFull},
    WriteFault{"NotReady", ENOMEDIUM, enuvbeDiskNotReady}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TestWrite, IsDeniedToAnOrdinaryUserInAForeignFolder)
{
    Folder f;
    // The mode set next is 0755, so an ordinary user can reach the folder and is stopped only at
    // writing.
    OrdinaryUser::openUpForOthers(f.path());
    ::chmod(QFile::encodeName(f.path()).constData(), 0755);
    EXPECT_EQ(OrdinaryUser::run([&] { return errorOf([&] { FT::TestWrite(f.path()); }); }), enuvbePermissionDenied);
    EXPECT_TRUE(f.entries().isEmpty());
}

struct RenameCase
{
    const char *label;
    QString oldName;
    QString newName;
    qint32 expected;
};
class ValidateReName : public ::testing::TestWithParam<RenameCase> {};

TEST_P(ValidateReName, ReturnsTheNumberOfTheFirstFailedCheck)
{
    Folder f;
    // C.TXT and c.txt are two files, so the test needs a temporary folder whose file system tells
    // case apart.
    f.file(u"a.txt"_s);
    f.file(u"b.txt"_s);
    f.file(u"C.TXT"_s);
    f.file(u"c.txt"_s); // another file that differs only by case
    ASSERT_TRUE(QFile::link(f.at(u"a.txt"_s), f.at(u"tmp-link"_s)));
    // A hard link makes b.txt and B.TXT one file under two names, as a volume that ignores case
    // would show it. A rename between them must pass, while c.txt to C.TXT must not.
    ASSERT_EQ(::link(QFile::encodeName(f.at(u"b.txt"_s)).constData(), QFile::encodeName(f.at(u"B.TXT"_s)).constData()), 0);
    const RenameCase &c = GetParam();
    EXPECT_EQ(FT::ValidateReName(f.path(), c.oldName, c.newName, true), c.expected);
    if (c.expected != 0) {
        // The fifth argument makes the same check raise its number instead of returning it.
        EXPECT_EQ(errorOf([&] { FT::ValidateReName(f.path(), c.oldName, c.newName, true, true); }), c.expected);
    }
}

// The new name is trimmed first, so " A.TXT " is judged as A.TXT, which no entry has. The link
// tmp-link leads to a.txt but is an entry of its own, so the name is taken.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateReName, ::testing::Values(
    RenameCase{"CaseChangeToAFreeNamePasses", u"a.txt"_s, u" A.TXT "_s, 0},
    RenameCase{"SameNamePasses", u"a.txt"_s, u"a.txt"_s, 0},
    RenameCase{"ExistingNameIsTaken", u"a.txt"_s, u"b.txt"_s, enuvbeFileAlreadyExists},
    RenameCase{"OtherFileOfAnotherCaseIsTaken", u"c.txt"_s, u"C.TXT"_s, enuvbeFileAlreadyExists},
    RenameCase{"SameFileUnderAnotherCasePasses", u"b.txt"_s, u"B.TXT"_s, 0},
    RenameCase{"ALinkToTheItemIsAnotherEntry", u"a.txt"_s, u"tmp-link"_s, enuvbeFileAlreadyExists},
    RenameCase{"VanishedItem", u"gone.txt"_s, u"new.txt"_s, ObjError(enuobeNotAccessibleBecauseMovedOrRemoved)},
    RenameCase{"InvalidName", u"a.txt"_s, u"x?.jpg"_s, enuvbeBadFileNameOrNumber},
    RenameCase{"TooLong", u"a.txt"_s, QString(300, u'n'), ObjError(enuobePathIsTooLong)}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ValidateReName, SkipsTheVanishedTestWhenTheVolumeIsNotReady)
{
    Folder f;
    // When the volume itself cannot be reached, a missing item does not prove that it was moved or
    // removed, so the result is 0 although gone.txt does not exist.
    FileFaults::Scope notReady([](Op op, const QString &) { return op == Op::StatRoot ? ENOMEDIUM : 0; });
    EXPECT_EQ(FT::ValidateReName(f.path(), u"gone.txt"_s, u"new.txt"_s, true), 0);
}

TEST(ValidateNewName, RefusesBadTooLongAndTakenNames)
{
    Folder f;
    f.file(u"x.jpg"_s);
    f.dir(u"album"_s);
    const QString folder = f.slashed();
    EXPECT_EQ(FT::ValidateNewName(folder, u" new.jpg "_s, true), 0);
    EXPECT_EQ(FT::ValidateNewName(folder, u"x?.jpg"_s, true), enuvbeBadFileNameOrNumber);
    EXPECT_EQ(FT::ValidateNewName(folder, u"x.jpg"_s, true), enuvbeFileAlreadyExists);
    EXPECT_EQ(FT::ValidateNewName(folder, u"album"_s, true), enuvbeFileAlreadyExists);
    // Folder and name together are exactly TypedPathLimit characters long and pass; one more
    // character is too long.
    const QString fits(FT::TypedPathLimit - folder.size(), u'n');
    EXPECT_EQ(FT::ValidateNewName(folder, fits, true), 0);
    EXPECT_EQ(FT::ValidateNewName(folder, fits + u'n', true), ObjError(enuobePathIsTooLong));
    EXPECT_EQ(errorOf([&] { FT::ValidateNewName(folder, u"x.jpg"_s, true, true); }), enuvbeFileAlreadyExists);
}

TEST(GetValidTempFolder, IsTheTemporaryFolderWhenItExists)
{
    EXPECT_EQ(FT::GetValidTempFolder(), FT::PreparePath(QDir::tempPath()));
    // QDir::tempPath reads TMPDIR on Unix, so pointing it at a missing folder makes the lookup
    // fail. The old value has to go back at the end because other tests use the temporary folder.
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", old + "/missing");
    EXPECT_EQ(FT::GetValidTempFolder(), QString());
    EXPECT_EQ(errorOf([] { FT::GetValidTempFolder(true); }), enuvbePathNotFound);
    EXPECT_EQ(FT::CreateValidTempFile(u"PMX"_s), QString());
    qputenv("TMPDIR", old);
}

TEST(CreateValidTempFile, MakesAnEmptyPrivateFileWithThePrefix)
{
    const QString made = FT::CreateValidTempFile(u"PMXAB"_s);
    const TPath_Spec s = FT::parsePath(made);
    EXPECT_EQ(s.Dir, FT::GetValidTempFolder());
    EXPECT_TRUE(QRegularExpression(u"^PMX[0-9A-F]+\\.tmp$"_s).match(s.FName).hasMatch()) << made.toStdString();
    EXPECT_EQ(QFileInfo(made).size(), 0);
    EXPECT_EQ(modeOf(made), mode_t(0600));
    // The first file still exists, so the second call must find another name.
    EXPECT_NE(FT::CreateValidTempFile(u"PMX"_s), made);
}

TEST(CreateValidTempFile, AMissingFolderFailsAndNothingLandsElsewhere)
{
    Folder f;
    Folder cwd;
    // Makes an empty folder current, so a file created there in place of the missing folder would
    // show in cwd.entries().
    InFolder in(cwd.path());
    QString missing = f.at(u"missing"_s);
    EXPECT_EQ(FT::CreateValidTempFile(u"PMX"_s, missing), QString());
    // The slash is written back even though the call failed.
    EXPECT_EQ(missing, f.at(u"missing/"_s));
    EXPECT_EQ(errorOf([&] { FT::CreateValidTempFile(u"PMX"_s, missing, true); }), enuvbePathNotFound);
    EXPECT_TRUE(cwd.entries().isEmpty());

    QString given = f.path();
    const QString made = FT::CreateValidTempFile(u"LOG"_s, given);
    EXPECT_EQ(given, f.slashed());
    EXPECT_EQ(FT::parsePath(made).Dir, f.slashed());
    // A prefix must not lead out of the folder.
    EXPECT_EQ(errorOf([&] { FT::CreateValidTempFile(u"../x"_s, f.path(), true); }), enuvbeBadFileNameOrNumber);
}

TEST(GetSpecialFolder, MapsTheFiveNumbersToTheUsersFolders)
{
    EXPECT_EQ(FT::GetSpecialFolder(CSIDL_PERSONAL),
              FT::PreparePath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    EXPECT_EQ(FT::GetSpecialFolder(CSIDL_DESKTOP),
              FT::PreparePath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    // GenericDataLocation is the data folder shared by applications, so no application name is
    // appended.
    EXPECT_EQ(FT::GetSpecialFolder(CSIDL_APPDATA),
              FT::PreparePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_EQ(FT::GetSpecialFolder(CSIDL_MYPICTURES),
              FT::PreparePath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    EXPECT_TRUE(FT::GetSpecialFolder(CSIDL_PERSONAL).endsWith(u'/'));
    // This folder gives an empty text, as an unknown number does, unless the third argument asks
    // for an error.
    EXPECT_EQ(FT::GetSpecialFolder(CSIDL_COMMON_PICTURES), QString());
    EXPECT_EQ(FT::GetSpecialFolder(12345), QString());
    EXPECT_EQ(errorOf([] { FT::GetSpecialFolder(CSIDL_COMMON_PICTURES, 0, true); }), enuvbePathNotFound);
}
