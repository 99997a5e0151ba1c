/*
 * Checks the typed-name rules without a dialog, by calling the TypedNames functions in sequence:
 * split the text, resolve its folder part against the folder shown, then check the name for
 * opening, or complete and check it for saving. Failures arrive as ZxError exceptions, which
 * plainError() turns into plain numbers, so one table column can hold success and every expected
 * error. The open and the save table each run on a fresh Tree per row.
 */
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "filedialogs/TypedNames.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using DialogDriver::TempTree;

namespace {

// Holds no .GIF entry, which is why the existing file c.gif is rejected for its type and not as
// missing.
const QString pictureTypes = u".JPG.JPEG.JIFF.BMP.DIB.RLE.TIFF.PNG"_s;

// The tree every typed-name case runs in: the dialog shows "shown/".
struct Tree
{
    TempTree t;
    QString shown;
    Tree()
    {
        shown = t.folder(u"shown"_s);
        t.file(u"shown/a.jpg"_s);
        t.file(u"shown/b.png"_s);
        t.file(u"shown/c.gif"_s);
        // Exists as a file without extension, to prove that such a name is not taken for a folder.
        t.file(u"shown/noext"_s);
        t.folder(u"shown/sub"_s);
        t.file(u"shown/sub/x.jpg"_s);
    }
};

// Returns 0 when f throws nothing. An object error comes back as its negated code, so
// ObjError(1001) becomes -1001, and another ZxError keeps its number. Exceptions of other types
// pass through to the test framework.
qint32 plainError(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ZxError &e) {
        return modErrors::IsObjError(e.number()) ? -modErrors::GetErrorCode(e.number()) : e.number();
    }
    return 0;
}

} // namespace

// Object errors are written negative in the tables (-1001), run-time errors positive (53).
struct OpenCase
{
    const char *label;
    QString typed;
    qint32 expectedError;
    QString expectedFolder;  // relative to the tree, "" for none
    QString expectedFile;
};

inline void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.label; }

class OpenTypedName : public ::testing::TestWithParam<OpenCase> {};

// folder and file are declared outside the lambda and filled step by step, so they show how far
// the work got before an error. A.JPG ends in 53 with both set, while nosuch/ already fails in
// resolveFolder() and leaves both empty.
TEST_P(OpenTypedName, DecidesLikeTheOpenDialog)
{
    const OpenCase &c = GetParam();
    Tree tree;
    QString folder, file;
    const qint32 err = plainError([&] {
        // Text made of spaces alone gives no split result, and the case ends without an error.
        const auto split = TypedNames::splitTypedName(c.typed, tree.shown);
        if (!split)
            return;
        folder = TypedNames::resolveFolder(tree.shown, split->dir);
        file = split->file;
        // An empty file part means that the text named a folder, so there is no file to check.
        if (file.trimmed().isEmpty())
            return;
        TypedNames::checkOpenFile(folder, file, split->ext, pictureTypes, true);
    });
    EXPECT_EQ(err, c.expectedError);
    // A null value skips the comparison; an empty string that is not null would be compared with
    // the tree's root.
    if (!c.expectedFolder.isNull()) {
        EXPECT_EQ(folder, tree.t.root() + c.expectedFolder);
    }
    EXPECT_EQ(file, c.expectedFile);
}

// The file has to exist and its type has to be listed: gone.jpg gives 53 although .JPG is listed,
// and noext gives -1001 although it exists. Case matters for the name, so A.JPG does not match
// a.jpg.
INSTANTIATE_TEST_SUITE_P(Cases, OpenTypedName, ::testing::Values(
    OpenCase{"SpacesOnlyDoNothing", u"   "_s, 0, QString(), QString()},
    OpenCase{"ExistingFileIsChosen", u"a.jpg"_s, 0, u"shown/"_s, u"a.jpg"_s},
    OpenCase{"NamesAreComparedExactly", u"A.JPG"_s, 53, u"shown/"_s, u"A.JPG"_s},
    OpenCase{"MissingFileIsNotFound", u"gone.jpg"_s, 53, u"shown/"_s, u"gone.jpg"_s},
    OpenCase{"FolderWithoutSlashOpensIt", u"sub"_s, 0, u"shown/sub/"_s, QString()},
    OpenCase{"FolderWithSlashOpensIt", u"sub/"_s, 0, u"shown/sub/"_s, QString()},
    OpenCase{"MissingFolderWithSlashIsPathNotFound", u"nosuch/"_s, 76, QString(), QString()},
    OpenCase{"ExistingFileWithoutExtensionIsAFileNotAFolder", u"noext"_s, -1001, u"shown/"_s, u"noext"_s},
    OpenCase{"ExtensionOfAnotherTypeInTheListIsAccepted", u"b.png"_s, 0, u"shown/"_s, u"b.png"_s},
    OpenCase{"ExtensionOutsideTheListIsUnsupported", u"c.gif"_s, -1001, u"shown/"_s, u"c.gif"_s},
    OpenCase{"RelativeFolderPartIsTakenFromTheShownFolder", u"sub/x.jpg"_s, 0, u"shown/sub/"_s, u"x.jpg"_s},
    OpenCase{"ParentFolderPart", u"../shown/a.jpg"_s, 0, u"shown/"_s, u"a.jpg"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Shares its suite name with the table tests without clashing, because those are registered under
// the Cases/ prefix.
TEST(OpenTypedName, AbsolutePathOpensItsFolder)
{
    Tree tree;
    // The folder shown is given as the root, so the expected folder can only come from the typed
    // text.
    const auto split = TypedNames::splitTypedName(tree.shown + u"a.jpg"_s, u"/"_s);
    ASSERT_TRUE(split);
    EXPECT_EQ(TypedNames::resolveFolder(u"/"_s, split->dir), tree.shown);
    EXPECT_EQ(split->file, u"a.jpg"_s);
    EXPECT_EQ(split->ext, u"jpg"_s);
}

struct SaveCase
{
    const char *label;
    QString typed;
    // Supplies the extension for a bare name; empty means that none is added and the question is
    // asked.
    QString selSaveType;
    // The extensions that are allowed, whichever type is selected.
    QString filterTypes;
    qint32 expectedError;
    QString expectedFile;
    QString expectedExt;
    bool expectedQuestion;
};

inline void PrintTo(const SaveCase &c, std::ostream *os) { *os << c.label; }

class SaveTypedName : public ::testing::TestWithParam<SaveCase> {};

// The folder is resolved first, then the name is completed, and only the completed name is
// checked. For photo with jpg selected, the check therefore sees photo.jpg.
TEST_P(SaveTypedName, CompletesAndChecksLikeTheSaveDialog)
{
    const SaveCase &c = GetParam();
    Tree tree;
    TypedNames::SaveName name;
    const qint32 err = plainError([&] {
        const auto split = TypedNames::splitTypedName(c.typed, tree.shown);
        // On failure this leaves only the lambda, so the checks after it still run.
        ASSERT_TRUE(split);
        const QString folder = TypedNames::resolveFolder(tree.shown, split->dir);
        name = TypedNames::completeSaveName(split->file, split->ext, c.selSaveType, true);
        TypedNames::checkSaveName(folder, name.file, name.ext, c.filterTypes);
    });
    EXPECT_EQ(err, c.expectedError);
    // After an error the name may be partly filled, so it is compared only on success.
    if (err == 0) {
        EXPECT_EQ(name.file, c.expectedFile);
        EXPECT_EQ(name.ext, c.expectedExt);
        EXPECT_EQ(name.askNoExtension, c.expectedQuestion);
    }
}

// A listed extension may be typed in part: jpe passes because .JPEG begins with it. A trailing dot
// counts as no extension, so photo. becomes photo.jpg. Characters such as * and : give 52.
INSTANTIATE_TEST_SUITE_P(Cases, SaveTypedName, ::testing::Values(
    SaveCase{"NameTakesTheTypesExtension", u"photo"_s, u"jpg"_s, u".JPG"_s, 0, u"photo.jpg"_s, u"jpg"_s, false},
    SaveCase{"TypedExtensionIsKept", u"photo.JPG"_s, u"jpg"_s, u".JPG"_s, 0, u"photo.JPG"_s, u"JPG"_s, false},
    SaveCase{"OnlyTheExtensionListsCount", u"photo.jpeg"_s, u"jpg"_s, u".JPG"_s, -1001, {}, {}, false},
    SaveCase{"AllFilesAsksAboutNoExtension", u"photo"_s, QString(), u".JPG"_s, 0, u"photo"_s, QString(), true},
    SaveCase{"ExtensionInNoTypeIsRefused", u"photo.png"_s, QString(), u".JPG"_s, -1001, {}, {}, false},
    SaveCase{"StartOfAListedExtensionPasses", u"photo.jpe"_s, u"jpg"_s, u".JPEG"_s, 0, u"photo.jpe"_s, u"jpe"_s, false},
    SaveCase{"TrailingDotIsDropped", u"photo."_s, u"jpg"_s, u".JPG"_s, 0, u"photo.jpg"_s, u"jpg"_s, false},
    SaveCase{"InvalidNameIsBadFileName", u"a*b.jpg"_s, u"jpg"_s, u".JPG"_s, 52, {}, {}, false},
    SaveCase{"ColonIsInvalid", u"a:b.jpg"_s, u"jpg"_s, u".JPG"_s, 52, {}, {}, false}),
    [](const auto &info) { return std::string(info.param.label); });

// The limit applies to folder and name together: 101 + 159 = 260 characters pass, and one more
// gives -5001. The folder is never created here, so the check works on the text alone.
TEST(SaveTypedName, PathLimitIs260Characters)
{
    const QString folder = u"/"_s + QString(99, u'f') + u'/';   // 101 characters
    const QString at260 = QString(155, u'n') + u".jpg"_s;      // 159 characters
    EXPECT_EQ(plainError([&] { TypedNames::checkSaveName(folder, at260, u"jpg"_s, u".JPG"_s); }), 0);
    const QString at261 = u'n' + at260;
    EXPECT_EQ(plainError([&] { TypedNames::checkSaveName(folder, at261, u"jpg"_s, u".JPG"_s); }), -5001);
}

// A leading dot and the letter case make no difference, but jp is refused although .JPG begins
// with it, and so is an empty extension.
TEST(FmtIsSupported, PadsShortExtensionsAndIgnoresCase)
{
    EXPECT_TRUE(TypedNames::fmtIsSupported(u"jpg"_s, u".JPG.JPEG"_s));
    EXPECT_TRUE(TypedNames::fmtIsSupported(u".Jpeg"_s, u".JPG.JPEG"_s));
    EXPECT_FALSE(TypedNames::fmtIsSupported(u"jp"_s, u".JPG.JPEG"_s));
    EXPECT_FALSE(TypedNames::fmtIsSupported(QString(), u".JPG"_s));
}

// The bar comes before each name and not just between names, so a single name has one too, while
// an empty list gives empty text.
TEST(NameListText, PrecedesEveryNameWithABar)
{
    EXPECT_EQ(TypedNames::nameListText({u"a.jpg"_s, u"b c.png"_s}), u"|a.jpg|b c.png"_s);
    EXPECT_EQ(TypedNames::nameListText({}), QString());
}
