/*
 * Checks ResolvedItem::resolve on a real folder tree, running each case once per way of resolving.
 * Every run builds a fresh scratch folder with real/sub and a symbolic link to real, then compares
 * the returned errno and isValid(). On success it also checks that the item can be examined and
 * has the right name.
 */
#include <gtest/gtest.h>
#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/ResolvedItem.h"

using namespace Qt::StringLiterals;

namespace {

struct ResolveCase
{
    const char *label;
    const char *rel;        // below the scratch folder; empty: the path itself is absolute
    const char *absolute;
    bool followLinks;
    int error;
};
void PrintTo(const ResolveCase &c, std::ostream *os) { *os << c.label; }

// Both ways of resolving (openat2, and folder by folder without it) give the same answers.
class ResolvedItemResolve : public ::testing::TestWithParam<std::tuple<ResolveCase, bool>> {};

TEST_P(ResolvedItemResolve, GivesTheItemOrTheError)
{
    const auto &[c, stepwise] = GetParam();
    QTemporaryDir dir(QDir::tempPath() + u"/resolved-XXXXXX"_s);
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_TRUE(QDir().mkpath(dir.path() + u"/real/sub"_s));
    ASSERT_EQ(::symlink((root + "/real").constData(), (root + "/link").constData()), 0);
    // A non-empty absolute is used unchanged and rel is ignored.
    const QByteArray path = *c.absolute ? QByteArray(c.absolute) : root + '/' + c.rel;
    ResolvedItem::setStepwiseForTests(stepwise);
    ResolvedItem item;
    const int err = item.resolve(path, c.followLinks);
    // The switch is static and outlives this test, so it is reset before the checks.
    ResolvedItem::setStepwiseForTests(false);
    EXPECT_EQ(err, c.error);
    EXPECT_EQ(item.isValid(), c.error == 0);
    if (c.error == 0) {
        struct stat st;
        EXPECT_EQ(item.lstat(st), 0);
        // The name is the last component: "sub" for "real/sub".
        EXPECT_EQ(item.name(), path.mid(path.lastIndexOf('/') + 1));
    }
}

// Without followLinks a link is accepted as the item itself but not as a folder on the way: "link"
// resolves, "link/sub" gives ENOTDIR.
INSTANTIATE_TEST_SUITE_P(Cases, ResolvedItemResolve, ::testing::Combine(::testing::Values(
    ResolveCase{"PlainFolder", "real/sub", "", false, 0},
    ResolveCase{"TheItemMayBeALink", "link", "", false, 0},
    ResolveCase{"AFolderThatIsALinkFails", "link/sub", "", false, ENOTDIR},
    ResolveCase{"AFolderThatIsALinkIsFollowedOnRequest", "link/sub", "", true, 0},
    ResolveCase{"MissingFolder", "gone/sub", "", false, ENOENT},
    ResolveCase{"DotDotComponent", "real/../real/sub", "", false, EINVAL},
    ResolveCase{"Root", "", "/", false, EINVAL},
    ResolveCase{"RelativeName", "", "real/sub", false, EINVAL}),
    ::testing::Bool()),
    [](const auto &info) {
        // The suffix keeps the two runs of a case apart, as googletest requires unique names.
        return std::string(std::get<0>(info.param).label) + (std::get<1>(info.param) ? "_Stepwise" : "");
    });

} // namespace
