/*
 * Checks the members of clsFileTool that treat paths as text: splitting, resolving, adding or
 * removing the final slash, and validating names. Most cases are tables run through parameterised
 * tests, and their paths need not exist. Tests that resolve relative paths first enter a known
 * folder through InFolder, because the result depends on the current folder. Some members also
 * change the caller's text, so both the return value and the argument are compared.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "tools/tests/FileToolTestSupport.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using FT = clsFileTool;


struct SplitCase
{
    const char *label;
    QString in;
    // Values stand in the order folder with slash, file name, extension, name without extension,
    // full path.
    TPath_Spec expected;
};
class ParsePath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ParsePath, SplitsIntoFolderNameAndExtension)
{
    EXPECT_EQ(FT::parsePath(GetParam().in), GetParam().expected);
}

// The last dot divides the name. For "photo." the extension is empty but the dot stays in file
// name and full path, so joining the two halves would not show whether there was a dot. A lone dot
// gives an empty result, while two dots count as a folder and get no slash.
INSTANTIATE_TEST_SUITE_P(Cases, ParsePath, ::testing::Values(
    SplitCase{"PlainFile", u"/pics/photo.jpg"_s, {u"/pics/"_s, u"photo.jpg"_s, u"jpg"_s, u"photo"_s, u"/pics/photo.jpg"_s}},
    SplitCase{"OnlyTheLastDotSplits", u"/pics/archive.tar.gz"_s, {u"/pics/"_s, u"archive.tar.gz"_s, u"gz"_s, u"archive.tar"_s, u"/pics/archive.tar.gz"_s}},
    SplitCase{"FinalDotStaysInTheName", u"photo."_s, {{}, u"photo."_s, {}, u"photo"_s, u"photo."_s}},
    SplitCase{"HiddenFileIsAllExtension", u".profile"_s, {{}, u".profile"_s, u"profile"_s, {}, u".profile"_s}},
    SplitCase{"LoneDotIsEmpty", u"."_s, {}},
    SplitCase{"EmptyIsEmpty", {}, {}},
    SplitCase{"TwoDotsAreAFolder", u".."_s, {u".."_s, {}, {}, {}, u".."_s}},
    SplitCase{"RootHasNoName", u"/"_s, {u"/"_s, {}, {}, {}, u"/"_s}},
    SplitCase{"FolderWithSlashHasNoName", u"/a/b/"_s, {u"/a/b/"_s, {}, {}, {}, u"/a/b/"_s}},
    SplitCase{"ColonIsAnOrdinaryCharacter", u"a:b.txt"_s, {{}, u"a:b.txt"_s, u"txt"_s, u"a:b"_s, u"a:b.txt"_s}},
    SplitCase{"NameWithoutDot", u"/x/README"_s, {u"/x/"_s, u"README"_s, {}, u"README"_s, u"/x/README"_s}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ParsePathAlt, TakesOnlyTheNameAndPreparesTheCallersFolder)
{
    QString dir = u"/out"_s;
    // The folder part "sub/" of the second argument is dropped; x.jpg is placed in the caller's
    // folder, which gets its slash written back.
    const TPath_Spec r = FT::parsePathAlt(dir, u"sub/x.jpg"_s);
    EXPECT_EQ(r, (TPath_Spec{u"/out/"_s, u"x.jpg"_s, u"jpg"_s, u"x"_s, u"/out/x.jpg"_s}));
    EXPECT_EQ(dir, u"/out/"_s);
}

struct ResolveCase
{
    const char *label;
    QString cur;
    QString file;
    QString dir;
    QString fullPath;
};
class GetFullPath : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(GetFullPath, ResolvesAgainstTheFolderByText)
{
    const ResolveCase &c = GetParam();
    const TPath_Spec r = FT::GetFullPath(c.cur, c.file);
    EXPECT_EQ(r.Dir, c.dir);
    EXPECT_EQ(r.FullPath, c.fullPath);
}

// Steps are worked out from left to right: from /a, b is entered, "." is skipped, c is entered and
// ".." leaves it, which gives /a/b/d.txt. A rooted name ignores the current folder, and going
// above the root leaves the result empty.
INSTANTIATE_TEST_SUITE_P(Cases, GetFullPath, ::testing::Values(
    ResolveCase{"UpOneThenFile", u"/a/b/"_s, u"../c.txt"_s, u"/a/"_s, u"/a/c.txt"_s},
    ResolveCase{"UpOneOnly", u"/a/b/"_s, u".."_s, u"/a/"_s, u"/a/"_s},
    ResolveCase{"MixedSteps", u"/a"_s, u"b/./c/../d.txt"_s, u"/a/b/"_s, u"/a/b/d.txt"_s},
    ResolveCase{"RootedName", u"/a/"_s, u"/x.txt"_s, u"/"_s, u"/x.txt"_s},
    ResolveCase{"AboveTheRootFails", u"/"_s, u".."_s, {}, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(GetFullPath, FinalDotStaysInTheName)
{
    // Resolving must not lose the final dot, since photo and photo. are different names on Linux.
    const TPath_Spec r = FT::GetFullPath(u"/a/"_s, u"photo."_s);
    EXPECT_EQ(r, (TPath_Spec{u"/a/"_s, u"photo."_s, {}, u"photo"_s, u"/a/photo."_s}));
}

TEST(ParentFolder, GivesTheParentAndTheLastComponent)
{
    QString name;
    EXPECT_EQ(FT::ParentFolder(u"/a/b/"_s, &name), u"/a/"_s);
    EXPECT_EQ(name, u"b"_s);
    EXPECT_EQ(FT::ParentFolder(u"/a"_s, &name), u"/"_s);
    EXPECT_EQ(name, u"a"_s);
    // With the last argument true the file name is set aside first: /a/b.txt becomes /a/, whose
    // parent is "/" and whose last component is a.
    EXPECT_EQ(FT::ParentFolder(u"/a/b.txt"_s, &name, true), u"/"_s);
    EXPECT_EQ(name, u"a"_s);
    // The root has no parent, so this raises.
    EXPECT_EQ(errorOf([] { FT::ParentFolder(u"/"_s); }), enuvbeBadFileNameOrNumber);
}

TEST(ParentFolder, ResolvesARelativePathAgainstTheCurrentFolder)
{
    const QString base = QDir::tempPath() + u"/pf"_s;
    QDir().mkpath(base + u"/inner"_s);
    // The current folder is read back with its links resolved, hence canonicalPath in the expected
    // value.
    InFolder in(base);
    QString name;
    EXPECT_EQ(FT::ParentFolder(u"inner/"_s, &name), FT::PreparePath(QDir(base).canonicalPath()));
    EXPECT_EQ(name, u"inner"_s);
}

TEST(GetFullPathApi, ResolvesByTextAndKeepsAFoldersSlash)
{
    const QString base = QDir(QDir::tempPath()).canonicalPath();
    InFolder in(base);
    EXPECT_EQ(FT::GetFullPathApi(u"x/../y/"_s), base + u"/y/"_s);
    EXPECT_EQ(FT::GetFullPathApi(u"./f.txt"_s), base + u"/f.txt"_s);
    EXPECT_EQ(FT::GetFullPathApi(u"/a//b/./c"_s), u"/a/b/c"_s);
    // Going above the root stays at the root here, whereas GetFullPath returns an empty result.
    EXPECT_EQ(FT::GetFullPathApi(u"/.."_s), u"/"_s);
}

TEST(GetFullPathApi, TooLongAndEmptyFailQuietlyOrRaise)
{
    // The slash makes this one character longer than SystemPathLimit; the text called fits below
    // is one character shorter than the limit.
    const QString longPath = u"/"_s + QString(FT::SystemPathLimit, u'a');
    EXPECT_EQ(FT::GetFullPathApi(longPath), QString());
    EXPECT_EQ(errorOf([&] { FT::GetFullPathApi(longPath, true); }), modErrors::ObjError(enuobePathIsTooLong));
    const QString fits = u"/"_s + QString(FT::SystemPathLimit - 2, u'a');
    EXPECT_EQ(FT::GetFullPathApi(fits, true), fits);
    EXPECT_EQ(errorOf([] { FT::GetFullPathApi({}, true); }), enuvbeBadFileNameOrNumber);
}

TEST(PathText, PrepareAndUnPrepareFollowTheRootRules)
{
    EXPECT_EQ(FT::PreparePath({}), QString());
    EXPECT_EQ(FT::PreparePath(u"/a/"_s), u"/a/"_s);
    EXPECT_EQ(FT::PreparePath(u"/a"_s), u"/a/"_s);
    // Without its slash the root would be an empty text, which is what comes back unless the
    // second argument keeps the root. IsRootDirectory accepts that empty form too.
    EXPECT_EQ(FT::UnPreparePath(u"/"_s), QString());
    EXPECT_EQ(FT::UnPreparePath(u"/"_s, true), u"/"_s);
    EXPECT_EQ(FT::UnPreparePath(u"/a/"_s), u"/a"_s);
    EXPECT_EQ(FT::UnPreparePath(u"ab"_s), u"ab"_s); // short texts are no roots here
    EXPECT_TRUE(FT::IsRootDirectory(u"/"_s));
    EXPECT_TRUE(FT::IsRootDirectory({}));
    EXPECT_FALSE(FT::IsRootDirectory(u"ab"_s));
}

TEST(PathText, WriteBackMembersChangeTheCallersText)
{
    QString typed = u"  /home/x  "_s;
    // An absolute entry is trimmed and treated as a folder, so it gets a slash; the relative one
    // below is only trimmed.
    EXPECT_EQ(FT::PrepareUserEnteredPath(typed), u"/home/x/"_s);
    EXPECT_EQ(typed, u"/home/x/"_s);
    QString rel = u" photo.jpg "_s;
    EXPECT_EQ(FT::PrepareUserEnteredPath(rel), u"photo.jpg"_s);

    QString doubled = u"/a///b//c"_s;
    EXPECT_EQ(FT::FixDoubleSlashes(doubled), u"/a/b/c"_s);
    EXPECT_EQ(doubled, u"/a/b/c"_s);
    // A doubled slash at the very start is kept, as in the name of a network share; later ones are
    // reduced to one.
    EXPECT_EQ(FT::FixDoubleSlashes(u"//server//share"_s), u"//server/share"_s);
}

TEST(PathText, ExtensionsLengthAndNulls)
{
    // The last dot is sought in the whole text, slashes included, so a dot in a folder name counts
    // when the file has none.
    EXPECT_EQ(FT::GetFileExt(u"/my.dir/file"_s), u"dir/file"_s);
    EXPECT_EQ(FT::GetFileExtEx(u"a.jpg"_s, true), u".jpg"_s);
    EXPECT_EQ(FT::GetFileExt(u"README"_s), QString());
    // A length of 260 is still allowed; 261 is the first that is too long.
    EXPECT_FALSE(FT::PathIsTooLong(QString(260, u'a')));
    EXPECT_TRUE(FT::PathIsTooLong(QString(261, u'a')));
    // The text is cut at the first null character, so "cd" is lost.
    EXPECT_EQ(FT::StripNulls(u"ab"_s + QChar(0) + u"cd"_s), u"ab"_s);
    EXPECT_EQ(FT::StripNulls(u"abc"_s), u"abc"_s);
}

// fileNameOnly applies the stricter rules for a single name; asFullPath also demands an absolute
// path.
struct ValidCase
{
    const char *label;
    QString name;
    bool fileNameOnly;
    bool asFullPath;
    bool valid;
};
class PathNameIsValid : public ::testing::TestWithParam<ValidCase> {};

TEST_P(PathNameIsValid, AcceptsOrRefuses)
{
    const ValidCase &c = GetParam();
    EXPECT_EQ(FT::PathNameIsValid(c.name, c.fileNameOnly, c.asFullPath), c.valid);
}

// A colon is refused in a single name but passes in a path. A doubled slash passes only at the
// start, in line with FixDoubleSlashes, and a backslash is refused in a path.
INSTANTIATE_TEST_SUITE_P(Cases, PathNameIsValid, ::testing::Values(
    ValidCase{"PlainName", u"photo.jpg"_s, true, false, true},
    ValidCase{"SpacesOnly", u"   "_s, true, false, false},
    ValidCase{"SlashInName", u"x/y"_s, true, false, false},
    ValidCase{"ColonInName", u"a:b"_s, true, false, false},
    ValidCase{"QuestionMarkInName", u"x?.jpg"_s, true, false, false},
    ValidCase{"NulInName", u"a"_s + QChar(0) + u"b"_s, true, false, false},
    ValidCase{"PathWithColon", u"/a:b/c"_s, false, false, true},
    ValidCase{"PathWithBackslash", u"/a\\b"_s, false, false, false},
    ValidCase{"PathWithDoubledSlash", u"/a//b"_s, false, false, false},
    ValidCase{"LeadingDoubledSlashPasses", u"//a/b"_s, false, false, true},
    ValidCase{"RelativeIsNoFullPath", u"a/b"_s, false, true, false},
    ValidCase{"AbsoluteIsAFullPath", u"/a/b"_s, false, true, true}),
    [](const auto &info) { return std::string(info.param.label); });
