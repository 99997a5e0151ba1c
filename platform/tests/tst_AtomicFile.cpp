/*
 * Saves files through AtomicFile::replace and judges each save by what can be seen from outside:
 * the returned error, the bytes and mode under the final name, and the full listing of the folder.
 * Most tests share a fixture whose temporary folder is new for each test, so a listing can be
 * compared exactly and a stray temporary file shows up. The state between writing and renaming is
 * reached through the before-rename hook, which either records the temporary file or kills a
 * forked child there. The disk-full cases run on a small volume of their own instead.
 */
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallVolume.h"

using namespace Qt::StringLiterals;

namespace {

// Matches a leading dot, any text, the marker and then exactly six ASCII letters or digits:
// ".a.jpg.pmxsave-Ab3dE9" matches, while ".h.jpg.pmxsave-Ab3dE" has only five and does not.
const QRegularExpression ownTemporary(u"^\\..*\\.pmxsave-[A-Za-z0-9]{6}$"_s);

QByteArray native(const QString &path) { return QFile::encodeName(path); }

// The marker text keeps a file that is absent or cannot be opened distinct from one that is there
// but empty.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT here leaves only this helper; the calling test records the failure and runs on.
void put(const QString &path, const QByteArray &bytes, mode_t mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The mode is set explicitly because the umask cuts the mode of a new file and an existing
    // file keeps its old one. Doing it last also allows a read-only mode such as 0444 after the
    // bytes are written.
    ASSERT_EQ(::chmod(native(path).constData(), mode), 0);
}

// Uses lstat so that a link is reported as a link and not as the file it leads to. The result
// holds the file type bits too, so callers mask with 07777 to get permissions; 0 means the name
// does not exist.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// umask can only be read by setting it, so a passing value is set and the old one put straight
// back.
mode_t processUmask()
{
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

// Hidden entries must be listed because temporary names start with a dot, and system entries
// because FIFOs would otherwise be left out. The result is sorted by name, which the exact list
// comparisons rely on.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The step 131 is odd, so the pattern runs through all 256 byte values before it repeats: 0, 131,
// 6, 137 and so on. Lost or shifted bytes therefore change the comparison, which a constant fill
// would hide.
QByteArray photoBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 131) & 0xff);
    return b;
}

class AtomicFileTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + u'/'; }
    QTemporaryDir m_dir;
};

// What stands at the target name before the save.
enum class Before { Nothing, File0640, File0604, LinkToOther };

struct ModeCase
{
    // Also becomes the test's name suffix, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char *label;
    Before before;
    AtomicFile::FinalMode mode;
    int expected; // -1: 0666 less the umask
};
class AtomicFileModes : public AtomicFileTest, public ::testing::WithParamInterface<ModeCase> {};
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.label; }

} // namespace

// The file takes the mode an output has always had; the program's own files stay private; a link at
// the name is replaced, and the file it led to is left alone.
TEST_P(AtomicFileModes, TheFileIsWholeWithItsModeAndNothingElseIsLeft)
{
    const ModeCase &c = GetParam();
    const QString target = folder() + u"photo_08.jpg"_s;
    const QString other = m_dir.path() + u"/elsewhere.jpg"_s;
    // Written in every case, not just the link case, so that the final listing is the same for all
    // of them.
    put(other, "other");
    if (c.before == Before::File0640)
        put(target, "old", 0640);
    else if (c.before == Before::File0604)
        put(target, "old", 0604);
    else if (c.before == Before::LinkToOther) {
        ASSERT_EQ(::symlink(native(other).constData(), native(target).constData()), 0);
    }
    const QByteArray bytes = photoBytes(12689);

    AtomicFile::Options o;
    o.mode = c.mode;
    ASSERT_EQ(AtomicFile::replace(target, bytes, o).error, 0);

    // modeOf does not follow links, so this fails if the link at the target survived the save.
    EXPECT_TRUE(S_ISREG(modeOf(target)));
    // With a umask of 022 the -1 cases expect 0666 & ~022 = 0644. The link case belongs here too:
    // the mode of the file the link led to is not taken over.
    const int expected = c.expected < 0 ? int(0666 & ~processUmask()) : c.expected;
    EXPECT_EQ(int(modeOf(target) & 07777), expected);
    EXPECT_EQ(contentsOf(target), bytes);
    EXPECT_EQ(contentsOf(other), QByteArray("other"));
    // An exact list, so a temporary file left behind fails the test.
    EXPECT_EQ(entriesOf(folder()), (QStringList{u"elsewhere.jpg"_s, u"photo_08.jpg"_s}));
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileModes, ::testing::Values(
    ModeCase{"ANewOutputTakesTheUmask", Before::Nothing, AtomicFile::FinalMode::LikeReplaced, -1},
    ModeCase{"AReplacedOutputKeepsItsMode", Before::File0640, AtomicFile::FinalMode::LikeReplaced, 0640},
    ModeCase{"AnotherReplacedOutputKeepsItsMode", Before::File0604, AtomicFile::FinalMode::LikeReplaced, 0604},
    ModeCase{"ALinkIsReplacedByANewFile", Before::LinkToOther, AtomicFile::FinalMode::LikeReplaced, -1},
    ModeCase{"AnOwnFileIsPrivate", Before::Nothing, AtomicFile::FinalMode::Private, 0600},
    ModeCase{"AReplacedOwnFileBecomesPrivate", Before::File0604, AtomicFile::FinalMode::Private, 0600}),
    [](const auto &info) { return std::string(info.param.label); });

// The hook runs when the new bytes are written but not yet renamed, so it sees both files at once.
// The values are only recorded there and checked after the save.
TEST_F(AtomicFileTest, TheTemporaryFileIsPrivateAndOwnUntilItIsRenamed)
{
    const QString target = folder() + u"photo_08.jpg"_s;
    put(target, "old", 0644);
    QString seen;
    mode_t seenMode = 0;
    QByteArray targetThen;
    // The lambda holds references to locals of this test, so the previous hook must be put back
    // before they go out of scope.
    const AtomicFile::Hook previous = AtomicFile::setBeforeRenameHook([&](const QString &temporary) {
        seen = temporary;
        seenMode = modeOf(temporary);
        targetThen = contentsOf(target);
    });
    EXPECT_EQ(AtomicFile::replace(target, "new").error, 0);
    AtomicFile::setBeforeRenameHook(previous);
    // Also fails if the hook never ran, since seen is then empty. The temporary file has to be in
    // the target's folder because a rename cannot cross file systems.
    ASSERT_TRUE(seen.startsWith(folder())) << qPrintable(seen);
    const QString name = seen.mid(folder().size());
    EXPECT_TRUE(ownTemporary.match(name).hasMatch()) << qPrintable(name);
    EXPECT_TRUE(name.startsWith(u".photo_08.jpg."_s)) << qPrintable(name);
    EXPECT_EQ(seenMode & 07777, mode_t(0600));
    EXPECT_EQ(targetThen, QByteArray("old"));
    EXPECT_EQ(contentsOf(target), QByteArray("new"));
    // The temporary file was 0600 at the hook, so the replaced file's 0644 is given only after
    // that point.
    EXPECT_EQ(int(modeOf(target) & 07777), 0644);
}

// The longest name a folder can hold still gets a temporary name of its form; one byte more is
// refused before anything is written, naming the cause.
TEST_F(AtomicFileTest, ANameTooLongForTheFolderIsRefusedWithItsOwnError)
{
    // 251 + 4 = 255 bytes, the usual limit for one name. Adding a dot, the 9-byte marker and 6
    // characters would make 271, so the temporary name has to shorten the target's part.
    const QString longest = folder() + QString(251, u'n') + u".jpg"_s;
    QString temporary;
    const AtomicFile::Hook previous = AtomicFile::setBeforeRenameHook([&](const QString &t) { temporary = t; });
    EXPECT_EQ(AtomicFile::replace(longest, "a").error, 0);
    AtomicFile::setBeforeRenameHook(previous);
    EXPECT_EQ(contentsOf(longest), QByteArray("a"));
    EXPECT_LE(native(temporary.mid(folder().size())).size(), 255);
    EXPECT_TRUE(ownTemporary.match(temporary.mid(folder().size())).hasMatch()) << qPrintable(temporary);

    // 251 + 8 = 259 bytes, which no folder with the 255-byte limit can hold.
    const QString tooLong = folder() + QString(251, u'n') + u"(TN).jpg"_s;
    const AtomicFile::Result r = AtomicFile::replace(tooLong, "b");
    EXPECT_EQ(r.error, ENAMETOOLONG);
    EXPECT_EQ(r.path, tooLong);
    // False tells the caller that the failure came before the writing of the bytes; the disk-full
    // test expects true.
    EXPECT_FALSE(r.writing);
    EXPECT_EQ(entriesOf(folder()), QStringList{longest.mid(folder().size())});
}

namespace {

// Each size must be above the 4096 bytes the test leaves free, or the save would succeed.
struct FullCase
{
    const char *label;
    qsizetype size;
    bool hadFile;
};
class AtomicFileOnAFullDisk : public ::testing::TestWithParam<FullCase> {};
void PrintTo(const FullCase &c, std::ostream *os) { *os << c.label; }

} // namespace

// Bytes that do not all fit are the disk-full error: nothing under the final name (or the previous
// file untouched) and no temporary file.
TEST_P(AtomicFileOnAFullDisk, GivesTheDiskFullErrorAndLeavesNoFile)
{
    const FullCase &c = GetParam();
    // Where the small volume cannot be set up, the test is skipped with the reason and does not
    // fail.
    SmallVolume volume(256 * 1024);
    if (!volume.ok())
        GTEST_SKIP() << qPrintable(volume.why());
    const QString target = volume.path() + u"photo_08.jpg"_s;
    // The earlier output has to be written before the volume is filled, while there is still room
    // for it.
    if (c.hadFile)
        put(target, "previous output");
    // Between 1 and 4096 bytes stay free, so a save can begin but neither 4200 nor 12689 bytes
    // fit.
    ASSERT_LE(volume.fill(4096), 4096);
    ASSERT_GT(volume.freeBytes(), 0);

    const AtomicFile::Result r = AtomicFile::replace(target, photoBytes(c.size));
    EXPECT_EQ(r.error, ENOSPC);
    EXPECT_TRUE(r.writing);
    EXPECT_EQ(contentsOf(target), c.hadFile ? QByteArray("previous output") : QByteArray("<missing>"));
    // The file that fill() leaves on the volume is part of every listing.
    QStringList expected{u"filler"_s};
    if (c.hadFile)
        expected.append(u"photo_08.jpg"_s);
    EXPECT_EQ(entriesOf(volume.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileOnAFullDisk, ::testing::Values(
    FullCase{"AnOutput", 12689, false},
    FullCase{"AThumbnail", 4200, false},
    FullCase{"AnOutputReplacingAnother", 12689, true}),
    [](const auto &info) { return std::string(info.param.label); });

// A save killed before its rename leaves a private file of the program's own form, and the next save
// into that folder removes it.
TEST_F(AtomicFileTest, ASaveKilledBeforeItsRenameLeavesAPrivateLeftoverThatTheNextSaveRemoves)
{
    const QString target = folder() + u"photo_08.jpg"_s;
    put(target, "old");
    // The save runs in a child process because the kill must end it without any cleanup, which
    // would also end the test itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is set in the child's own copy of memory, so the parent's saves are unaffected.
        // SIGKILL cannot be caught, so no destructor gets to remove the temporary file.
        AtomicFile::setBeforeRenameHook([](const QString &) { ::raise(SIGKILL); });
        AtomicFile::replace(target, photoBytes(12689));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // If the hook were never reached, the child would exit normally with 0 and the test would stop
    // here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    QStringList entries = entriesOf(folder());
    ASSERT_EQ(entries.size(), 2) << qPrintable(entries.join(u' '));
    // The listing is sorted by name, and the temporary file's leading dot puts it ahead of
    // photo_08.jpg.
    const QString leftover = entries.first();
    EXPECT_TRUE(ownTemporary.match(leftover).hasMatch()) << qPrintable(leftover);
    EXPECT_EQ(modeOf(folder() + leftover) & 07777, mode_t(0600));
    EXPECT_EQ(contentsOf(target), QByteArray("old"));

    EXPECT_EQ(AtomicFile::replace(target, "new").error, 0);
    EXPECT_EQ(entriesOf(folder()), QStringList{u"photo_08.jpg"_s});
    EXPECT_EQ(contentsOf(target), QByteArray("new"));
}

// Only the program's own idle leftovers go: nothing of another user's, no link, no FIFO, no folder,
// no name of another form, and no temporary file a save in progress holds.
TEST_F(AtomicFileTest, OnlyTheProgramsOwnIdleLeftoversAreRemoved)
{
    const QString f = folder();
    // This file and the next are the only two the save should remove; everything set up after them
    // breaks one condition each.
    put(f + u".a.jpg.pmxsave-Ab3dE9"_s, "leftover");
    put(f + u".b.jpg.pmxsave-000000"_s, "leftover");
    put(f + u".c.jpg.pmxsave-Zz9Zz9"_s, "another user's");
    // Giving a file to another user needs privileges; without them the test stops here.
    ASSERT_EQ(::chown(native(f + u".c.jpg.pmxsave-Zz9Zz9"_s).constData(), 65534, 65534), 0);
    put(f + u"kept.txt"_s, "the link's target");
    ASSERT_EQ(::symlink(native(f + u"kept.txt"_s).constData(), native(f + u".d.jpg.pmxsave-link00"_s).constData()), 0);
    // Opening a FIFO for reading normally waits for a writer, so a cleanup that did so would hang
    // on this entry.
    ASSERT_EQ(::mkfifo(native(f + u".e.jpg.pmxsave-fifo00"_s).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(f + u".f.jpg.pmxsave-dir000"_s));
    put(f + u"g.jpg.pmxsave-Ab3dE9"_s, "no dot");
    put(f + u".h.jpg.pmxsave-Ab3dE"_s, "five letters");
    put(f + u".i.jpg.pmxsave-Ab3dE_"_s, "not a letter");
    put(f + u".j.jpg.lWhVRQ"_s, "another program's");
    put(f + u".k.jpg.pmxsave-Busy01"_s, "in progress");
    const int busy = ::open(native(f + u".k.jpg.pmxsave-Busy01"_s).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // A flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even within this process. The descriptor must stay open until the save is over.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_EQ(AtomicFile::replace(f + u"out.jpg"_s, "out").error, 0);
    ::close(busy);

    QStringList kept = entriesOf(f);
    kept.removeAll(u"out.jpg"_s);
    kept.removeAll(u"kept.txt"_s);
    // Nine entries remain. The one without a leading dot sorts last.
    EXPECT_EQ(kept, (QStringList{u".c.jpg.pmxsave-Zz9Zz9"_s, u".d.jpg.pmxsave-link00"_s, u".e.jpg.pmxsave-fifo00"_s,
                                 u".f.jpg.pmxsave-dir000"_s, u".h.jpg.pmxsave-Ab3dE"_s, u".i.jpg.pmxsave-Ab3dE_"_s,
                                 u".j.jpg.lWhVRQ"_s, u".k.jpg.pmxsave-Busy01"_s, u"g.jpg.pmxsave-Ab3dE9"_s}));
    EXPECT_EQ(contentsOf(f + u"kept.txt"_s), QByteArray("the link's target"));
}

// A temporary file of the caller's own name (the backup's) is made anew: a link left there is
// removed, never written through.
TEST_F(AtomicFileTest, ANamedTemporaryFileIsMadeAnew)
{
    const QString target = folder() + u"BatchBackUp.dat"_s;
    const QString temporary = folder() + u"BatchBackUpTmp.dat"_s;
    put(folder() + u"victim"_s, "victim");
    // If the save opened this name and followed the link, the backup's bytes would land in the
    // victim file.
    ASSERT_EQ(::symlink(native(folder() + u"victim"_s).constData(), native(temporary).constData()), 0);
    AtomicFile::Options o;
    o.mode = AtomicFile::FinalMode::Private;
    o.temporaryPath = temporary;
    o.syncFolder = true;
    ASSERT_EQ(AtomicFile::replace(target, "backup", o).error, 0);
    EXPECT_EQ(contentsOf(target), QByteArray("backup"));
    EXPECT_EQ(contentsOf(folder() + u"victim"_s), QByteArray("victim"));
    // exists() follows links and the victim is still there, so a link left at this name would be
    // noticed.
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(modeOf(target) & 07777, mode_t(0600));
}

// The error names the path the caller asked for, not the temporary name that could not be created.
TEST_F(AtomicFileTest, AMissingFolderIsReportedForTheTarget)
{
    const AtomicFile::Result r = AtomicFile::replace(folder() + u"none/out.jpg"_s, "x");
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_EQ(r.path, folder() + u"none/out.jpg"_s);
}

// Its folder would let anyone replace it; the file itself says the user may not.
TEST_F(AtomicFileTest, AFileTheUserMayNotWriteIsNotReplaced)
{
    const QString target = folder() + u"kept.jpg"_s;
    put(target, "kept", 0444);
    OrdinaryUser::openUpForOthers(m_dir.path());
    // Set again because the call before it changes permissions for others; the target must be
    // read-only when the save runs.
    ASSERT_EQ(::chmod(native(target).constData(), 0444), 0);
    // The save runs as an ordinary user because root passes permission checks. A rename needs
    // write permission on the folder alone, so the refusal has to come from a check on the file
    // itself. The lambda's 0 stands for the expected error and path.
    EXPECT_EQ(OrdinaryUser::run([&] {
                  const AtomicFile::Result r = AtomicFile::replace(target, "new");
                  return r.error == EACCES && r.path == target ? 0 : 1;
              }), 0);
    EXPECT_EQ(contentsOf(target), QByteArray("kept"));
    EXPECT_EQ(entriesOf(folder()), QStringList{u"kept.jpg"_s});
}
