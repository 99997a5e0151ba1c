/*
 * Checks that RuntimeFolder::ensure() leaves XDG_RUNTIME_DIR naming a private folder, whatever
 * already sits at the expected name. RuntimeStart gives a test its own temporary folder and
 * environment and diverts Qt's messages into g_warnings. Each RuntimeCase says what is placed at
 * the name before ensure() runs and whether that name may still be used. A folder that is already
 * set must come back unchanged.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/RuntimeFolder.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Global because a Qt message handler is a plain function and cannot carry state; RuntimeStart
// clears it for each start.
QStringList g_warnings;

// The message type is ignored, so even a debug message would fail the check for an empty list.
void keepWarning(QtMsgType, const QMessageLogContext &, const QString &text) { g_warnings << text; }

// Runs one start in a temporary folder of its own with $XDG_RUNTIME_DIR as given (null: unset), and
// puts both variables and the message handler back afterwards.
class RuntimeStart
{
public:
    // m_tmp is initialised before the body runs, so its folder is made under the old TMPDIR, which
    // is then pointed at it.
    RuntimeStart(const char *runtime)
        : m_oldTmp(qgetenv("TMPDIR")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", runtime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        g_warnings.clear();
        m_oldHandler = qInstallMessageHandler(keepWarning);
    }
    ~RuntimeStart()
    {
        qInstallMessageHandler(m_oldHandler);
        qputenv("TMPDIR", m_oldTmp);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    QString tmp() const { return m_tmp.path(); }
    // For effective user 1000 this is <tmp>/pelmora-runtime-1000.
    QString ownName() const { return m_tmp.path() + u"/pelmora-runtime-"_s + QString::number(::geteuid()); }

private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp, m_oldRuntime;
    QtMessageHandler m_oldHandler = nullptr;
};

// Uses lstat so that a link reports itself and not its target; a failed call gives 0, which
// S_ISDIR rejects.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

enum class AtTheName { Nothing, OwnOpenFolder, LinkToAFolder, PlainFile, AnotherUsersFolder };

struct RuntimeCase
{
    const char *label;
    const char *runtime;   // null: unset
    AtTheName before;
    // True if ensure() must return exactly ownName(), false if it must return another folder that
    // shares the prefix.
    bool usesTheOwnName;
};
class RuntimeFolderStart : public ::testing::TestWithParam<RuntimeCase> {};

TEST_P(RuntimeFolderStart, GivesQtAPrivateFolderWithoutAWarning)
{
    const RuntimeCase &c = GetParam();
    if (c.before == AtTheName::AnotherUsersFolder && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    RuntimeStart start(c.runtime);
    const QString name = start.ownName();
    const QString elsewhere = start.tmp() + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    // mkdir is subject to the umask, so the mode is set explicitly for the later comparison with
    // 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    switch (c.before) {
    case AtTheName::Nothing: break;
    // The folder belongs to the user but others can enter it, so ensure() has to narrow 0755 to
    // 0700.
    case AtTheName::OwnOpenFolder:
        ASSERT_TRUE(QDir().mkdir(name));
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0755), 0);
        break;
    case AtTheName::LinkToAFolder: ASSERT_TRUE(QFile::link(elsewhere, name)); break;
    case AtTheName::PlainFile: {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        break;
    }
    case AtTheName::AnotherUsersFolder:
        ASSERT_TRUE(QDir().mkdir(name));
        // Moves ownership away from the running user, who is root here because the case is skipped
        // otherwise.
        ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
        break;
    }

    const QString dir = RuntimeFolder::ensure();

    ASSERT_FALSE(dir.isEmpty());
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), dir);
    EXPECT_EQ(dir == name, c.usesTheOwnName) << dir.toStdString();
    EXPECT_TRUE(dir.startsWith(start.tmp() + u"/pelmora-runtime-"_s)) << dir.toStdString();
    EXPECT_TRUE(S_ISDIR(modeOf(dir)));   // a real folder, not a link
    // The mask 07777 includes the setuid, setgid and sticky bits, so none of those may be set
    // either.
    EXPECT_EQ(modeOf(dir) & 07777, 0700u);
    EXPECT_EQ(QFileInfo(dir).ownerId(), ::geteuid());
    EXPECT_EQ(modeOf(elsewhere) & 07777, 0755u);   // a link's target is not touched
    if (c.before == AtTheName::LinkToAFolder) {
        EXPECT_TRUE(QFileInfo(name).isSymLink());
    }

    // Qt checks the folder's owner and mode in this lookup and logs what it dislikes, so it must
    // come before g_warnings is examined.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), dir);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeFolderStart, ::testing::Values(
    RuntimeCase{"UnsetMakesTheOwnFolder", nullptr, AtTheName::Nothing, true},
    RuntimeCase{"EmptyCountsAsUnset", "", AtTheName::Nothing, true},
    RuntimeCase{"AnOpenOwnFolderIsClosedToOthers", nullptr, AtTheName::OwnOpenFolder, true},
    RuntimeCase{"ALinkAtTheNameIsNotFollowed", nullptr, AtTheName::LinkToAFolder, false},
    RuntimeCase{"AFileAtTheNameGivesAFreshFolder", nullptr, AtTheName::PlainFile, false},
    RuntimeCase{"AnotherUsersFolderIsNotUsed", nullptr, AtTheName::AnotherUsersFolder, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(RuntimeFolder, LeavesASetFolderAlone)
{
    RuntimeStart start("/somewhere/else");
    EXPECT_EQ(RuntimeFolder::ensure(), u"/somewhere/else"_s);
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), "/somewhere/else");
    EXPECT_FALSE(QFileInfo::exists(start.ownName()));
}

} // namespace
