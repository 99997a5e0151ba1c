// filectls/tests/tst_FolderListing.cpp
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDateTime>
#include <QLocale>

#include "FileTree.h"
#include "filectls/FileCtlsSupport.h"
#include "filectls/FolderListing.h"
#include "platform/ZxError.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

QStringList texts(const std::vector<FolderEntry> &entries)
{
    QStringList out;
    for (const FolderEntry &e : entries)
        out << e.text;
    return out;
}

// Looks up the bare name, without the space that folder texts start with. The pointer points into
// the caller's vector and is good while that vector is unchanged; null means not listed.
const FolderEntry *find(const std::vector<FolderEntry> &entries, const QString &name)
{
    for (const FolderEntry &e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The three names left out are the one with a bar, the one with a line break and the one that is
// not valid UTF-8. The dot names are missing as well but not counted. "alpha" before "Beta" shows
// that case does not matter in the order, as a plain character comparison would put the capital
// first.
TEST(FolderListing, ListsFoldersFirstAndLeavesOutDotNamesAndUnsafeNames)
{
    FileTree t;
    t.folder(u"zeta"_s);
    t.folder(u".git"_s);
    t.file(u"alpha.jpg"_s);
    t.file(u".profile"_s);
    t.file(u"Beta.TXT"_s);
    t.file(u"pipe|name.jpg"_s);
    t.file(u"line\nbreak.jpg"_s);
    t.rawFile(QByteArray("bad\xff\xfe.jpg"));
    int leftOut = -1;
    const auto entries = FolderListing::read(t.root(), u"*.*"_s, 6, &leftOut);
    EXPECT_EQ(texts(entries), QStringList({u" zeta"_s, u"alpha.jpg"_s, u"Beta.TXT"_s}));
    EXPECT_EQ(leftOut, 3);
    // The counter is optional, and leaving it out must not change what is listed.
    EXPECT_EQ(texts(FolderListing::read(t.root(), u"*.*"_s, 6)), texts(entries));
}

// Only names that would be listed but for their characters are counted: a folder always, a file
// when the filter takes it, a dot name never.
TEST(FolderListing, CountsTheNamesItLeavesOutForTheirCharacters)
{
    FileTree t;
    t.file(u"a.jpg"_s);
    t.file(u"line\nbreak.jpg"_s);
    t.file(u"line\nbreak.txt"_s);
    t.file(u".dot\nname.jpg"_s);
    t.folder(u"folder|name"_s);
    t.rawFile(QByteArray("bad\xff.JPG"));
    int leftOut = -1;
    EXPECT_EQ(texts(FolderListing::read(t.root(), u".JPG"_s, 6, &leftOut)), QStringList({u"a.jpg"_s}));
    // The three are the jpg with a line break, the folder with a bar and the JPG with the bad
    // byte.
    EXPECT_EQ(leftOut, 3);
    EXPECT_EQ(texts(FolderListing::read(t.root(), u".TXT"_s, 6, &leftOut)), QStringList());
    // The count is set afresh by each call, not added to: now it is the txt with a line break and
    // the same folder, which counts under any filter.
    EXPECT_EQ(leftOut, 2);
}

// Sizes are whole kilobytes rounded down, with a comma between thousands: 2,000,000 / 1024 is
// 1953.1 and shows 1,953KB, while 1,023 bytes show 0KB. Folders have a single space in the size
// column.
TEST(FolderListing, FolderAndFileItemsCarryTheirColumnTexts)
{
    FileTree t;
    t.folder(u"pics"_s);
    t.file(u"x.jpeg"_s, 2000000);
    t.file(u"notes"_s, 1023);
    const auto entries = FolderListing::read(t.root(), u"*.*"_s, 6);
    const FolderEntry *folder = find(entries, u"pics"_s), *pic = find(entries, u"x.jpeg"_s),
                      *plain = find(entries, u"notes"_s);
    // Stops here if an entry is missing, because the checks below follow the pointers.
    ASSERT_TRUE(folder && pic && plain);
    EXPECT_EQ(folder->sizeText, u" "_s);
    EXPECT_EQ(folder->typeText, u"Folder"_s);
    EXPECT_EQ(folder->icon, 1);
    EXPECT_EQ(pic->sizeText, u"1,953KB"_s);
    EXPECT_EQ(pic->typeText, u"Image File"_s);
    EXPECT_EQ(pic->icon, 3);
    EXPECT_EQ(plain->sizeText, u"0KB"_s);
    EXPECT_EQ(plain->typeText, u"File"_s);
    EXPECT_EQ(plain->icon, 2);
    EXPECT_EQ(plain->attrText, u" "_s);
    // The C locale fixes the AM/PM marks, so the text does not depend on the language settings of
    // the machine.
    EXPECT_EQ(pic->modifiedText,
              QLocale::c().toString(QDateTime::fromSecsSinceEpoch(pic->modified), u"MM/dd/yy hh:mm AP"_s));
    EXPECT_TRUE(pic->modifiedText.endsWith(u"AM"_s) || pic->modifiedText.endsWith(u"PM"_s));
}

struct FilterCase
{
    const char *label;
    QString filter;
    QStringList listed;
};

class FolderListingFilter : public ::testing::TestWithParam<FilterCase> {};

// The extension is padded to four characters with the dot, put in upper case and looked for as a
// piece of the filter string, without regard to where one extension ends and the next begins.
TEST_P(FolderListingFilter, ListsFoldersAndTheFilesWhosePaddedExtensionIsInTheFilter)
{
    const FilterCase &c = GetParam();
    FileTree t;
    t.folder(u"sub"_s);
    for (const QString &n : {u"a.jpg"_s, u"b.JPEG"_s, u"c.jpe"_s, u"d.txt"_s, u"e.jp"_s, u"noext"_s})
        t.file(n);
    EXPECT_EQ(texts(FolderListing::read(t.root(), c.filter, 6)), c.listed);
}

// c.jpe is listed under .JPG.JPEG because .JPE is the start of .JPEG. e.jp is not, because it is
// looked for as ".JP " with a space, and that matches just when the filter has the same padding. A
// name without a dot is looked for as a dot and three spaces. The folder is listed in each case.
INSTANTIATE_TEST_SUITE_P(Cases, FolderListingFilter, ::testing::Values(
    FilterCase{"AllFiles", u"*.*"_s, {u" sub"_s, u"a.jpg"_s, u"b.JPEG"_s, u"c.jpe"_s, u"d.txt"_s, u"e.jp"_s, u"noext"_s}},
    FilterCase{"JpegRunTakesJpeAsItsStart", u".JPG.JPEG"_s, {u" sub"_s, u"a.jpg"_s, u"b.JPEG"_s, u"c.jpe"_s}},
    FilterCase{"ShortExtensionNeedsItsPadding", u".JP .TXT"_s, {u" sub"_s, u"d.txt"_s, u"e.jp"_s}},
    FilterCase{"NoDotNeedsDotAndThreeSpaces", u".   "_s, {u" sub"_s, u"noext"_s}},
    FilterCase{"OtherFilterListsOnlyFolders", u".PNG"_s, {u" sub"_s}}),
    [](const auto &info) { return std::string(info.param.label); });

struct ExtCase
{
    const char *label;
    QString name;
    QString padded;
    int icon;
};

class FolderListingExt : public ::testing::TestWithParam<ExtCase> {};

// iconFor takes the padded form, not the file name, so the two functions are used one after the
// other.
TEST_P(FolderListingExt, PadsToFourCharactersAndPicksTheIcon)
{
    const ExtCase &c = GetParam();
    EXPECT_EQ(FolderListing::paddedExt(c.name), c.padded);
    EXPECT_EQ(FolderListing::iconFor(c.padded), c.icon);
}

// Padding lengthens short extensions but does not cut long ones: .TIFF keeps its five characters.
// The extension starts at the last dot, so a.tar.png counts as .PNG, and extensions that are not
// those of known pictures get icon 2.
INSTANTIATE_TEST_SUITE_P(Cases, FolderListingExt, ::testing::Values(
    ExtCase{"FourStaysAsItIs", u"a.gif"_s, u".GIF"_s, 5},
    ExtCase{"TwoLettersGetOneSpace", u"a.jp"_s, u".JP "_s, 2},
    ExtCase{"OneLetterGetsTwo", u"a.x"_s, u".X  "_s, 2},
    ExtCase{"NoDotIsDotAndSpaces", u"README"_s, u".   "_s, 2},
    ExtCase{"LongPictureExtension", u"a.tiff"_s, u".TIFF"_s, 12},
    ExtCase{"LastDotCounts", u"a.tar.png"_s, u".PNG"_s, 9}),
    [](const auto &info) { return std::string(info.param.label); });

// The last argument of sort is true for descending. Descending turns the whole order round, so the
// folder moves from the front to the end instead of staying on top.
TEST(FolderListing, SortsByEachColumnWithFoldersBeforeFilesWhenAscending)
{
    FileTree t;
    t.folder(u"zeta"_s);
    t.file(u"big.jpg"_s, 20 * 1024);
    t.file(u"small.jpg"_s, 9 * 1024);
    t.file(u"mid.txt"_s, 10 * 1024);
    auto entries = FolderListing::read(t.root(), u"*.*"_s, 6);
    FolderListing::sort(entries, FolderListing::BySize, false);
    // Sizes compare as numbers: 9KB before 10KB.
    EXPECT_EQ(texts(entries), QStringList({u" zeta"_s, u"small.jpg"_s, u"mid.txt"_s, u"big.jpg"_s}));
    FolderListing::sort(entries, FolderListing::ByName, true);
    EXPECT_EQ(texts(entries), QStringList({u"small.jpg"_s, u"mid.txt"_s, u"big.jpg"_s, u" zeta"_s}));
}

// A link takes the kind of its target and keeps its own name, so alias stands among the folders. A
// link whose target does not exist is still listed, as a file.
TEST(FolderListing, ALinkToAFolderIsListedAsAFolder)
{
    FileTree t;
    const QString target = t.folder(u"real"_s);
    t.link(target, u"alias"_s);
    t.link(t.path(u"gone"_s), u"dangling.jpg"_s);
    const auto entries = FolderListing::read(t.root(), u"*.*"_s, 6);
    EXPECT_EQ(texts(entries), QStringList({u" alias"_s, u" real"_s, u"dangling.jpg"_s}));
}

TEST(FolderListing, UnreadableFolderRaisesPermissionDeniedAndReadOnlyFilesShowR)
{
    FileTree t;
    const QString locked = t.folder(u"locked"_s);
    t.file(u"ro.jpg"_s);
    OrdinaryUser::openUpForOthers(t.root());
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    ::chmod(QFile::encodeName(t.path(u"ro.jpg"_s)).constData(), 0444);
    // Permission bits do not stop root, so the checks run as an ordinary user. The body returns
    // the number of the step that failed, and 0 when it got through.
    const int rc = OrdinaryUser::run([&] {
        try {
            FolderListing::read(locked, u"*.*"_s, 6);
            return 1;
        } catch (const ZxError &e) {
            // A folder that cannot be read must raise error 70, not come back as an empty list,
            // which would look like an empty folder.
            if (e.number() != 70)
                return 2;
        }
        const auto entries = FolderListing::read(t.root(), u"*.*"_s, 6);
        const FolderEntry *ro = find(entries, u"ro.jpg"_s);
        // The read-only mark has a space in front; a file without attributes has the space alone.
        if (!ro || ro->attrText != u" R"_s)
            return 3;
        // A listed folder that cannot be searched is not taken for a vanished one.
        try {
            ZxFileCtlsV3::detail::FileOrDirExists(locked + u"inner"_s, true);
            return 4;
        } catch (const ZxError &) {
        }
        return 0;
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(rc, 0);
}

} // namespace
