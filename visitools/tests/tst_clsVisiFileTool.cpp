/*
 * Runs the file tool's deleting, renaming, folder creation, drive search and open-with calls on
 * real files and folders, and compares the results, the message boxes and what is left on disk. A
 * Tree supplies the paths, and a MessageBoxAnswers queues the replies to the boxes and records
 * what they asked, so it has to be in scope during the call under test. Checks that depend on
 * permission bits run through OrdinaryUser and return a code that names the failed step, with 0
 * for success. HOME and the mount table hold for the whole process, so the tests that replace them
 * put them back.
 */
#include "visitools/clsVisiFileTool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/ScreenPointer.h"
#include "platform/VolumeTable.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "tools/modErrors.h"
#include "visitools/OpenWithChooser.h"

using namespace Qt::StringLiterals;

namespace {

// The tests share this one instance, so anything it remembers between calls can outlast the test
// that caused it.
clsVisiFileTool &tool()
{
    return clsVisiFileTool::instance();
}

// Creates or truncates the file; a short write counts as failure.
bool write(const QString &path, const QByteArray &data = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A missing or unreadable file gives the same empty result as an empty one, so callers compare
// with content they wrote themselves.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// lstat does not follow links: a dangling link counts as present, and a removed link as gone
// although its target remains. A path inside a folder without search permission also gives false,
// so the mode has to be put back before asking.
bool exists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Drops the file type and keeps the twelve mode bits. The zeroed struct makes a failed lstat read
// as mode 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

void chmodTo(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// A temporary tree: root/ with helpers that name paths inside it.
struct Tree
{
    Tree() { EXPECT_TRUE(dir.isValid()); }
    // Carries the closing slash that at() relies on; dir.path() names the same folder without it.
    QString folder() const { return dir.path() + u'/'; }
    QString at(const QString &rel) const { return folder() + rel; }
    // A failing ASSERT leaves only this helper, not the test that called it, which goes on with
    // the tree incomplete.
    void mkdir(const QString &rel) const { ASSERT_TRUE(QDir().mkpath(at(rel))); }
    void file(const QString &rel, const QByteArray &data = "x") const { ASSERT_TRUE(write(at(rel), data)); }
    // Deletes the tree in its destructor, which a folder still closed to the user could prevent;
    // that is a reason to restore modes at the end of a test.
    QTemporaryDir dir;
};

// Runs check as an ordinary user (permissions mean something) in a tree opened up to that user.
int asOrdinaryUser(const Tree &t, const std::function<int()> &check)
{
    // Has to come before the change of user: QTemporaryDir creates its folder for the owner alone,
    // so the check could not even enter it.
    OrdinaryUser::openUpForOthers(t.dir.path());
    return OrdinaryUser::run(check);
}

// Acts on the Open With window once it is shown; never leaves a test waiting in its event loop.
void onChooser(const std::function<void(OpenWithChooser *)> &act)
{
    // The window runs its event loop inside the call under test, so the action is arranged
    // beforehand and delivered by a timer from that loop. Both objects live on the heap because
    // this function returns before the first tick.
    auto *poll = new QTimer;
    auto *tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        OpenWithChooser *chooser = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *c = qobject_cast<OpenWithChooser *>(w); c && c->isVisible())
                chooser = c;
        // With a tick each 10 ms, the 500th try comes after about 5 seconds; then the search ends
        // in a failure instead of polling on.
        if (!chooser && ++*tries < 500)
            return;
        // Stopped before act runs, since act may process events and a further tick would use the
        // deleted counter. The timer itself goes by deleteLater because this code runs inside its
        // own signal.
        poll->stop();
        poll->deleteLater();
        delete tries;
        if (!chooser) {
            ADD_FAILURE() << "the Open With window did not show";
            return;
        }
        act(chooser);
        if (chooser->isVisible())
            chooser->reject();
    });
    poll->start(10);
}

} // namespace

// Deleting

TEST(DeleteItemEx, DeletesAFileAndGivesTheFolderItsSlash)
{
    Tree t;
    t.file(u"a.jpg"_s);
    MessageBoxAnswers answers;
    // Passed without the closing slash; DeleteItemEx takes it by reference and adds the slash to
    // the caller's string.
    QString parent = t.dir.path();
    EXPECT_EQ(tool().DeleteItemEx(u"a.jpg"_s, parent, true), Yeszx);
    EXPECT_FALSE(exists(t.at(u"a.jpg"_s)));
    EXPECT_EQ(parent, t.folder());
    EXPECT_EQ(answers.count(), 0);
}

TEST(DeleteItemEx, VanishedItemShowsTheOutOfDateMessageOnlyWhenAsked)
{
    Tree t;
    QString parent = t.folder();
    {
        // The queued numbers are the usual message box results: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7
        // No.
        MessageBoxAnswers answers({1});
        EXPECT_EQ(tool().DeleteItemEx(u"gone.jpg"_s, parent, true), Cancelzx);
        EXPECT_EQ(answers.last().prompt,
                  u"'gone.jpg' is not accessible.\r\n\r\nThis File was moved, removed or renamed, but the\r\n"
                  "file-system directory has not yet been updated."_s);
        EXPECT_EQ(answers.last().title, u"File Delete"_s);
        EXPECT_EQ(answers.last().style, 16);
    }
    MessageBoxAnswers none;
    // With the seventh argument false a vanished item counts as deleted: the result is Yeszx
    // instead of Cancelzx, and no box appears.
    EXPECT_EQ(tool().DeleteItemEx(u"gone"_s, parent, false, false, 1, false, false), Yeszx);
    EXPECT_EQ(none.count(), 0);
}

TEST(DeleteItemEx, FolderNotEmptyIsReportedAndRaisedOnRequest)
{
    Tree t;
    t.mkdir(u"Pics"_s);
    t.file(u"Pics/a.jpg"_s);
    QString parent = t.folder();
    MessageBoxAnswers answers({1, 1});
    EXPECT_EQ(tool().DeleteItemEx(u"Pics"_s, parent), Cancelzx);
    EXPECT_EQ(answers.last().prompt, u"Can't delete 'Pics'.\r\n\r\nThe folder is not empty."_s);
    EXPECT_EQ(answers.last().title, u"Folder Delete"_s);
    try {
        // The eighth argument lets the error out as a ZxError that names the method as its source,
        // where the call above turned the same failure into Cancelzx.
        tool().DeleteItemEx(u"Pics"_s, parent, false, false, 1, false, true, true);
        FAIL() << "bRaiseErr must raise the error again";
    } catch (const ZxError &e) {
        // 145 is the Win32 code for a directory that is not empty.
        EXPECT_EQ(e.number(), modErrors::ApiError(145));
        EXPECT_EQ(e.source(), u"ZxVisiToolsV3.DeleteItemEx"_s);
    }
    EXPECT_TRUE(exists(t.at(u"Pics/a.jpg"_s)));
}

TEST(DeleteItemEx, LinksAreRemovedAsLinksAndTheirTreesSurvive)
{
    Tree t;
    t.mkdir(u"keep/sub"_s);
    t.file(u"keep/sub/photo.jpg"_s, "precious");
    t.mkdir(u"list"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(t.at(u"keep"_s)).constData(),
                        QFile::encodeName(t.at(u"list/folderLink"_s)).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.at(u"keep/sub/photo.jpg"_s)).constData(),
                        QFile::encodeName(t.at(u"list/fileLink"_s)).constData()), 0);
    QString parent = t.at(u"list"_s);
    MessageBoxAnswers answers;
    // The third argument tells file from folder and matches what the link points to; in both cases
    // just the link may go.
    EXPECT_EQ(tool().DeleteItemEx(u"folderLink"_s, parent, false), Yeszx);
    EXPECT_EQ(tool().DeleteItemEx(u"fileLink"_s, parent, true), Yeszx);
    EXPECT_FALSE(exists(t.at(u"list/folderLink"_s)));
    EXPECT_FALSE(exists(t.at(u"list/fileLink"_s)));
    // Still readable through its real path, so neither delete went on into the target.
    EXPECT_EQ(read(t.at(u"keep/sub/photo.jpg"_s)), "precious");
}

TEST(DeleteItemEx, HiddenFileAnsweredNoStays)
{
    Tree t;
    t.file(u".hidden"_s);
    QString parent = t.folder();
    MessageBoxAnswers answers({7});
    EXPECT_EQ(tool().DeleteItemEx(u".hidden"_s, parent, true), Nozx);
    EXPECT_TRUE(exists(t.at(u".hidden"_s)));
    EXPECT_EQ(answers.last().prompt, u"The file '.hidden' is hidden.\r\n\r\nAre you sure you want to delete it?"_s);
}

TEST(DeleteItemEx, RefusesNamesThatLeaveTheFolder)
{
    Tree t;
    t.mkdir(u"a/b"_s);
    // None of these names an entry directly inside a/b: the first is its parent, the second
    // contains a separator, and the empty one would leave the folder itself as the target.
    for (const QString &name : {u".."_s, u"b/.."_s, u""_s}) {
        // The call may change this string, so each round starts with a fresh one.
        QString parent = t.at(u"a/b/"_s);
        MessageBoxAnswers answers({1});
        EXPECT_EQ(tool().DeleteItemEx(name, parent, false), Cancelzx) << name.toStdString();
    }
    EXPECT_TRUE(exists(t.at(u"a/b"_s)));
}

// The parameter picks the user: true runs the race as an ordinary user, false without a change of
// user.
class SwappedFolder : public ::testing::TestWithParam<bool> {};

// The folder "p" that holds the hidden folder trades places (RENAME_EXCHANGE) with "swap", a link to
// "keep", which holds a folder of the same name, each time a box shows: while the attribute question
// is open, and after the error of a try that met the link. keep/.victim always stays.
TEST_P(SwappedFolder, TheQuestionNeverLetsAnotherFolderGo)
{
    Tree t;
    // The leading dot makes the folder hidden, which brings up the question during which the
    // folders trade places.
    t.mkdir(u"keep/.victim"_s);
    t.mkdir(u"p"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(t.at(u"keep"_s)).constData(), QFile::encodeName(t.at(u"swap"_s)).constData()), 0);
    const auto race = [&]() -> int {
        const QByteArray p = QFile::encodeName(t.at(u"p"_s)), swap = QFile::encodeName(t.at(u"swap"_s));
        // The descriptor stays with the real folder whichever name it has at the moment, so the
        // steps that go through it are not misled by the swaps.
        const int real = ::open(p.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (real < 0)
            return 3;
        MessageBoxAnswers boxes;
        boxes.answerDefaultsSilently(true);
        // The exchange is atomic, so both names exist throughout. Only a box whose title starts
        // with "Confirm" gets a queued Yes; the others fall back to their default answer.
        boxes.onShow([&](const MsgBoxRequest &r) {
            ::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
            if (r.title.startsWith(u"Confirm"_s))
                boxes.queue(Yeszx);
        });
        int removed = 0;
        // A round may begin with "p" as the real folder or as the link, depending on how many
        // boxes have shown so far, so many rounds are run. mkdirat puts .victim back where an
        // earlier round removed it and merely fails where it is still there.
        for (int i = 0; i < 2000; ++i) {
            ::mkdirat(real, ".victim", 0777);
            QString parent = t.at(u"p/"_s);
            tool().DeleteItemEx(u".victim"_s, parent, false);
            struct stat st;
            // Code 1: the delete went through the link and took the folder of the same name in
            // keep.
            if (!exists(t.at(u"keep/.victim"_s)))
                return 1;
            // Gone from the real folder, so this round deleted the right one.
            if (::fstatat(real, ".victim", &st, AT_SYMLINK_NOFOLLOW) != 0)
                ++removed;
        }
        ::close(real);
        // Code 2 means that no round deleted anything, in which case the survival of keep/.victim
        // would prove nothing.
        return removed > 0 ? 0 : 2;
    };
    EXPECT_EQ(GetParam() ? asOrdinaryUser(t, race) : race(), 0);
}

// Runs the race once for each value of the parameter and gives the two cases readable names.
INSTANTIATE_TEST_SUITE_P(Cases, SwappedFolder, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "AsOrdinaryUser" : "AsRoot"; });

TEST(DeleteItemEx, TheHomeFolderIsKnownByItselfNotByItsName)
{
    Tree t;
    t.mkdir(u"base/home"_s);
    // "up/home" and "base/home" are now two paths to one folder, so comparing path strings with
    // HOME would miss the first.
    ASSERT_EQ(::symlink(QFile::encodeName(t.at(u"base"_s)).constData(), QFile::encodeName(t.at(u"up"_s)).constData()), 0);
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(t.at(u"base/home"_s)));   // an empty home folder
    MessageBoxAnswers answers({1, 1});
    QString viaLink = t.at(u"up/"_s), direct = t.at(u"base/"_s);
    // The results are kept in locals and checked after HOME has been restored, so a failing check
    // cannot leave the replaced value behind.
    const EMsgBoxExResults throughLink = tool().DeleteItemEx(u"home"_s, viaLink, false);
    const EMsgBoxExResults byItsPath = tool().DeleteItemEx(u"home"_s, direct, false);
    qputenv("HOME", oldHome);
    EXPECT_EQ(throughLink, Cancelzx);
    EXPECT_EQ(byItsPath, Cancelzx);
    // Index 1 is the box of the second call, the one by the direct path.
    EXPECT_EQ(answers.prompts().value(1), u"Can't delete 'home'.\r\n\r\nPermission denied (70)"_s);
    EXPECT_TRUE(exists(t.at(u"base/home"_s)));
}

// A "Yes To All" belongs to the operation that got it: the next one starts with the question, also
// when its first item has vanished and so never reaches the question.
TEST(DeleteItemEx, YesToAllDoesNotCarryIntoTheNextOperation)
{
    Tree t;
    t.file(u".one"_s);
    t.file(u".two"_s);
    QString parent = t.folder();
    MessageBoxAnswers answers({YesToAllzx, Nozx});
    // The fifth argument counts the items of an operation. Here .one is item 1 of the first
    // operation; "gone" is item 1 and .two item 2 of the next.
    EXPECT_EQ(tool().DeleteItemEx(u".one"_s, parent, true, true, 1), Yeszx);
    EXPECT_EQ(tool().DeleteItemEx(u"gone"_s, parent, true, true, 1, false, false), Yeszx);
    // The remembered answer has to be dropped at item 1 already. If that waited until a question
    // was due, "gone" would pass without one and .two would be deleted unasked.
    EXPECT_EQ(tool().DeleteItemEx(u".two"_s, parent, true, true, 2), Nozx);
    // One question each for .one and .two; "gone" shows nothing because its seventh argument is
    // false.
    EXPECT_EQ(answers.count(), 2);
    EXPECT_FALSE(exists(t.at(u".one"_s)));
    EXPECT_TRUE(exists(t.at(u".two"_s)));
}

TEST(DeleteItemEx, PermissionProblemsAsAnOrdinaryUser)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        // A folder that cannot be entered.
        QDir().mkpath(t.at(u"locked"_s));
        // Made inside the check, so the folder belongs to the ordinary user, who may then change
        // its mode.
        chmodTo(t.at(u"locked"_s), 0);
        // A file whose entry cannot even be looked at: an error, not a vanished item.
        QDir().mkpath(t.at(u"sealed"_s));
        write(t.at(u"sealed/f.jpg"_s));
        // Without search permission on the folder, looking up the file fails with EACCES rather
        // than ENOENT, and only the latter means that it is gone.
        chmodTo(t.at(u"sealed"_s), 0);
        MessageBoxAnswers answers({1, 1});
        QString parent = t.folder();
        if (tool().DeleteItemEx(u"locked"_s, parent, false) != Cancelzx)
            return 10;
        if (answers.last().prompt != u"Can't delete 'locked'.\r\n\r\nPermission denied (70)"_s)
            return 11;
        QString sealed = t.at(u"sealed/"_s);
        if (tool().DeleteItemEx(u"f.jpg"_s, sealed, true) != Cancelzx)
            return 12;
        if (answers.last().prompt != u"Can't delete 'f.jpg'.\r\n\r\nPermission denied (70)"_s)
            return 13;
        // Opened again before the last check, because exists() would otherwise report f.jpg as
        // missing.
        chmodTo(t.at(u"sealed"_s), 0755);
        chmodTo(t.at(u"locked"_s), 0755);
        return exists(t.at(u"sealed/f.jpg"_s)) && exists(t.at(u"locked"_s)) ? 0 : 14;
    });
    EXPECT_EQ(rc, 0);
}

TEST(DeleteItemEx, FailedDeletePutsThePermissionBitsBack)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        QDir().mkpath(t.at(u"ro"_s));
        write(t.at(u"ro/keep.txt"_s));
        chmodTo(t.at(u"ro/keep.txt"_s), 0444);
        chmodTo(t.at(u"ro"_s), 0555);   // the entry cannot be removed
        // Yes to the question about the read-only file, then OK to the error box that follows.
        MessageBoxAnswers answers({6, 1});
        QString parent = t.at(u"ro"_s);
        if (tool().DeleteItemEx(u"keep.txt"_s, parent, true) != Cancelzx)
            return 10;
        if (answers.count() != 2 || !answers.last().prompt.startsWith(u"Can't delete 'keep.txt'."_s))
            return 11;
        // The delete may loosen the file's mode before it tries; once it has failed, the 0444 set
        // above has to be in force again.
        if (modeOf(t.at(u"ro/keep.txt"_s)) != 0444)
            return 12;
        chmodTo(t.at(u"ro"_s), 0755);
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

// Renaming

TEST(Rename, ChangeOfCaseAloneIsCarriedOut)
{
    Tree t;
    t.file(u"a.txt"_s, "a");
    MessageBoxAnswers answers;
    EXPECT_TRUE(tool().Rename(t.folder(), u"a.txt"_s, u"A.TXT"_s, true));
    // Where case matters these are two different names. The listing holds just the new one, so the
    // file was neither left alone nor copied.
    EXPECT_EQ(QDir(t.folder()).entryList(QDir::Files), QStringList{u"A.TXT"_s});
    EXPECT_EQ(answers.count(), 0);
}

TEST(Rename, ChangedExtensionIsAskedFirst)
{
    Tree t;
    t.file(u"a.txt"_s);
    {
        MessageBoxAnswers answers({7});
        EXPECT_FALSE(tool().Rename(t.folder(), u"a.txt"_s, u"b.doc"_s, true));
        EXPECT_EQ(answers.last().prompt, u"If you change a filename extension, the file may become unusable.\r\n\r\n"
                                         "Are you sure you want to change it?"_s);
        EXPECT_EQ(answers.last().title, u"Rename"_s);
        // Yes and No buttons (4) with the warning icon (48).
        EXPECT_EQ(answers.last().style, 4 + 48);
        EXPECT_TRUE(exists(t.at(u"a.txt"_s)));
    }
    {
        MessageBoxAnswers answers({6});
        EXPECT_TRUE(tool().Rename(t.folder(), u"a.txt"_s, u"b.doc"_s, true));
        EXPECT_TRUE(exists(t.at(u"b.doc"_s)));
    }
    MessageBoxAnswers none;
    // "doc" and "DOC" count as the same extension, so this rename goes through without the
    // question.
    EXPECT_TRUE(tool().Rename(t.folder(), u"b.doc"_s, u"c.DOC"_s, true));
    EXPECT_TRUE(exists(t.at(u"c.DOC"_s)));
}

TEST(Rename, FolderBecomesTheCurrentFolderUnderItsNewName)
{
    Tree t;
    t.mkdir(u"old"_s);
    MessageBoxAnswers answers;
    EXPECT_TRUE(tool().Rename(t.folder(), u"old"_s, u"new"_s, false));
    // The current folder belongs to the whole process and stays changed after this test. The
    // expected path is resolved too, since currentPath() may come back without links.
    EXPECT_EQ(QDir::currentPath(), QDir(t.at(u"new"_s)).canonicalPath());
}

TEST(Rename, NeverReplacesAnotherItem)
{
    Tree t;
    // Three different contents, so the reads at the end show that none of the files was replaced
    // by another.
    t.file(u"a.txt"_s, "a");
    t.file(u"b.txt"_s, "b");
    t.file(u"A.txt"_s, "other");
    {
        MessageBoxAnswers answers({1});
        EXPECT_FALSE(tool().Rename(t.folder(), u"a.txt"_s, u"b.txt"_s, true));
        EXPECT_EQ(answers.last().prompt,
                  u"Cannot rename 'a.txt' to 'b.txt', the name already exists.\r\nSpecify a different name."_s);
        EXPECT_EQ(answers.last().title, u"File Rename Error"_s);
    }
    // Without validation the move itself refuses, with the full paths.
    for (const QString &target : {u"b.txt"_s, u"A.txt"_s}) {
        // "A.txt" differs from "a.txt" in case alone but is a file of its own here, so the
        // allowance for changes of case must not let it be overwritten.
        MessageBoxAnswers answers({1});
        // The fifth argument, false, leaves out the validation that produced the shorter message
        // above.
        EXPECT_FALSE(tool().Rename(t.folder(), u"a.txt"_s, target, true, false));
        EXPECT_EQ(answers.last().prompt, u"Cannot rename '"_s + t.at(u"a.txt"_s) + u"' to '"_s + t.at(target)
                                             + u"', the name already exists.\r\nSpecify a different name."_s);
    }
    EXPECT_EQ(read(t.at(u"a.txt"_s)), "a");
    EXPECT_EQ(read(t.at(u"b.txt"_s)), "b");
    EXPECT_EQ(read(t.at(u"A.txt"_s)), "other");
}

TEST(Rename, AFailedRenameNamesTheItemOnce)
{
    Tree t;
    t.mkdir(u"ro"_s);
    t.file(u"ro/a.txt"_s);
    const QString folder = t.at(u"ro/"_s);
    OrdinaryUser::openUpForOthers(t.dir.path());
    // Entries can still be looked up but not changed, so a.txt is found and the failure comes from
    // the move itself.
    chmodTo(folder, 0555);
    const int rc = OrdinaryUser::run([&]() -> int {
        // Cancel gives up at once; the count checked below shows that there was no second try.
        MessageBoxAnswers answers({MsgBox::vbCancel});
        if (tool().Rename(folder, u"a.txt"_s, u"b.txt"_s, true))
            return 10;
        if (answers.count() != 1)
            return 11;
        const QString prompt = answers.last().prompt;
        if (!prompt.contains(u"b.txt"_s))
            return 12;
        // The folder twice in a row would mean that a full path had been put behind the folder
        // again.
        return prompt.contains(folder + folder) ? 13 : 0;
    });
    chmodTo(folder, 0755);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(exists(t.at(u"ro/a.txt"_s)));
}

TEST(Rename, VanishedItemIsReported)
{
    Tree t;
    MessageBoxAnswers answers({1});
    EXPECT_FALSE(tool().Rename(t.folder(), u"gone.txt"_s, u"new.txt"_s, true));
    EXPECT_TRUE(answers.last().prompt.startsWith(u"'gone.txt' is not accessible."_s));
    EXPECT_EQ(answers.last().style, 16);
}

// Device tests

TEST(ShowDeviceErrors, UsableFolderPassesAndLeavesNothingBehind)
{
    Tree t;
    MessageBoxAnswers answers;
    EXPECT_TRUE(tool().ShowDeviceErrors(t.folder(), {}, false, true));
    // Whatever the device test writes in order to try the folder has to be removed again.
    EXPECT_TRUE(QDir(t.folder()).isEmpty());
}

TEST(ShowDeviceErrors, ReadOnlyFolderQuietOrWithRetry)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        QDir().mkpath(t.at(u"ro"_s));
        chmodTo(t.at(u"ro"_s), 0555);
        // Retry, then Cancel. The quiet call must use neither, so both are still queued for the
        // second call.
        MessageBoxAnswers answers({4, 2});
        if (tool().ShowDeviceErrors(t.at(u"ro/"_s), {}, true, true) || answers.count() != 0)
            return 10;
        // Style 21 in the check that follows is 16 + 5, the critical icon with Retry and Cancel.
        if (tool().ShowDeviceErrors(t.at(u"ro/"_s), {}, false, true))
            return 11;
        // Retry tested again: two dialogs.
        if (answers.count() != 2 || answers.last().style != 21 || answers.last().title != u"ZxVisiTools"_s)
            return 12;
        chmodTo(t.at(u"ro"_s), 0755);
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

// Creating folders

TEST(CreateFolderExx, UniquePartFindsTheFirstFreeName)
{
    Tree t;
    t.mkdir(u"Out/Pics"_s);
    MessageBoxAnswers answers;
    // "Pics" is taken, so numbering starts at 2, and the returned path ends in a slash.
    EXPECT_EQ(tool().CreateFolderExx(t.at(u"Out"_s), u"Pics"_s), t.at(u"Out/Pics (2)/"_s));
    EXPECT_TRUE(QDir(t.at(u"Out/Pics (2)"_s)).exists());
    // CreateFolderEx ignores the unique part and reuses the folder itself.
    EXPECT_TRUE(tool().CreateFolderEx(t.at(u"Out"_s), u"Pics"_s));
    // With "Pics" and "Pics (2)" both taken, another search for a free name would have created
    // this one.
    EXPECT_FALSE(QDir(t.at(u"Out/Pics (3)"_s)).exists());
}

TEST(CreateFolderExx, OverWriteAskedNoKeepsEverything)
{
    Tree t;
    t.mkdir(u"Out"_s);
    t.file(u"Out/a.jpg"_s);
    MessageBoxAnswers answers({7});
    // Questions come with the default pointer, and the member ends with it.
    answers.onShow([](const MsgBoxRequest &) { EXPECT_EQ(ScreenPointer::mousePointer(), ScreenPointer::vbDefault); });
    // The fourth argument asks for over-writing, the seventh keeps the call quiet and the eighth
    // is the title of the boxes. A declined question gives an empty path.
    EXPECT_EQ(tool().CreateFolderExx(t.at(u"Out"_s), {}, nullptr, true, true, false, false, u"Save"_s), QString());
    EXPECT_EQ(ScreenPointer::mousePointer(), ScreenPointer::vbDefault);
    EXPECT_EQ(answers.last().prompt,
              u"The folder '"_s + t.at(u"Out/"_s) + u" already exists.\r\n\r\nDo you want to over-write it?"_s);
    EXPECT_EQ(answers.last().title, u"Save"_s);
    EXPECT_EQ(answers.last().defaultIndex, 0);
    EXPECT_TRUE(exists(t.at(u"Out/a.jpg"_s)));
}

TEST(CreateFolderExx, OverWriteEmptiesTheFolderWithoutFollowingLinks)
{
    Tree t;
    t.mkdir(u"Out/sub"_s);
    t.file(u"Out/sub/old.jpg"_s);
    t.mkdir(u"keep"_s);
    t.file(u"keep/photo.jpg"_s, "precious");
    ASSERT_EQ(::symlink(QFile::encodeName(t.at(u"keep"_s)).constData(),
                        QFile::encodeName(t.at(u"Out/link"_s)).constData()), 0);
    // The first round is confirmed with Yes; the second is quiet and empties the folder without
    // the question.
    for (bool quiet : {false, true}) {
        MessageBoxAnswers answers({6});
        answers.answerDefaultsSilently(true);
        EXPECT_EQ(tool().CreateFolderExx(t.at(u"Out"_s), {}, nullptr, true, true, false, quiet), t.at(u"Out/"_s));
        // QDir::System makes a dangling link count as well, so a leftover of that kind would show.
        EXPECT_TRUE(QDir(t.at(u"Out"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        EXPECT_EQ(read(t.at(u"keep/photo.jpg"_s)), "precious");
        // Gives the quiet round something to remove.
        t.file(u"Out/again.jpg"_s);
    }
}

TEST(CreateFolderExx, NeverDeletesTheHomeFolderOrAMountPoint)
{
    const QString home = QDir::homePath() + u'/';
    // Written to the process's own home folder and still expected there after all the attempts
    // below.
    ASSERT_TRUE(write(home + u"mine.txt"_s));
    // The home folder, a mount point below the root, and the root itself.
    for (const QString &folder : {home, u"/proc/"_s, u"/"_s}) {
        {
            MessageBoxAnswers answers;
            EXPECT_EQ(tool().CreateFolderExx(folder, {}, nullptr, true, true, false, true), QString());
            EXPECT_EQ(answers.count(), 0);
        }
        // Even a Yes to the over-write question must not get past the refusal.
        MessageBoxAnswers answers({6});
        EXPECT_EQ(tool().CreateFolderExx(folder, {}, nullptr, true, true, false, false), QString());
    }
    EXPECT_TRUE(exists(home + u"mine.txt"_s));
}

TEST(CreateFolderExx, QuietOverWriteThatCannotEmptyGivesNothing)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        QDir().mkpath(t.at(u"Out/ro"_s));
        write(t.at(u"Out/ro/stuck.jpg"_s));
        // Removing stuck.jpg needs write permission on its folder, not on the file, so emptying
        // Out fails one level down.
        chmodTo(t.at(u"Out/ro"_s), 0555);
        MessageBoxAnswers answers;
        answers.answerDefaultsSilently(true);
        // Quiet over-writing still has to return an empty path when something is left; a caller
        // that got the path would take the folder for empty.
        const QString r = tool().CreateFolderExx(t.at(u"Out"_s), {}, nullptr, true, false, false, true);
        chmodTo(t.at(u"Out/ro"_s), 0755);
        // The shell's delete reports the item it could not remove; the folder is not handed back.
        return r.isEmpty() && exists(t.at(u"Out/ro/stuck.jpg"_s)) ? 0 : 10;
    });
    EXPECT_EQ(rc, 0);
}

TEST(CreateFolderExx, CreationQuestion)
{
    Tree t;
    {
        // A declined creation is not an error: the result is empty and the folder is not made. The
        // sixth argument turns this question on.
        MessageBoxAnswers answers({7});
        EXPECT_EQ(tool().CreateFolderExx(t.at(u"New"_s), {}, nullptr, false, true, true), QString());
        EXPECT_EQ(answers.last().prompt, u"The directory '"_s + t.at(u"New/"_s)
                                             + u"' does not exist.\r\n\r\nDo you want to created it?"_s);
        EXPECT_FALSE(exists(t.at(u"New"_s)));
    }
    MessageBoxAnswers answers({6});
    EXPECT_EQ(tool().CreateFolderExx(t.at(u"New"_s), {}, nullptr, false, true, true), t.at(u"New/"_s));
    EXPECT_TRUE(QDir(t.at(u"New"_s)).exists());
}

TEST(CreateFolderExx, FailuresGoToTheFileErrorDialogOrTheLastResortMessage)
{
    Tree t;
    {
        // Only the last level is created, so a missing parent ends in "Path not found." instead of
        // being built on the way.
        MessageBoxAnswers answers({1});
        EXPECT_EQ(tool().CreateFolderExx(t.at(u"missing/child"_s)), QString());
        EXPECT_EQ(answers.last().prompt, u"'"_s + t.at(u"missing/child/"_s) + u"'\r\n\r\nPath not found."_s);
        EXPECT_EQ(answers.last().title, u"Create Folder"_s);
    }
    // 300 letters exceed the 255 bytes that common Linux file systems allow for one name, so
    // creation fails for a reason other than the path or permissions.
    const QString tooLong = t.at(QString(300, u'n'));
    MessageBoxAnswers answers({1});
    EXPECT_EQ(tool().CreateFolderExx(tooLong), QString());
    EXPECT_EQ(answers.last().prompt, u"The filename or extension is too long. (206).\r\n\r\nCannot create folder.\r\n\r\n"_s
                                         + tooLong + u'/');
    EXPECT_EQ(answers.last().style, 16);
}

TEST(CreateFolderExx, PermissionDeniedWhileCreatingShowsTheWaitHint)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        QDir().mkpath(t.at(u"ro"_s));
        chmodTo(t.at(u"ro"_s), 0555);
        // Cancel at the first box ends the attempt: one box and an empty result.
        MessageBoxAnswers answers({2});
        const QString r = tool().CreateFolderExx(t.at(u"ro/new"_s));
        chmodTo(t.at(u"ro"_s), 0755);
        if (!r.isEmpty() || answers.count() != 1)
            return 10;
        return answers.last().prompt.endsWith(u"Permission Denied.\r\n\r\nPlease wait 3 to 4 seconds before you retry."_s)
                   ? 0
                   : 11;
    });
    EXPECT_EQ(rc, 0);
}

TEST(CreateFolderExx, RetryCreatesAgainWithoutAskingAgain)
{
    Tree t;
    const int rc = asOrdinaryUser(t, [&]() -> int {
        QDir().mkpath(t.at(u"ro"_s));
        chmodTo(t.at(u"ro"_s), 0555);
        // Yes to the creation question, then Retry once the folder has been opened up.
        MessageBoxAnswers answers({6, 4});
        // Runs while the box is showing, so the folder is writable by the time Retry takes effect.
        // The creation question does not contain this text and leaves the folder closed.
        answers.onShow([&](const MsgBoxRequest &r) {
            if (r.prompt.contains(u"Permission Denied."_s))
                chmodTo(t.at(u"ro"_s), 0755);
        });
        const QString r = tool().CreateFolderExx(t.at(u"ro/new"_s), {}, nullptr, false, true, true);
        chmodTo(t.at(u"ro"_s), 0755);
        // One question and one error box; a third would mean that Retry had gone back to the
        // question.
        if (answers.count() != 2)
            return 10;
        return r == t.at(u"ro/new/"_s) && QDir(t.at(u"ro/new"_s)).exists() ? 0 : 11;
    });
    EXPECT_EQ(rc, 0);
}

// Names, folders and drives

TEST(GetUniqueNameVisi, FreeNameQuietFailureAndCaption)
{
    Tree t;
    t.file(u"photo.jpg"_s);
    // Meant for the last call alone: the first finds a free name, and the second is made quiet by
    // its fifth argument.
    MessageBoxAnswers answers({1});
    // The number goes before the extension and without a space, unlike the "Pics (2)" of
    // CreateFolderExx.
    EXPECT_EQ(tool().GetUniqueNameVisi(u"photo.jpg"_s, t.folder(), true), u"photo(2).jpg"_s);
    EXPECT_EQ(tool().GetUniqueNameVisi(u"a.jpg"_s, t.at(u"missing/"_s), true, nullptr, true), QString());
    EXPECT_EQ(answers.count(), 0);
    QString caption;
    // The empty caption is filled with the default title and handed back through the pointer.
    EXPECT_EQ(tool().GetUniqueNameVisi(u"a.jpg"_s, t.at(u"missing/"_s), true, &caption), QString());
    EXPECT_EQ(caption, u"ZxVisiTools"_s);
    EXPECT_EQ(answers.last().prompt, u"'"_s + t.at(u"missing/"_s) + u"'\r\n\r\nPath not found."_s);
}

TEST(GetValidDefaultFolder, CandidatesInOrder)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(docs));
    MessageBoxAnswers answers;
    // Without arguments the documents folder comes first. It has to exist to qualify, hence the
    // mkpath above.
    EXPECT_EQ(tool().GetValidDefaultFolder(), docs + u'/');
    Tree t;
    t.mkdir(u"here"_s);
    ASSERT_TRUE(QDir::setCurrent(t.at(u"here"_s)));
    // A missing folder: the current folder of its volume.
    EXPECT_EQ(tool().GetValidDefaultFolder(t.at(u"missing"_s), false, {}, ExPersonal | ExDeskTop),
              QDir::currentPath() + u'/');
    // With 15 in both arguments the fallbacks are ruled out: an existing folder comes back with
    // its slash, and the missing one in the next call gives an empty string.
    EXPECT_EQ(tool().GetValidDefaultFolder(t.at(u"here"_s), false, {}, 15, 15), t.at(u"here/"_s));
    EXPECT_EQ(tool().GetValidDefaultFolder(t.at(u"missing"_s), false, {}, 15, 15), QString());
    EXPECT_EQ(answers.count(), 0);
}

TEST(GetFirstValidDrive, RootFirstTitleAndTheNotAccessibleMessage)
{
    MessageBoxAnswers answers({2});
    EXPECT_EQ(tool().GetFirstValidDrive(), u"/"_s);
    // A title of blanks counts as none: it is replaced by the default, and the caller sees the new
    // value.
    QString title = u"  "_s;
    // With 15 as the excluded types even "/" does not qualify, which is how the message can be
    // brought up on a working system.
    EXPECT_EQ(tool().GetFirstValidDrive(&title, true, 15), QString());
    EXPECT_EQ(title, u"Drive Error"_s);
    EXPECT_EQ(answers.last().title, u"Drive Error"_s);
    EXPECT_EQ(answers.last().style, 16 + 5);
    EXPECT_TRUE(answers.last().prompt.startsWith(
        u"The following drives where found, but were not accessible.\r\n\r\n/ "_s));
    EXPECT_TRUE(answers.last().prompt.endsWith(u"\r\n\r\nContact your system administrator."_s));
}

TEST(SHOpenFileEx, UnregisteredTypeOffersOpenWith)
{
    Tree t;
    t.file(u"report.xyz"_s);
    // No ends the call before the Open With window opens, which would otherwise wait for input.
    MessageBoxAnswers answers({7});
    tool().SHOpenFileEx(t.at(u"report.xyz"_s), nullptr, u"Open Log"_s);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"Your computer has no application registered\r\nfor opening files with the 'xyz' "
                                     "file extension.\r\n\r\nWould you like to try to find an application\r\nto open "
                                     "these files?"_s);
    EXPECT_EQ(answers.last().title, u"Open Log"_s);
    EXPECT_EQ(answers.last().style, 4 + 48);

    // Any other failure goes to the file-error dialog with the file's folder and name.
    MessageBoxAnswers more({1});
    tool().SHOpenFileEx(t.at(u"gone.jpg"_s), nullptr, u"Open Log"_s);
    EXPECT_EQ(more.last().prompt, u"'"_s + t.at(u"gone.jpg"_s) + u"'\r\n\r\nFile not found."_s);
}

// The sandbox has no desktop data: one document type and one application for it, which copies the
// document it is given to copyTo.
void registerCopier(const QString &copyTo)
{
    // These files go to the user's data folder rather than into a Tree. They outlast the test, and
    // a later call replaces them with its own copyTo.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    ASSERT_TRUE(QDir().mkpath(data + u"/applications"_s));
    ASSERT_TRUE(QDir().mkpath(data + u"/mime/packages"_s));
    ASSERT_TRUE(write(data + u"/mime/packages/pelmora-test.xml"_s,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                      "  <mime-type type=\"application/x-pelmora-test\"><comment>Test</comment>"
                      "<glob pattern=\"*.pelmoratest\"/></mime-type>\n</mime-info>\n"));
    // %f stands for a single file, so the document is one argument and copyTo the next. copyTo is
    // inserted unquoted and so must not contain spaces.
    ASSERT_TRUE(write(data + u"/applications/copier.desktop"_s,
                      (u"[Desktop Entry]\nType=Application\nName=Copier\nExec=/bin/cp %f "_s + copyTo
                       + u"\nMimeType=application/x-pelmora-test;\n"_s).toUtf8()));
}

TEST(OpenWithDialog, StartsTheChosenApplicationWithTheFileAsOneArgument)
{
    Tree t;
    // A name a shell would split and run: it must reach the program as one argument.
    const QString doc = t.at(u"my report; touch pwned $(id).pelmoratest"_s);
    ASSERT_TRUE(write(doc, "contents"));
    const QString copy = t.at(u"copied.txt"_s);
    registerCopier(copy);
    QString listed;
    onChooser([&](OpenWithChooser *chooser) {
        auto *list = chooser->findChild<QListWidget *>(u"lstApps"_s);
        // Returning here leaves the window to onChooser, which rejects it; listed then stays empty
        // and the check below fails.
        if (!list)
            return;
        for (int i = 0; i < list->count(); ++i)
            listed += list->item(i)->text() + u';';
        // No row is selected beforehand, so OK has to start the entry that the window preselects.
        QTest::mouseClick(chooser->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    });
    tool().OpenWithDialog(doc);
    EXPECT_EQ(listed, u"Copier;"_s);
    // The program runs on after OpenWithDialog has returned, so its copy is awaited for up to 5
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read(copy) == "contents"; }, 5000));
    // A shell would have run "touch pwned" in its working folder; this place and the current
    // folder are both checked.
    EXPECT_FALSE(exists(t.at(u"pwned"_s)));
    EXPECT_FALSE(exists(QDir::currentPath() + u"/pwned"_s));
}

TEST(OpenWithDialog, CancelStartsNothing)
{
    Tree t;
    const QString doc = t.at(u"a.pelmoratest"_s);
    ASSERT_TRUE(write(doc));
    const QString copy = t.at(u"copied.txt"_s);
    registerCopier(copy);
    // Tells a cancelled window from one that did not open, since the copy is missing in both
    // cases.
    bool sawChooser = false;
    onChooser([&](OpenWithChooser *chooser) {
        sawChooser = true;
        QTest::mouseClick(chooser->findChild<QPushButton *>(u"cmdCancel"_s), Qt::LeftButton);
    });
    tool().OpenWithDialog(doc);
    EXPECT_TRUE(sawChooser);
    QTest::qWait(200); // a fixed time: the test shows that no program starts within it
    EXPECT_FALSE(exists(copy));
}

// Volumes from a mount table of the test's own, as the drive and default-folder searches see them.
TEST(VolumeSearch, FixedFirstSkipsAVolumeThatCannotBeEnteredAndNamesMountPoints)
{
    Tree t;
    // Links in the temporary path are resolved, so the mount points in the table and the expected
    // results are spelt alike.
    const QString base = QDir(t.dir.path()).canonicalPath();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(base).constData(), &st), 0);
    // The device number of the file system that really holds the tree. The adjacent literals of
    // the table are joined before arg() runs, so %1 and %2 are filled in all three rows.
    const QString dev = u"%1:%2"_s.arg(major(st.st_dev)).arg(minor(st.st_dev));
    // "/" is a network volume here, listed first; then a fixed volume that cannot be entered.
    const QString table = u"1 0 %1 / / rw - nfs server:/ rw\n"_s
                          u"2 1 %1 / %2/fixA rw - ext4 /dev/a rw\n"_s
                          u"3 1 %1 / %2/fixB rw - ext4 /dev/b rw\n"_s.arg(dev, base);
    t.mkdir(u"fixA"_s);
    t.mkdir(u"fixB"_s);
    t.file(u"mountinfo"_s, table.toUtf8());
    OrdinaryUser::openUpForOthers(t.dir.path());
    chmodTo(t.at(u"fixA"_s), 0);
    const int rc = OrdinaryUser::run([&]() -> int {
        VolumeTable::setMountInfoFile(t.at(u"mountinfo"_s));
        MessageBoxAnswers answers({2});
        // "/" comes first in the table but gives way as a network volume, and fixA cannot be
        // entered, which leaves fixB.
        if (tool().GetFirstValidDrive() != base + u"/fixB/"_s)
            return 10;
        // Without fixed volumes the network volume is next.
        if (tool().GetFirstValidDrive(nullptr, false, ExFixed) != u"/"_s)
            return 11;
        // The message lists every volume, the first one included.
        QString title;
        // With both types excluded nothing qualifies, so the result is empty and the message
        // appears.
        if (!tool().GetFirstValidDrive(&title, true, ExFixed | ExRemote).isEmpty())
            return 12;
        // Includes fixA, although it cannot be entered, in the order of the table.
        const QString list = u"/ "_s + base + u"/fixA/ "_s + base + u"/fixB/ "_s;
        if (!answers.last().prompt.contains(u"\r\n\r\n"_s + list + u"\r\n\r\n"_s))
            return 13;
        // A missing folder on a volume the current folder is not on: that volume's mount point.
        QDir::setCurrent(base);
        // The current folder lies on "/" and the missing one on fixB, so the current folder cannot
        // stand in as it does in the default-folder test.
        if (tool().GetValidDefaultFolder(base + u"/fixB/missing"_s, false, {}, ExPersonal | ExDeskTop)
            != base + u"/fixB/"_s)
            return 14;
        return 0;
    });
    // Taken back outside the check, so that it also happens when a step returned early, and later
    // searches do not see this table.
    VolumeTable::setMountInfoFile({});
    chmodTo(t.at(u"fixA"_s), 0755);
    EXPECT_EQ(rc, 0);
}
