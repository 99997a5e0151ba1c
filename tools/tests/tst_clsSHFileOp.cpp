/*
 * Runs clsSHFileOp on real files in a scratch Tree: deleting, trashing, copying, moving and
 * renaming. An operation object is given sources, destinations and options, then run, and the
 * tests compare its bool result with what is on disk. MessageBoxAnswers plays the user, handing
 * out queued answers and counting messages, so silence can be tested too. Several tests exchange a
 * folder with a link during a question or from a second thread, to show that the operation acts on
 * the item it checked. Process-wide settings, such as the current folder or the descriptor limit,
 * are put back by the test that changes them.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/MessageBoxService.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/ResolvedItem.h"
#include "tools/clsSHFileOp.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

// A scratch tree in the sandbox's temporary folder.
class Tree
{
public:
    // QTemporaryDir fills in the X's with a unique name and removes the whole folder when the Tree
    // is destroyed.
    Tree() : m_dir(QDir::tempPath() + u"/shfileop-XXXXXX"_s) {}
    QString path(const QString &rel = {}) const { return rel.isEmpty() ? m_dir.path() : m_dir.path() + u"/"_s + rel; }
    // Makes the parent folders too, so a test can name a deep path at once. It returns a value,
    // which rules out ASSERT_TRUE; a failed open is recorded and the path still comes back.
    QString file(const QString &rel, const QByteArray &content = "data") const
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path(rel);
    }
    QString folder(const QString &rel) const
    {
        QDir().mkpath(path(rel));
        return path(rel);
    }
    // The target is stored as given and need not exist, which allows dangling links. Callers pass
    // absolute paths, since a relative one would be read from the link's own folder.
    QString link(const QString &rel, const QString &target) const
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(rel)).constData()), 0);
        return path(rel);
    }
    // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is asked as
    // well.
    bool has(const QString &rel) const { return QFileInfo(path(rel)).exists() || QFileInfo(path(rel)).isSymLink(); }
    // A file that can't be opened reads as empty, just like an empty file, so callers compare with
    // real content.
    QByteArray read(const QString &rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// lstat looks at a link itself and not at its target. The struct is zeroed first, so a path that
// can't be read gives 0.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

TEST(clsSHFileOp, OperationWithoutSourcesRaises6050AndLeavesTheInstance)
{
    clsSHFileOp op;
    // A destination alone is not enough to run. The failure comes as an exception, not as a false
    // result, and both lists must be the same afterwards.
    op.AddDestFile(u"/nowhere"_s);
    try {
        op.CopyFiles();
        FAIL() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(modErrors::GetErrorCode(e.number()), 6050);
        EXPECT_EQ(e.description(), u"No source files specified for file operation"_s);
    }
    EXPECT_TRUE(op.sourceFiles().isEmpty());
    EXPECT_EQ(op.destFiles(), QStringList{u"/nowhere"_s});
}

TEST(clsSHFileOp, PropertiesSetTheFlagsWord)
{
    clsSHFileOp op;
    EXPECT_EQ(op.operationFlags(), 0);
    // The flags start at 0, which means that confirmations and directories are on at first. Three
    // of the flags are negative, so their setters are called with false to turn the bit on.
    const std::pair<std::function<void()>, quint16> steps[] = {
        {[&] { op.setAllowUndo(true); }, FOF_ALLOWUNDO},
        {[&] { op.setSilentMode(true); }, FOF_SILENT},
        {[&] { op.setRenameOnCollision(true); }, FOF_RENAMEONCOLLISION},
        {[&] { op.setConfirmOperation(false); }, FOF_NOCONFIRMATION},
        {[&] { op.setConfirmMakeDir(false); }, FOF_NOCONFIRMMKDIR},
        {[&] { op.setIncludeDirectories(false); }, FOF_FILESONLY},
        {[&] { op.setCustomText(u"Tidying"_s); }, FOF_SIMPLEPROGRESS},
    };
    quint16 expected = 0;
    for (const auto &[set, flag] : steps) {
        set();
        // The bits are collected from step to step, so a setter that also changed another bit
        // would fail at its own step.
        expected |= flag;
        EXPECT_EQ(op.operationFlags(), expected);
    }
    op.AddDestFile(u"/a"_s);
    EXPECT_EQ(op.operationFlags(), expected);
    op.AddDestFile(u"/b"_s);
    // This bit follows the length of the destination list: one entry leaves it off and the second
    // turns it on.
    EXPECT_EQ(op.operationFlags(), expected | FOF_MULTIDESTFILES);
}

TEST(clsSHFileOp, DelFileSetsItsPropertiesAndKeepsTheOthers)
{
    Tree t;
    const QString f = t.file(u"a.txt"_s);
    clsSHFileOp op;
    op.setCustomText(u"Busy"_s);
    op.setRenameOnCollision(true);
    op.setIncludeDirectories(false);
    op.AddSourceFile(u"/old"_s);
    op.AddDestFile(u"/kept"_s);

    // The three bools ask for a confirmation, the trash and silence, in that order. DelFile stores
    // them as properties, and also clears the custom text and turns off new names on collision and
    // the make-folder question.
    EXPECT_TRUE(op.DelFile(nullptr, f, false, false, true));
    EXPECT_FALSE(t.has(u"a.txt"_s));
    EXPECT_TRUE(op.CustomText().isEmpty());
    EXPECT_FALSE(op.ConfirmMakeDir());
    EXPECT_FALSE(op.RenameOnCollision());
    EXPECT_FALSE(op.IncludeDirectories());
    EXPECT_FALSE(op.ConfirmOperation());
    EXPECT_TRUE(op.SilentMode());
    // The source list is replaced and not extended, so "/old" takes no part in the delete, while
    // the destination list is left alone.
    EXPECT_EQ(op.sourceFiles(), QStringList{f});
    EXPECT_EQ(op.destFiles(), QStringList{u"/kept"_s});
}

TEST(clsSHFileOp, DelFolderRemovesTheTreeButNeverFollowsLinks)
{
    Tree t;
    t.file(u"other/keep.txt"_s);
    t.file(u"other/sub/deep.txt"_s);
    t.file(u"victim/a.txt"_s);
    t.file(u"victim/sub/b.txt"_s);
    // These links lead out of victim to a folder and to a file, and following either would cost
    // keep.txt or deep.txt. The dangling link has to be removed as well, or victim would not be
    // empty and could not go.
    t.link(u"victim/toOther"_s, t.path(u"other"_s));
    t.link(u"victim/sub/toFile"_s, t.path(u"other/keep.txt"_s));
    t.link(u"victim/dangling"_s, t.path(u"missing"_s));

    clsSHFileOp op;
    EXPECT_TRUE(op.DelFolder(nullptr, t.path(u"victim/"_s), false, false, true));
    // The trailing slash is dropped before the name is stored.
    EXPECT_EQ(op.sourceFiles(), QStringList{t.path(u"victim"_s)});
    EXPECT_FALSE(t.has(u"victim"_s));
    EXPECT_EQ(t.read(u"other/keep.txt"_s), "data");
    EXPECT_TRUE(t.has(u"other/sub/deep.txt"_s));
}

TEST(clsSHFileOp, DelFolderOnALinkRemovesOnlyTheLink)
{
    Tree t;
    t.file(u"target/keep.txt"_s);
    const QString link = t.link(u"link"_s, t.path(u"target"_s));
    clsSHFileOp op;
    // With a trailing slash the system resolves a link to the folder behind it. The slash
    // therefore has to go before the item is looked up, or the target's content would be at stake.
    EXPECT_TRUE(op.DelFolder(nullptr, link + u"/"_s, false, false, true));
    EXPECT_FALSE(t.has(u"link"_s));
    EXPECT_TRUE(t.has(u"target/keep.txt"_s));
}

// The name comes from a function because it depends on the Tree and the home folder, which are
// known only when the test runs.
struct RefusedCase { const char *label; std::function<QString(const Tree &)> name; };
// googletest finds this overload by argument type and prints the label in its messages instead of
// the raw bytes of the struct.
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.label; }
class RefusedDelete : public ::testing::TestWithParam<RefusedCase> {};

// Each name is refused before anything is touched: no message, nothing removed.
TEST_P(RefusedDelete, ReturnsFalseAndTouchesNothing)
{
    Tree t;
    t.file(u"keep/a.txt"_s);
    // This file and the next carry the names that a lone surrogate between "a" and "b" could turn
    // into when encoded. They must survive the NameAlteredOnItsWay case.
    t.file(u"a?b"_s);
    t.file(u"a\uFFFDb"_s);
    t.file(u"home-sentinel"_s);
    // QFile::copy does not replace an existing file, so a sentinel left by an earlier case simply
    // stays. The result is not checked because only its presence matters.
    QFile::copy(t.path(u"home-sentinel"_s), QDir::homePath() + u"/sentinel"_s);
    const QString cwd = QDir::currentPath();
    // The current folder now holds an a.txt, so the RelativeName case would hit a real file if
    // relative names were accepted.
    QDir::setCurrent(t.path(u"keep"_s));
    MessageBoxAnswers boxes;

    clsSHFileOp folderOp, fileOp, listOp;
    const QString name = GetParam().name(t);
    EXPECT_FALSE(folderOp.DelFolder(nullptr, name, false, false, true));
    EXPECT_FALSE(fileOp.DelFile(nullptr, name, false, false, true));
    listOp.setConfirmOperation(false);
    listOp.setSilentMode(true);
    listOp.AddSourceFile(t.path(u"keep/a.txt"_s));   // a list with one refused entry is refused whole
    listOp.AddSourceFile(name);
    EXPECT_FALSE(listOp.DeleteFiles());

    QDir::setCurrent(cwd);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(t.has(u"keep/a.txt"_s));
    EXPECT_TRUE(t.has(u"a?b"_s));
    EXPECT_TRUE(t.has(u"a\uFFFDb"_s));
    EXPECT_TRUE(QFileInfo::exists(QDir::homePath() + u"/sentinel"_s));
}

// Without its trailing slash "/" is an empty name. "h/." is the home folder itself, because the
// dot makes the system step through the link h. Deleting the folder above home would take home
// with it.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDelete, ::testing::Values(
    RefusedCase{"EmptyName", [](const Tree &) { return QString(); }},
    RefusedCase{"RootBecomesEmpty", [](const Tree &) { return u"/"_s; }},
    RefusedCase{"RelativeName", [](const Tree &) { return u"a.txt"_s; }},
    RefusedCase{"DotDotComponent", [](const Tree &t) { return t.path(u"keep/.."_s); }},
    RefusedCase{"HomeFolder", [](const Tree &) { return QDir::homePath(); }},
    RefusedCase{"FolderAboveHome", [](const Tree &) { return QFileInfo(QDir::homePath()).path(); }},
    RefusedCase{"DotThroughLinkToHome", [](const Tree &t) { return t.link(u"h"_s, QDir::homePath()) + u"/."_s; }},
    RefusedCase{"MountPoint", [](const Tree &) { return u"/proc"_s; }},
    // A lone surrogate would reach the file system as a replacement character.
    RefusedCase{"NameAlteredOnItsWay", [](const Tree &t) { return t.path(u"a"_s) + QChar(0xD800) + u"b"_s; }},
    RefusedCase{"NameWithNul", [](const Tree &t) { return t.path(u"keep"_s) + QChar(0) + u"x"_s; }}),
    [](const auto &info) { return std::string(info.param.label); });

struct RaceCase
{
    const char *label;
    bool question;          // swapped while the question is open, else by a thread during silent deletes
    bool towardHome;        // the link leads to the folder above the home folder, else to a kept folder
    bool asOrdinaryUser;
    bool stepwise;          // resolved folder by folder, as without openat2
};
void PrintTo(const RaceCase &c, std::ostream *os) { *os << c.label; }
class SwappedFolder : public ::testing::TestWithParam<RaceCase> {};

// The folder "p" that holds the target trades places (RENAME_EXCHANGE) with "swap", a link to the
// folder that holds the survivor, a folder of the same name. Whatever "p" is when the delete looks and
// when it removes, the survivor stays; the target itself goes whenever "p" was the real folder.
TEST_P(SwappedFolder, NothingOutsideTheTargetIsRemoved)
{
    const RaceCase &c = GetParam();
    Tree t;
    const QString home = QDir::homePath();
    const QString survivor = c.towardHome ? home : t.folder(u"keep/victim"_s);
    const QByteArray name = QFile::encodeName(QFileInfo(survivor).fileName());
    const QString sentinel = survivor + u"/sentinel"_s;
    t.file(u"sentinel"_s);
    // QFile::copy fails when the file exists, and the ASSERT_TRUE below would then end the test.
    QFile::remove(sentinel);                    // the home folder's, from an earlier case in this process
    ASSERT_TRUE(QFile::copy(t.path(u"sentinel"_s), sentinel));
    t.folder(u"p"_s);
    // The link leads to the survivor's parent, so one path has two meanings: p/victim is the
    // target while "p" is the real folder, and keep/victim while "p" is the link.
    t.link(u"swap"_s, QFileInfo(survivor).path());
    if (c.asOrdinaryUser)
        OrdinaryUser::openUpForOthers(QFileInfo(home).path());   // the whole sandbox, this tree included
    // This switch belongs to no object, so it is set back after the race; otherwise later tests
    // would resolve stepwise too.
    ResolvedItem::setStepwiseForTests(c.stepwise);
    const QString target = t.path(u"p/"_s) + QFile::decodeName(name);

    enum { Kept, SurvivorRemoved, TargetNeverRemoved, NoSetUp };    // an exit status in a child
    const auto race = [&]() -> int {
        const QByteArray p = QFile::encodeName(t.path(u"p"_s)), swap = QFile::encodeName(t.path(u"swap"_s));
        // The descriptor stays on the real folder whichever name it has at the moment. The calls
        // below that use it therefore reach the target itself, where a path could lead through the
        // link.
        const int real = ::open(p.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);   // under either name
        if (real < 0)
            return NoSetUp;
        // RENAME_EXCHANGE swaps both names in one step, so there is no moment at which "p" does
        // not exist.
        const auto exchange = [&] { ::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE); };
        std::atomic<bool> stop{false};
        std::thread swapper;
        // With a question the exchange happens at one known point, in onShow. Without one there is
        // no such point, so a thread keeps exchanging and many rounds give the two the chance to
        // meet at different moments.
        if (!c.question)
            swapper = std::thread([&] {
                while (!stop)
                    exchange();
            });
        MessageBoxAnswers boxes;
        boxes.answerDefaultsSilently(true);     // the error when "p" was the link: OK
        // Only the confirmation triggers the exchange and is given a Yes; other messages fall back
        // to the default answers set above.
        boxes.onShow([&](const MsgBoxRequest &r) {
            if (r.title.startsWith(u"Confirm"_s)) {
                exchange();
                boxes.queue(MsgBox::vbYes);
            }
        });
        int rc = Kept, removed = 0;
        // Each round puts the target and a file in it back in place through the descriptor.
        // mkdirat just fails when the folder is still there from the round before. The loop ends
        // early once the survivor is lost.
        for (int i = 0; i < 3000 && rc == Kept; ++i) {
            ::mkdirat(real, name.constData(), 0777);
            ::close(::openat(real, (name + "/f").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
            clsSHFileOp op;
            // The result is ignored because false is a proper answer when "p" was the link; only
            // the state on disk counts.
            op.DelFolder(nullptr, target, c.question, false, true);
            struct stat st;
            // The survivor is looked at first. Only while it is intact is the target looked up
            // through the descriptor, and its absence counts as a removal.
            if (::stat(QFile::encodeName(sentinel).constData(), &st) != 0)
                rc = SurvivorRemoved;
            else if (::fstatat(real, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                ++removed;
        }
        // The thread loops until stop is set, and it uses locals of this lambda by reference, so
        // it has to be joined before the lambda returns. In the question cases no thread was
        // started and joinable is false.
        stop = true;
        if (swapper.joinable())
            swapper.join();
        ::close(real);
        // A delete that refused every time would also keep the survivor, so at least one round
        // must have removed the target.
        if (rc == Kept && removed == 0)
            rc = TargetNeverRemoved;
        return rc;
    };
    const int rc = c.asOrdinaryUser ? OrdinaryUser::run(race) : race();
    ResolvedItem::setStepwiseForTests(false);
    EXPECT_EQ(rc, Kept);
    // The sentinel's path does not go through "p" or "swap", so it does not matter which way round
    // the two ended up.
    EXPECT_TRUE(QFileInfo::exists(sentinel));
}

// The first eight cases combine question, direction and user in every way; the last three repeat a
// selection of them stepwise.
INSTANTIATE_TEST_SUITE_P(Cases, SwappedFolder, ::testing::Values(
    RaceCase{"SilentTowardAKeptFolder", false, false, false, false},
    RaceCase{"SilentTowardHome", false, true, false, false},
    RaceCase{"QuestionTowardAKeptFolder", true, false, false, false},
    RaceCase{"QuestionTowardHome", true, true, false, false},
    RaceCase{"SilentTowardAKeptFolderAsOrdinaryUser", false, false, true, false},
    RaceCase{"SilentTowardHomeAsOrdinaryUser", false, true, true, false},
    RaceCase{"QuestionTowardAKeptFolderAsOrdinaryUser", true, false, true, false},
    RaceCase{"QuestionTowardHomeAsOrdinaryUser", true, true, true, false},
    RaceCase{"SilentTowardAKeptFolderStepwise", false, false, false, true},
    RaceCase{"SilentTowardHomeStepwise", false, true, false, true},
    RaceCase{"QuestionTowardHomeAsOrdinaryUserStepwise", true, true, true, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsSHFileOp, MovingOrRenamingTheHomeFolderAwayIsRefused)
{
    Tree t;
    MessageBoxAnswers boxes;
    clsSHFileOp move;
    // Confirmations are left on, yet no message is expected, so the refusal has to come before any
    // question or error box.
    move.setSilentMode(true);
    move.AddSourceFile(QDir::homePath());
    move.AddDestFile(t.path());
    EXPECT_FALSE(move.MoveFiles());
    EXPECT_FALSE(move.RenameFiles());
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(QFileInfo(QDir::homePath()).isDir());
    EXPECT_FALSE(t.has(QFileInfo(QDir::homePath()).fileName()));
}

TEST(clsSHFileOp, WildcardsAreCharactersUnlessAListAsksForAPattern)
{
    Tree t;
    t.file(u"a*"_s);
    t.file(u"abc"_s);
    clsSHFileOp op;
    // Read as a pattern, "a*" would match abc too, so abc shows that the name was taken literally.
    EXPECT_TRUE(op.DelFile(nullptr, t.path(u"a*"_s), false, false, true));
    EXPECT_FALSE(t.has(u"a*"_s));
    EXPECT_TRUE(t.has(u"abc"_s));

    t.file(u"x.txt"_s);
    t.file(u"Y.TXT"_s);
    t.file(u"z.jpg"_s);
    t.folder(u"d.txt"_s);
    {
        MessageBoxAnswers boxes({MsgBox::vbOK});     // DelFile takes "*.txt" as a name, which is missing
        EXPECT_FALSE(op.DelFile(nullptr, t.path(u"*.txt"_s), false, false, true));
        EXPECT_TRUE(t.has(u"x.txt"_s));
    }

    // In a list, a pattern that names no item matches, ignoring case; files only without directories.
    clsSHFileOp list;
    list.setConfirmOperation(false);
    list.setSilentMode(true);
    list.setIncludeDirectories(false);
    // The pattern fits x.txt, Y.TXT and d.txt, but d.txt is a folder and stays.
    list.AddSourceFile(t.path(u"*.txt"_s));
    EXPECT_TRUE(list.DeleteFiles());
    EXPECT_FALSE(t.has(u"x.txt"_s));
    EXPECT_FALSE(t.has(u"Y.TXT"_s));
    EXPECT_TRUE(t.has(u"z.jpg"_s));
    EXPECT_TRUE(t.has(u"d.txt"_s));
}

// Every item is held by its folder from the check to the delete; the items of one folder share it, so
// a pattern that matches more items than a process may hold descriptors still deletes them all.
TEST(clsSHFileOp, APatternOfManyItemsHoldsOneFolder)
{
    Tree t;
    for (int i = 0; i < 600; ++i)
        t.file(u"many/%1.txt"_s.arg(i));
    struct rlimit old {};
    ::getrlimit(RLIMIT_NOFILE, &old);
    struct rlimit few = old;
    // With 600 items and room for 256 descriptors, holding one for each item would run out. Only
    // the soft limit is lowered, so the old value can be set again without special rights.
    few.rlim_cur = 256;
    ::setrlimit(RLIMIT_NOFILE, &few);
    MessageBoxAnswers boxes;                    // no error is expected
    clsSHFileOp op;
    op.setConfirmOperation(false);
    op.setSilentMode(true);
    op.AddSourceFile(t.path(u"many/*.txt"_s));
    // The result is kept until the limit is back, so the checks and the clean-up of the Tree run
    // with the usual number of descriptors.
    const bool deleted = op.DeleteFiles();
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(QDir(t.path(u"many"_s)).isEmpty());
}

TEST(clsSHFileOp, MissingItemShowsTheErrorAndFails)
{
    Tree t;
    // A missing item is answered with a message even in silent mode, unlike the refused names,
    // which give a plain false.
    MessageBoxAnswers boxes({MsgBox::vbOK});
    clsSHFileOp op;
    EXPECT_FALSE(op.DelFile(nullptr, t.path(u"gone.txt"_s), false, false, true));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbCritical);
    EXPECT_TRUE(boxes.last().prompt.contains(u"'gone.txt'"_s)) << boxes.last().prompt.toStdString();
}

TEST(clsSHFileOp, DeclinedConfirmationFailsWithoutError)
{
    Tree t;
    const QString f = t.file(u"a.txt"_s);
    // The No is for DelFile and the Yes for the later DeleteFiles, which asks again because the
    // confirmation option stays set on the object.
    MessageBoxAnswers boxes({MsgBox::vbNo, MsgBox::vbYes});
    clsSHFileOp op;
    EXPECT_FALSE(op.DelFile(nullptr, f, true, false, true));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(u"'a.txt'"_s));
    // The default button is No, so pressing Enter by habit deletes nothing.
    EXPECT_EQ(boxes.last().buttons.at(boxes.last().defaultIndex).result, MsgBox::vbNo);
    EXPECT_TRUE(t.has(u"a.txt"_s));

    EXPECT_TRUE(op.DeleteFiles());              // the list of the first run is used again
    EXPECT_FALSE(t.has(u"a.txt"_s));
}

TEST(clsSHFileOp, AllowUndoMovesToTheTrash)
{
    Tree t;
    const QString f = t.file(u"old.txt"_s, "remember me");
    clsSHFileOp op;
    EXPECT_TRUE(op.DelFile(nullptr, f, false, true, true));
    EXPECT_FALSE(t.has(u"old.txt"_s));
    // The desktop trash keeps its items in Trash/files below the user's data folder. Reading the
    // text back shows that the content went along with the name.
    QFile trashed(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Trash/files/old.txt"_s);
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), "remember me");

    // A link goes to the trash as a link; its target stays where it is.
    t.file(u"target/keep.txt"_s);
    const QString link = t.link(u"link"_s, t.path(u"target"_s));
    EXPECT_TRUE(op.DelFolder(nullptr, link, false, true, true));
    EXPECT_FALSE(t.has(u"link"_s));
    EXPECT_TRUE(t.has(u"target/keep.txt"_s));
}

// The trash is given a path: one whose folder became a link while the question was open is refused.
TEST(clsSHFileOp, TrashTakesOnlyTheItemItChecked)
{
    Tree t;
    t.file(u"keep/victim/sentinel"_s);
    t.file(u"p/victim/mine"_s);
    t.link(u"swap"_s, t.path(u"keep"_s));
    const QByteArray p = QFile::encodeName(t.path(u"p"_s)), swap = QFile::encodeName(t.path(u"swap"_s));
    // The Yes answers the confirmation, and the OK closes the error that follows the exchange.
    MessageBoxAnswers boxes({MsgBox::vbYes, MsgBox::vbOK});
    boxes.onShow([&](const MsgBoxRequest &r) {
        // From here on p/victim names keep/victim. Passing the unchanged path to the trash would
        // take the sentinel, so the item has to be compared again after the answer.
        if (r.title.startsWith(u"Confirm"_s))
            ::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
    });
    clsSHFileOp op;
    EXPECT_FALSE(op.DelFolder(nullptr, t.path(u"p/victim"_s), true, true, true));
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_TRUE(t.has(u"keep/victim/sentinel"_s));
    EXPECT_TRUE(t.has(u"swap/victim/mine"_s));      // the real folder, now named "swap"
}

TEST(clsSHFileOp, DeleteFailureAsOrdinaryUserIsReported)
{
    Tree t;
    const QString f = t.file(u"locked/a.txt"_s);
    // Removing a file needs write permission on its folder, not on the file. The chmod to 0555
    // that follows lets the other user enter the folder but not delete from it, so it has to come
    // after the opening up.
    OrdinaryUser::openUpForOthers(t.path());
    ::chmod(QFile::encodeName(t.path(u"locked"_s)).constData(), 0555);
    // The lambda reports by number: 1 if the delete succeeded, 2 if the message was absent or had
    // another text. The message box answers are set up inside it, where the delete runs.
    const int rc = OrdinaryUser::run([&] {
        MessageBoxAnswers boxes({MsgBox::vbOK});
        clsSHFileOp op;
        if (op.DelFile(nullptr, f, false, false, true))
            return 1;
        if (boxes.count() != 1 || !boxes.last().prompt.contains(u"Access is denied"_s))
            return 2;
        return 0;
    });
    ::chmod(QFile::encodeName(t.path(u"locked"_s)).constData(), 0755);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(t.has(u"locked/a.txt"_s));
}

TEST(clsSHFileOp, CopyIntoAFolderMakesItAndCopiesLinksAsLinks)
{
    Tree t;
    t.file(u"src/a.txt"_s, "alpha");
    t.file(u"src/tree/b.txt"_s, "beta");
    t.file(u"outside/big.txt"_s, "must not be copied");
    t.link(u"src/tree/toOutside"_s, t.path(u"outside"_s));
    // One answer is enough for two sources, and silent mode does not suppress this question.
    MessageBoxAnswers boxes({MsgBox::vbYes});   // create the missing folder

    clsSHFileOp op;
    op.setSilentMode(true);
    op.AddSourceFile(t.path(u"src/a.txt"_s));
    op.AddSourceFile(t.path(u"src/tree"_s));
    // Two sources share one destination, so it is taken as a folder to copy into although it does
    // not exist yet: src/a.txt becomes dst/new/a.txt.
    op.AddDestFile(t.path(u"dst/new"_s));
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(t.read(u"dst/new/a.txt"_s), "alpha");
    EXPECT_EQ(t.read(u"dst/new/tree/b.txt"_s), "beta");
    // The copied link still points to the original folder, so big.txt itself is not brought into
    // the copy.
    EXPECT_EQ(QFileInfo(t.path(u"dst/new/tree/toOutside"_s)).symLinkTarget(), t.path(u"outside"_s));
    EXPECT_EQ(t.read(u"src/a.txt"_s), "alpha");

    // Without confirmations nothing is asked, not even whether to make the folder.
    op.setConfirmOperation(false);
    op.ClearDestFiles();
    op.AddDestFile(t.path(u"dst/quiet"_s));
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(t.read(u"dst/quiet/tree/b.txt"_s), "beta");
}

TEST(clsSHFileOp, CollisionsGetNewNamesOrAreConfirmed)
{
    Tree t;
    t.file(u"src/a.txt"_s, "new");
    t.file(u"src/d/inner"_s, "in");
    t.file(u"dst/a.txt"_s, "old");
    // This name is taken as well, so the search goes on to "a (3).txt", with the number before the
    // extension. The folder d gets "d (2)" and is not merged into the existing one.
    t.file(u"dst/a (2).txt"_s, "older");
    t.folder(u"dst/d"_s);

    clsSHFileOp op;
    op.setSilentMode(true);
    op.setRenameOnCollision(true);
    op.AddSourceFile(t.path(u"src/a.txt"_s));
    op.AddSourceFile(t.path(u"src/d"_s));
    op.AddDestFile(t.path(u"dst"_s));
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(t.read(u"dst/a.txt"_s), "old");
    EXPECT_EQ(t.read(u"dst/a (3).txt"_s), "new");
    EXPECT_EQ(t.read(u"dst/d (2)/inner"_s), "in");

    // A copy onto itself also gets a new name.
    clsSHFileOp self;
    self.setSilentMode(true);
    self.setRenameOnCollision(true);
    self.AddSourceFile(t.path(u"src/a.txt"_s));
    self.AddDestFile(t.path(u"src"_s));
    EXPECT_TRUE(self.CopyFiles());
    EXPECT_EQ(t.read(u"src/a (2).txt"_s), "new");

    // Without new names the replace is asked: No keeps the old file and the copy is incomplete, Yes
    // replaces it.
    MessageBoxAnswers boxes({MsgBox::vbNo, MsgBox::vbYes});
    clsSHFileOp ask;
    ask.setSilentMode(true);
    ask.AddSourceFile(t.path(u"src/a.txt"_s));
    ask.AddDestFile(t.path(u"dst"_s));
    // A declined replace is no error, but it still makes the result false. The same object then
    // runs again with the same lists and takes the Yes.
    EXPECT_FALSE(ask.CopyFiles());
    EXPECT_EQ(t.read(u"dst/a.txt"_s), "old");
    EXPECT_TRUE(ask.CopyFiles());
    EXPECT_EQ(t.read(u"dst/a.txt"_s), "new");
    EXPECT_EQ(boxes.count(), 2);
}

TEST(clsSHFileOp, MoveRenamesWithinTheVolumeAndRenameNeverReplaces)
{
    Tree t;
    const QString a = t.file(u"a.txt"_s, "a");
    t.file(u"b.txt"_s, "b");
    t.folder(u"into"_s);
    // A rename keeps the inode, while a copy followed by a delete would give the file a new one,
    // so the number tells the two ways apart.
    const ino_t inode = inodeOf(a);

    clsSHFileOp move;
    move.setSilentMode(true);
    move.AddSourceFile(a);
    move.AddDestFile(t.path(u"into"_s));
    EXPECT_TRUE(move.MoveFiles());
    EXPECT_FALSE(t.has(u"a.txt"_s));
    EXPECT_EQ(inodeOf(t.path(u"into/a.txt"_s)), inode);

    // The single OK closes an error: RenameFiles does not offer to replace the file, as CopyFiles
    // does, and leaves both files as they were.
    MessageBoxAnswers boxes({MsgBox::vbOK});
    clsSHFileOp rename;
    rename.setSilentMode(true);
    rename.AddSourceFile(t.path(u"into/a.txt"_s));
    rename.AddDestFile(t.path(u"b.txt"_s));
    EXPECT_FALSE(rename.RenameFiles());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(t.read(u"b.txt"_s), "b");
    EXPECT_EQ(t.read(u"into/a.txt"_s), "a");

    rename.ClearDestFiles();
    rename.AddDestFile(t.path(u"into/c.txt"_s));
    EXPECT_TRUE(rename.RenameFiles());
    EXPECT_EQ(t.read(u"into/c.txt"_s), "a");
}

// The source's folder is swapped for a link to the folder above home while the make-folder question
// is open: the move takes what was checked, never the home folder.
TEST(clsSHFileOp, MoveTakesTheSourceItChecked)
{
    Tree t;
    const QString home = QDir::homePath();
    const QString name = QFileInfo(home).fileName();
    // The folder inside "p" has the same name as the home folder, so after the exchange p/<name>
    // is the home folder itself.
    t.file(u"p/"_s + name + u"/mine.txt"_s, "mine");
    t.link(u"swap"_s, QFileInfo(home).path());
    const QByteArray p = QFile::encodeName(t.path(u"p"_s)), swap = QFile::encodeName(t.path(u"swap"_s));
    MessageBoxAnswers boxes;
    boxes.onShow([&](const MsgBoxRequest &) {
        ::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
        boxes.queue(MsgBox::vbYes);
    });
    clsSHFileOp move;
    move.setSilentMode(true);
    move.AddSourceFile(t.path(u"p/"_s) + name);
    move.AddDestFile(t.path(u"out/moved"_s));
    // By now the checked folder lies under "swap", and the move must still find it there. With one
    // source and a destination that does not exist, the destination is the new name, so mine.txt
    // ends up directly in out/moved.
    EXPECT_TRUE(move.MoveFiles());
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(QFileInfo(home).isDir());
    EXPECT_EQ(t.read(u"out/moved/mine.txt"_s), "mine");
}

TEST(clsSHFileOp, MoveMergesFoldersAndLeavesWhatTheUserKept)
{
    Tree t;
    t.file(u"src/d/a.txt"_s, "new a");
    t.file(u"src/d/b.txt"_s, "b");
    t.file(u"dst/d/a.txt"_s, "old a");
    MessageBoxAnswers boxes({MsgBox::vbYes, MsgBox::vbNo});   // merge the folders, keep the old a.txt
    clsSHFileOp op;
    op.setSilentMode(true);
    op.AddSourceFile(t.path(u"src/d"_s));
    op.AddDestFile(t.path(u"dst"_s));
    // One kept file makes the whole result false although b.txt has moved. The folder src/d has to
    // stay because a.txt is still in it.
    EXPECT_FALSE(op.MoveFiles());                              // a.txt did not move
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(t.read(u"dst/d/a.txt"_s), "old a");
    EXPECT_EQ(t.read(u"dst/d/b.txt"_s), "b");
    EXPECT_EQ(t.read(u"src/d/a.txt"_s), "new a");
    EXPECT_FALSE(t.has(u"src/d/b.txt"_s));
}

TEST(clsSHFileOp, NamesThatAreNotUnicodeInsideATreeAreCopiedAndDeleted)
{
    Tree t;
    t.folder(u"tree"_s);
    // The bytes ff and fe never occur in UTF-8, so a QString can't carry this name without
    // changing it. It is built as bytes and the file is made with open, and the copy is looked up
    // with access for the same reason.
    const QByteArray odd = QFile::encodeName(t.path(u"tree/"_s)) + "bad\xff\xfe.bin";
    const int fd = ::open(odd.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    clsSHFileOp op;
    op.setSilentMode(true);
    op.setConfirmMakeDir(false);
    op.AddSourceFile(t.path(u"tree"_s));
    op.AddDestFile(t.path(u"copy/tree"_s));
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(::access((QFile::encodeName(t.path(u"copy/tree/"_s)) + "bad\xff\xfe.bin").constData(), F_OK), 0);
    EXPECT_TRUE(op.DelFolder(nullptr, t.path(u"tree"_s), false, false, true));
    EXPECT_FALSE(t.has(u"tree"_s));
}

TEST(clsSHFileOp, MoveAcrossVolumesCopiesThenDeletes)
{
    // /dev/shm is a volume of its own on most machines; the test needs one that differs from the sandbox.
    struct stat shm {}, tmp {};
    // A rename can't cross file systems, so differing device numbers force the move to copy and
    // delete.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(QDir::tempPath()).constData(), &tmp) != 0
        || shm.st_dev == tmp.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable volume";
    QTemporaryDir other(u"/dev/shm/shfileop-XXXXXX"_s);
    ASSERT_TRUE(other.isValid());
    Tree t;
    t.file(u"tree/a.txt"_s, "alpha");
    // This link points to the folder that holds it, so a copy that followed links would go round
    // in circles.
    t.link(u"tree/self"_s, t.path(u"tree"_s));

    clsSHFileOp op;
    op.setSilentMode(true);
    op.AddSourceFile(t.path(u"tree"_s));
    op.AddDestFile(other.path());
    EXPECT_TRUE(op.MoveFiles());
    EXPECT_FALSE(t.has(u"tree"_s));
    QFile moved(other.path() + u"/tree/a.txt"_s);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "alpha");
    EXPECT_TRUE(QFileInfo(other.path() + u"/tree/self"_s).isSymLink());
}

TEST(clsSHFileOp, ImpossibleTargetsAreReported)
{
    Tree t;
    t.file(u"src/a.txt"_s);
    t.file(u"b.txt"_s);
    // There is one OK for each of the two failing copies.
    MessageBoxAnswers boxes({MsgBox::vbOK, MsgBox::vbOK});

    clsSHFileOp intoItself;
    intoItself.setSilentMode(true);
    intoItself.setConfirmMakeDir(false);
    intoItself.AddSourceFile(t.path(u"src"_s));
    intoItself.AddDestFile(t.path(u"src/sub"_s));
    // The surplus destination makes the first run fail on the lists. Only the second run, with the
    // single destination inside the source, gets as far as the "subfolder" message, so that text
    // is looked for at index 1.
    intoItself.AddDestFile(t.path(u"x"_s));      // two destinations for one source
    EXPECT_FALSE(intoItself.CopyFiles());
    intoItself.ClearDestFiles();
    intoItself.AddDestFile(t.path(u"src/sub"_s));
    EXPECT_FALSE(intoItself.CopyFiles());
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.prompts().at(1).contains(u"subfolder"_s));
    EXPECT_FALSE(t.has(u"src/sub/src"_s));
}

TEST(clsSHFileOp, ProgressWindowShowsTheCustomTextAndCanCancel)
{
    Tree t;
    const QString a = t.file(u"a.txt"_s), b = t.file(u"b.txt"_s);
    QStringList titles, labels;
    // The observer sees the dialog once for each of the two items and cancels at the second. By
    // then a.txt is deleted and b.txt is not, which is the state checked below.
    clsSHFileOp::setProgressObserverForTests([&](QProgressDialog *dlg) {
        titles << dlg->windowTitle();
        labels << dlg->labelText();
        if (labels.size() == 2)
            dlg->cancel();
    });
    clsSHFileOp op;
    op.setConfirmOperation(false);
    op.setCustomText(u"Tidying up"_s);
    op.AddSourceFile(a);
    op.AddSourceFile(b);
    EXPECT_FALSE(op.DeleteFiles());
    EXPECT_EQ(titles, (QStringList{u"Tidying up"_s, u"Tidying up"_s}));
    // With a custom text the label leaves out the name of the item.
    EXPECT_FALSE(labels.first().contains(u"a.txt"_s));
    EXPECT_FALSE(t.has(u"a.txt"_s));
    EXPECT_TRUE(t.has(u"b.txt"_s));

    labels.clear();
    op.setSilentMode(true);
    EXPECT_TRUE(op.DelFile(nullptr, b, false, false, true));
    // The list was emptied before the silent delete, so an empty list shows that no progress
    // window reached the observer.
    EXPECT_TRUE(labels.isEmpty());
    // The observer belongs to the class and holds this test's lists by reference; left in place,
    // it would use them after they are gone.
    clsSHFileOp::setProgressObserverForTests({});
}

} // namespace
