/*
 * Tests how a batch derives output and thumbnail names, counts its images, and survives being
 * written to a property bag and read back. Naming and counting run on a real folder tree, since
 * links, folders and existing files change the names. A name comes from the options and folders,
 * the number format set by ComputeAutoNumFmt, and the names stored in the other images' records.
 * So a test settles the start number and image list before computing the format. Windows and
 * message boxes are faked, and a test that sets a global hook or object clears it again.
 */
#include <limits>

#include <gtest/gtest.h>
#include <ostream>

#include "app/batch/BatchWindows.h"
#include "app/batch/clsBatch.h"
#include "app/batch/tests/BatchTestTree.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "platform/MessageBoxService.h"
#include "platform/PropertyBag.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Table rows print as their labels.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.label, os)
{
    return os << row.label;
}

TEST(clsBatch, FoldersKeepOneTrailingSlash)
{
    // The three setters cover the three inputs that matter: a path without a slash gains one, a
    // path with one doesn't get a second, and an empty path stays empty instead of turning into
    // the root folder.
    clsBatch batch;
    batch.setInputFolder(u"/photos/in"_s);
    batch.setOutPutFolder(u"/photos/in/PMX_Output/"_s);
    batch.setTNOutPutFolder(QString());
    EXPECT_EQ(batch.InputFolder(), u"/photos/in/"_s);
    EXPECT_EQ(batch.OutPutFolder(), u"/photos/in/PMX_Output/"_s);
    EXPECT_EQ(batch.TNOutPutFolder(), QString());
    EXPECT_FALSE(batch.BackupPending());
    EXPECT_EQ(batch.AutoNumFmtStr(), QString());
    EXPECT_EQ(batch.Images().Count(), 0);
}

// Auto numbers

struct FmtCase { const char *label; qint32 start; qint32 count; qint32 width; };
// The width is the whole part of ln(last) plus 1, where last = start + count - 1. For last = 20,
// ln is 2.996, which gives 3 digits; for 21 it is 3.045, which gives 4. From 3 upwards this is
// wider than the number itself, so don't expect the plain digit count. A last number of zero or
// less has no logarithm and gives an empty format.
class AutoNumFmt : public ::testing::TestWithParam<FmtCase> {};

TEST_P(AutoNumFmt, FollowsTheNaturalLogarithmOfTheLastNumber)
{
    const FmtCase &c = GetParam();
    EXPECT_EQ(clsBatch::AutoNumFmtFor(c.start, c.count), QString(c.width, u'0'));
}

// With this start, one image ends exactly on the limit: ln is 21.49, so the format has 22 zeros. A
// second image would need a number beyond qint32, and the format is then empty.
constexpr qint32 maxInt = std::numeric_limits<qint32>::max();

INSTANTIATE_TEST_SUITE_P(Cases, AutoNumFmt, ::testing::Values(
    FmtCase{"OneImage", 1, 1, 1}, FmtCase{"Two", 1, 2, 1}, FmtCase{"Three", 1, 3, 2}, FmtCase{"Seven", 1, 7, 2},
    FmtCase{"EightGetThreeDigits", 1, 8, 3}, FmtCase{"Nine", 1, 9, 3}, FmtCase{"Ten", 1, 10, 3},
    FmtCase{"Twenty", 1, 20, 3}, FmtCase{"TwentyOne", 1, 21, 4}, FmtCase{"FiftyFour", 1, 54, 4},
    FmtCase{"FiftyFive", 1, 55, 5}, FmtCase{"NinetyNine", 1, 99, 5}, FmtCase{"Hundred", 1, 100, 5},
    FmtCase{"OneFortyEight", 1, 148, 5}, FmtCase{"OneFortyNine", 1, 149, 6}, FmtCase{"FourOThree", 1, 403, 6},
    FmtCase{"FourOFour", 1, 404, 7}, FmtCase{"TenNinetySix", 1, 1096, 7}, FmtCase{"Start100Of12", 100, 12, 5},
    FmtCase{"StartZeroOneImageIsEmpty", 0, 1, 0}, FmtCase{"NegativeLastNumberIsEmpty", -20, 5, 0},
    FmtCase{"LargestNumber", maxInt, 1, 22}, FmtCase{"OverflowIsEmpty", maxInt, 2, 0},
    FmtCase{"LargeBatchFromTheTop", maxInt - 32766, 32767, 22}),
    [](const auto &info) { return std::string(info.param.label); });

// The format sets a minimum width: 5 with 000 gives 005, while 12345 keeps its five digits. The
// sign stands before the padding and isn't counted in it, so -5 gives -005. The smallest qint32
// has a row because its absolute value doesn't fit in a qint32.
struct NumCase { const char *label; qint32 number; QString fmt; QString expected; };
class AutoNumber : public ::testing::TestWithParam<NumCase> {};

TEST_P(AutoNumber, WritesAtLeastTheFormatsDigits)
{
    const NumCase &c = GetParam();
    EXPECT_EQ(clsBatch::FormatAutoNumber(c.number, c.fmt), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoNumber, ::testing::Values(
    NumCase{"LeadingZeros", 5, u"000"_s, u"005"_s},
    NumCase{"NeverCut", 12345, u"000"_s, u"12345"_s},
    NumCase{"EmptyFormatIsThePlainNumber", 0, QString(), u"0"_s},
    NumCase{"MinusBeforeTheDigits", -5, u"000"_s, u"-005"_s},
    NumCase{"Smallest", std::numeric_limits<qint32>::min(), u"0"_s, u"-2147483648"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Names against a real tree: Photos/ holds twelve pictures, beach.JPG the fifth, which is current.

const QStringList twelve = {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s, u"d.jpg"_s, u"beach.JPG"_s, u"f.png"_s,
                            u"g.jpg"_s, u"h.jpg"_s, u"i.jpg"_s, u"j.jpg"_s, u"k.jpg"_s, u"l.jpg"_s};

// Outputs and thumbnails both start in Photos/PMX_Output/ and the options start at their defaults.
// A test changes just what it is about, and calls setFolders again if it needs other folders.
class Naming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.mkdir(u"Photos/PMX_Output"_s);
        t.mkdir(u"Web"_s);
        // Real files are needed, because a candidate name is checked against the input pictures on
        // disk, also through links.
        for (const QString &n : twelve)
            t.file(u"Photos/"_s + n);
        batch.setInputFolder(t.at(u"Photos"_s));
        setFolders(u"Photos/PMX_Output/"_s, u"Photos/PMX_Output/"_s);
        addImages(batch, twelve);
        batch.Images().Item(5, true);
    }
    void setFolders(const QString &out, const QString &tn)
    {
        batch.setOutPutFolder(t.at(out));
        batch.setTNOutPutFolder(t.at(tn));
    }
    clsBatchOutputSets &sets() { return batch.BatchOutputSettings(); }
    abiImage &beach() { return imageAt(batch, 5); }
    // Output name, folder relative to the tree, thumbnail name and folder.
    QStringList outPath(abiImage &img)
    {
        // The root's length is cut off the folders so that expectations can be written relative to
        // the tree. This works for folders inside the tree, and it relies on root() ending with
        // its slash. Tests that need one part index the list: 0 is the output name, 2 the
        // thumbnail name.
        QString name, folder, tnName, tnFolder;
        batch.GetOutPath(img, name, folder, &tnName, &tnFolder);
        return {name, folder.mid(t.root().size()), tnName, tnFolder.mid(t.root().size())};
    }

    // Members are destroyed in reverse order, so the batch is gone before its tree.
    BatchTestTree t;
    clsBatch batch;
};

// A row is one naming rule. The setup function changes the options and may add files to the tree;
// outFolder then serves as both output and thumbnail folder. Being a plain function pointer, setup
// takes lambdas without captures, which is why the options and the tree are passed in.
struct ExampleCase
{
    const char *label;
    void (*setup)(clsBatchOutputSets &, const BatchTestTree &);
    QString outFolder;
    QString expectedName;
    QString expectedTNName;
};
// Naming is a plain fixture, so the parameter comes in through WithParamInterface rather than
// TestWithParam, which would bring a second Test base.
class WorkedExample : public Naming, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(WorkedExample, NamesTheFifthImage)
{
    const ExampleCase &c = GetParam();
    // The order matters. Setup creates the folders that some rows then use and sets the start
    // number, which ComputeAutoNumFmt needs. Without that last call the format would stay empty
    // and the fifth image would be Image5 instead of Image005.
    c.setup(sets(), t);
    setFolders(c.outFolder, c.outFolder);
    batch.ComputeAutoNumFmt();
    EXPECT_EQ(outPath(beach()), (QStringList{c.expectedName, c.outFolder, c.expectedTNName, c.outFolder}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkedExample, ::testing::Values(
    ExampleCase{"Defaults", [](clsBatchOutputSets &, const BatchTestTree &) {}, u"Photos/PMX_Output/"_s,
                u"beach.jpg"_s, u"beach(TN).jpg"_s},
    ExampleCase{"SameAsInputFolder", [](clsBatchOutputSets &s, const BatchTestTree &) { s.setOutFolderOpt(SameAsInputFolder_ops); },
                u"Photos/"_s, u"beach(PX).jpg"_s, u"beach(PX)(TN).jpg"_s},
    ExampleCase{"SpecifiedOtherFolder", [](clsBatchOutputSets &s, const BatchTestTree &) { s.setOutFolderOpt(Specify_ops); },
                u"Web/"_s, u"beach.jpg"_s, u"beach(TN).jpg"_s},
    ExampleCase{"SpecifiedInputFolderThroughALink",
                [](clsBatchOutputSets &s, const BatchTestTree &t) {
                    // The link has another path but leads to the input folder, so the (PX) text is
                    // added just as for the input folder itself. Comparing the paths as text would
                    // miss this.
                    s.setOutFolderOpt(Specify_ops);
                    t.symlink(t.at(u"Photos"_s), u"PhotosLink"_s);
                },
                u"PhotosLink/"_s, u"beach(PX).jpg"_s, u"beach(PX)(TN).jpg"_s},
    ExampleCase{"SpecifiedFolderOfOtherCaseIsAnotherFolder",
                [](clsBatchOutputSets &s, const BatchTestTree &t) {
                    // The opposite of the link case: photos and Photos differ in case alone and
                    // are two folders here. The comparison must not ignore case, or the output
                    // would get a (PX) it doesn't need.
                    s.setOutFolderOpt(Specify_ops);
                    t.mkdir(u"photos"_s);
                },
                u"photos/"_s, u"beach.jpg"_s, u"beach(TN).jpg"_s},
    ExampleCase{"TextAlways", [](clsBatchOutputSets &s, const BatchTestTree &) { s.setUseOrigFNameIfPossible(false); },
                u"Photos/PMX_Output/"_s, u"beach(PX).jpg"_s, u"beach(PX)(TN).jpg"_s},
    ExampleCase{"TextsAsPrefixes",
                [](clsBatchOutputSets &s, const BatchTestTree &) {
                    // The thumbnail text is applied to the finished output name, not to the
                    // original one. First beach becomes (PX)beach, then (TN)(PX)beach.
                    s.setOutFolderOpt(SameAsInputFolder_ops);
                    s.setOutFNameIdPosOpt(Prefix_ops);
                    s.setTNFNameIdPosOpt(Prefix_ops);
                },
                u"Photos/"_s, u"(PX)beach.jpg"_s, u"(TN)(PX)beach.jpg"_s},
    ExampleCase{"AutoNumber", [](clsBatchOutputSets &s, const BatchTestTree &) { s.setOutFNameOpt(AutoNumber_ops); },
                u"Photos/PMX_Output/"_s, u"Image005.jpg"_s, u"Image005(TN).jpg"_s},
    ExampleCase{"AutoNumberAsPrefix",
                [](clsBatchOutputSets &s, const BatchTestTree &) {
                    // With Prefix_ops the number moves in front of the text: 005Image instead of
                    // Image005.
                    s.setOutFNameOpt(AutoNumber_ops);
                    s.setOutFNameAutoNumIdPosOpt(Prefix_ops);
                },
                u"Photos/PMX_Output/"_s, u"005Image.jpg"_s, u"005Image(TN).jpg"_s},
    ExampleCase{"AutoNumberFrom100",
                [](clsBatchOutputSets &s, const BatchTestTree &) {
                    // The fifth image gets 100 + 4 = 104. The last of the twelve gets 111, whose
                    // ln is 4.71, so the width is 5 and the number is written 00104.
                    s.setOutFNameOpt(AutoNumber_ops);
                    s.setOutFNameAutoNumStartNo(100);
                },
                u"Photos/PMX_Output/"_s, u"Image00104.jpg"_s, u"Image00104(TN).jpg"_s},
    ExampleCase{"UniqueNameAfterTwoTaken",
                [](clsBatchOutputSets &s, const BatchTestTree &t) {
                    // The plain name counts as the first, so numbering begins at (2). Both
                    // beach(PX).jpg and beach(PX)(2).jpg are taken, which leaves (3). The
                    // thumbnail is named after that result.
                    s.setOutFolderOpt(SameAsInputFolder_ops);
                    s.setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
                    t.file(u"Photos/beach(PX).jpg"_s);
                    t.file(u"Photos/beach(PX)(2).jpg"_s);
                },
                u"Photos/"_s, u"beach(PX)(3).jpg"_s, u"beach(PX)(3)(TN).jpg"_s},
    ExampleCase{"UniqueNamePassesFilesALinkToNothingAndAFolder",
                [](clsBatchOutputSets &s, const BatchTestTree &t) {
                    // Three kinds of directory entry block a name: a file takes beach.jpg, a link
                    // without a target takes (2), a folder takes (3). The link matters because an
                    // existence test that follows links would call (2) free, and a save there
                    // would write through the link. The hidden file has an unrelated name and
                    // changes nothing.
                    s.setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
                    t.file(u"Photos/PMX_Output/beach.jpg"_s);
                    t.symlink(t.at(u"nowhere.jpg"_s), u"Photos/PMX_Output/beach(2).jpg"_s);
                    t.mkdir(u"Photos/PMX_Output/beach(3).jpg"_s);
                    t.file(u"Photos/PMX_Output/.hidden.jpg"_s);
                },
                u"Photos/PMX_Output/"_s, u"beach(4).jpg"_s, u"beach(4)(TN).jpg"_s},
    ExampleCase{"OverWriteKeepsAnExistingName",
                [](clsBatchOutputSets &, const BatchTestTree &t) { t.file(u"Photos/PMX_Output/beach.jpg"_s); },
                u"Photos/PMX_Output/"_s, u"beach.jpg"_s, u"beach(TN).jpg"_s}),
    [](const auto &info) { return std::string(info.param.label); });

// Once a record holds an output name, GetOutPath returns it without looking for a unique one. The
// file exists and the mode forbids overwriting, yet the result is beach.jpg and not beach(2).jpg,
// so saving an image again goes to its own file. A stored name without a folder belongs to the
// output folder.
TEST_F(Naming, AStoredOutputIsReusedUnchanged)
{
    sets().setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    t.file(u"Photos/PMX_Output/beach.jpg"_s);
    beach().setOutputFName(u"beach.jpg"_s);
    EXPECT_EQ(outPath(beach()), (QStringList{u"beach.jpg"_s, u"Photos/PMX_Output/"_s, u"beach(TN).jpg"_s,
                                             u"Photos/PMX_Output/"_s}));
}

TEST_F(Naming, TheAutoNumberFollowsThePositionAndStartsAnywhere)
{
    sets().setOutFNameOpt(AutoNumber_ops);
    // Numbers are start + position - 1, here 0 to 11. The ln of 11 is 2.40, so three digits are
    // used, and the images get 000 to 011.
    sets().setOutFNameAutoNumStartNo(0);
    batch.ComputeAutoNumFmt();
    EXPECT_EQ(batch.AutoNumFmtStr(), u"000"_s);
    EXPECT_EQ(outPath(imageAt(batch, 1))[0], u"Image000.jpg"_s);
    EXPECT_EQ(outPath(imageAt(batch, 12))[0], u"Image011.jpg"_s);

    // With a single image starting at 0, the last number is 0 and the format is empty. The name
    // must still contain a number, so it is written plainly as 0.
    clsBatch one;
    one.setInputFolder(t.at(u"Photos"_s));
    one.setOutPutFolder(t.at(u"Web"_s));
    one.BatchOutputSettings().setOutFNameOpt(AutoNumber_ops);
    one.BatchOutputSettings().setOutFNameAutoNumStartNo(0);
    addImages(one, {u"a.jpg"_s});
    one.ComputeAutoNumFmt();
    EXPECT_EQ(one.AutoNumFmtStr(), QString());
    QString name, folder;
    one.GetOutPath(imageAt(one, 1), name, folder);
    EXPECT_EQ(name, u"Image0.jpg"_s);
}

TEST_F(Naming, TheThumbnailOfTheStoredOutputWithMinusOne)
{
    beach().setOutputFName(t.at(u"Web/beach-final.jpg"_s));
    // Passing -1 as the name asks GetTNOutPath to take name and folder from the record's stored
    // output and hand both back through the same arguments. The stored path is in Web/, outside
    // the batch's output folder, which shows that the folder comes from the record.
    QString name = u"-1"_s, folder, tnName, tnFolder;
    batch.GetTNOutPath(beach(), tnName, tnFolder, &name, &folder);
    EXPECT_EQ(name, u"beach-final.jpg"_s);
    EXPECT_EQ(folder, t.at(u"Web/"_s));
    EXPECT_EQ(tnName, u"beach-final(TN).jpg"_s);
    EXPECT_EQ(tnFolder, t.at(u"Photos/PMX_Output/"_s)); // automatic mode: the thumbnail folder
}

// In manual mode the configured thumbnail folder is passed over, even with the subfolder option
// set. The thumbnail follows the output, and the three steps cover where that output's folder can
// come from: the batch, the caller's argument and the record.
TEST_F(Naming, InManualModeTheThumbnailGoesBesideTheOutputUsed)
{
    sets().setOutFolderSaveMode(ManualSave_ops);
    sets().setTNFolderOpt(CreateTNSubFolder_ops);
    setFolders(u"Web/"_s, u"Web/PMX_ThumbNails/"_s);
    EXPECT_EQ(outPath(beach()), (QStringList{u"beach.jpg"_s, u"Web/"_s, u"beach(TN).jpg"_s, u"Web/"_s}));

    // The caller names the output itself, as when the user has picked another folder. Its folder
    // argument wins over the batch's Web/.
    QString name = u"beach.jpg"_s, folder = t.at(u"Photos/"_s), tnName, tnFolder;
    batch.GetTNOutPath(beach(), tnName, tnFolder, &name, &folder);
    EXPECT_EQ(tnFolder, t.at(u"Photos/"_s));

    // With -1 and an empty folder, the folder is read from the stored path. Photos/saved/ isn't
    // created in the tree, so the path alone decides.
    beach().setOutputFName(t.at(u"Photos/saved/beach.jpg"_s));
    name = u"-1"_s;
    folder.clear();
    batch.GetTNOutPath(beach(), tnName, tnFolder, &name, &folder);
    EXPECT_EQ(tnFolder, t.at(u"Photos/saved/"_s));
}

TEST_F(Naming, ABatchOfOneImageIsSavedManually)
{
    clsBatch one;
    addImages(one, {u"a.jpg"_s});
    EXPECT_EQ(sets().OutFolderSaveMode(&batch), AutoSave_ops);
    // The save mode depends on the batch passed in. A batch of one image counts as manual while
    // the option for such batches is on, as it is by default; a call without a batch returns the
    // plain setting. Code that decides where to save therefore has to pass the batch.
    EXPECT_EQ(one.BatchOutputSettings().OutFolderSaveMode(&one), ManualSave_ops);
    EXPECT_EQ(one.BatchOutputSettings().OutFolderSaveMode(), AutoSave_ops);
    one.BatchOutputSettings().setManualSaveBatchesOfOne(false);
    EXPECT_EQ(one.BatchOutputSettings().OutFolderSaveMode(&one), AutoSave_ops);

    // Its thumbnail goes beside the output.
    clsBatch single;
    single.setInputFolder(t.at(u"Photos"_s));
    single.setOutPutFolder(t.at(u"Web"_s));
    // This folder is set so that the result can differ from it: the single image makes the batch
    // manual, and the thumbnail ends up in Web/ instead.
    single.setTNOutPutFolder(t.at(u"Web/PMX_ThumbNails"_s));
    addImages(single, {u"beach.JPG"_s});
    QString name, folder, tnName, tnFolder;
    single.GetOutPath(imageAt(single, 1), name, folder, &tnName, &tnFolder);
    EXPECT_EQ(tnFolder, t.at(u"Web/"_s));
}

// The names are kept apart by the records, not by the disk: Web/ is empty and the mode is the
// default, which overwrites. Both beach.JPG and beach.tif want beach.jpg. The second image stores
// it first, so the first has to take beach(2).jpg, whatever its place in the list.
TEST_F(Naming, TwoImagesNeverShareAnOutputOrThumbnailName)
{
    clsBatch b;
    t.file(u"Photos/beach.tif"_s);
    t.file(u"Photos/x(TN).png"_s);
    t.file(u"Photos/x.jpg"_s);
    b.setInputFolder(t.at(u"Photos"_s));
    b.setOutPutFolder(t.at(u"Web"_s));
    b.setTNOutPutFolder(t.at(u"Web"_s));
    addImages(b, {u"beach.JPG"_s, u"beach.tif"_s, u"x.jpg"_s, u"x(TN).png"_s});
    QString name, folder;
    b.GetOutPath(imageAt(b, 2), name, folder);
    EXPECT_EQ(name, u"beach.jpg"_s);
    imageAt(b, 2).setOutputFName(name);
    b.GetOutPath(imageAt(b, 1), name, folder);
    EXPECT_EQ(name, u"beach(2).jpg"_s);

    // x.jpg's thumbnail is x(TN).jpg, which x(TN).png's output would take.
    imageAt(b, 3).setOutputFName(u"x.jpg"_s);
    QString tnName, tnFolder;
    b.GetOutPath(imageAt(b, 4), name, folder, &tnName, &tnFolder);
    EXPECT_EQ(name, u"x(TN)(2).jpg"_s);
    EXPECT_EQ(tnName, u"x(TN)(2)(TN).jpg"_s);
}

// Follows one set of reserved names through changes to the records. All three pictures want p.jpg,
// so the number in a result shows which names are held at that moment. Whatever keeps track of the
// reservations has to notice each kind of change made here, or a later name would be stale.
TEST_F(Naming, TheReservedNamesFollowSavesRenamesUndoAndRemovals)
{
    clsBatch b;
    for (const QString &n : {u"p.tif"_s, u"p.png"_s, u"p.bmp"_s})
        t.file(u"Photos/"_s + n);
    b.setInputFolder(t.at(u"Photos"_s));
    b.setOutPutFolder(t.at(u"Web"_s));
    b.setTNOutPutFolder(t.at(u"Web"_s));
    addImages(b, {u"p.tif"_s, u"p.png"_s, u"p.bmp"_s});
    // Asks afresh at each call, so the answer reflects the records as they are then. Positions
    // count from 1 and shift when an image is removed.
    const auto nameFor = [&](qint16 position) {
        QString name, folder;
        b.GetOutPath(imageAt(b, position), name, folder);
        return name;
    };
    ASSERT_EQ(nameFor(1), u"p.jpg"_s);
    imageAt(b, 1).setOutputFName(u"p.jpg"_s);   // saved
    EXPECT_EQ(nameFor(2), u"p(2).jpg"_s);
    imageAt(b, 1).setOutputFName(u"q.jpg"_s);   // renamed: its old name is free again
    EXPECT_EQ(nameFor(2), u"p.jpg"_s);
    imageAt(b, 2).setOutputFName(u"p.jpg"_s);
    // A stored thumbnail name is reserved as well as the one its output names.
    imageAt(b, 1).setThumbnailFName(u"p(2)(TN).jpg"_s);
    // Image 2 holds p.jpg. The name p(2).jpg is free itself, but its thumbnail would be
    // p(2)(TN).jpg, which image 1 has stored, so the search goes on to (3).
    EXPECT_EQ(nameFor(3), u"p(3).jpg"_s);
    // Taking another record's names (an undo) and leaving the list both count.
    clsImage earlier;
    // The copy keeps q.jpg and loses the thumbnail name. Copying it back frees p(2)(TN).jpg, and
    // with it p(2).jpg.
    earlier.Equals(imageAt(b, 1));
    earlier.setThumbnailFName(QString());
    imageAt(b, 1).Equals(earlier);
    EXPECT_EQ(nameFor(3), u"p(2).jpg"_s);
    // Removing image 2 releases p.jpg and moves p.bmp from position 3 to 2.
    b.Images().Remove(2);
    EXPECT_EQ(nameFor(2), u"p.jpg"_s);
    // The thumbnail naming changes every derived name.
    imageAt(b, 1).setOutputFName(u"p.jpg"_s);
    EXPECT_EQ(nameFor(2), u"p(2).jpg"_s);
    // Image 1's output p.jpg now implies the thumbnail p-small.jpg. The new p-small.gif would be
    // saved under that very name, so it gets (2). Names worked out under the old thumbnail text
    // can't be reused after this.
    b.BatchOutputSettings().setTNFNameId(u"-small"_s);
    t.file(u"Photos/p-small.gif"_s);
    b.Images().Add(u"p-small.gif"_s);
    EXPECT_EQ(nameFor(3), u"p-small(2).jpg"_s);
}

// The default mode may overwrite earlier outputs, but an input picture must not be replaced. A
// name that would land on one is numbered further, even though the mode doesn't ask for unique
// names.
TEST_F(Naming, ANameHandedOutIsNeverAnInputPicture)
{
    // An earlier output opened again as an input of the batch.
    clsBatch b;
    t.file(u"Photos/beach(PX).jpg"_s, "input");
    t.file(u"Photos/Image002.jpg"_s, "input");
    b.setInputFolder(t.at(u"Photos"_s));
    b.setOutPutFolder(t.at(u"Photos"_s));
    b.setTNOutPutFolder(t.at(u"Photos"_s));
    b.BatchOutputSettings().setOutFolderOpt(SameAsInputFolder_ops);
    addImages(b, {u"beach.JPG"_s, u"beach(PX).jpg"_s, u"Image002.jpg"_s});
    QString name, folder, tnName, tnFolder;
    b.GetOutPath(imageAt(b, 1), name, folder);
    EXPECT_EQ(name, u"beach(PX)(2).jpg"_s);
    b.BatchOutputSettings().setOutFNameOpt(AutoNumber_ops);
    b.ComputeAutoNumFmt();
    EXPECT_EQ(b.AutoNumFmtStr(), u"00"_s);
    // The second of three images has the number 2, written 02 because ln 3 is 1.10 and gives two
    // digits. The text Image0 in front makes Image002.jpg, which is the third input.
    b.BatchOutputSettings().setOutFNameAutoNumId(u"Image0"_s);
    b.GetOutPath(imageAt(b, 2), name, folder);
    EXPECT_EQ(name, u"Image002(2).jpg"_s);

    // Hard-linked and symbolically linked into the output folder under the names the outputs take.
    t.hardlink(u"Photos/a.jpg"_s, u"Photos/PMX_Output/a.jpg"_s);
    t.symlink(t.at(u"Photos/b.jpg"_s), u"Photos/PMX_Output/b.jpg"_s);
    // Here the output name c.jpg is free and its thumbnail is what would hit an input. Output and
    // thumbnail are chosen as a pair, so both move on to (2).
    t.symlink(t.at(u"Photos/c.jpg"_s), u"Photos/PMX_Output/c(TN).jpg"_s);
    EXPECT_EQ(outPath(imageAt(batch, 1))[0], u"a(2).jpg"_s);
    EXPECT_EQ(outPath(imageAt(batch, 2))[0], u"b(2).jpg"_s);
    EXPECT_EQ(outPath(imageAt(batch, 3)), (QStringList{u"c(2).jpg"_s, u"Photos/PMX_Output/"_s, u"c(2)(TN).jpg"_s,
                                                       u"Photos/PMX_Output/"_s}));
    // A stored output keeps its name, but its thumbnail never lands on an input.
    imageAt(batch, 3).setOutputFName(u"c.jpg"_s);
    // The output can't change any more, so the number is added to the thumbnail name alone and
    // comes after (TN).
    EXPECT_EQ(outPath(imageAt(batch, 3))[2], u"c(TN)(2).jpg"_s);
}

// The name arguments are filled with old values beforehand, so the test sees that a failure
// empties them. A caller that carries on after the error can't save under a name left from an
// earlier call.
TEST_F(Naming, GivingUpTheUniqueNameOrAnOverflowRaisesWithEmptyNames)
{
    sets().setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    // The folder doesn't exist, so no unique name can be looked up there. The user is asked once,
    // and the queued Cancel ends the search with error 32755.
    setFolders(u"gone/"_s, u"gone/"_s);
    MessageBoxAnswers answers({MsgBox::vbCancel});
    QString name = u"previous.jpg"_s, folder = u"/previous/"_s, tnName = u"x"_s, tnFolder = u"y"_s;
    try {
        batch.GetOutPath(beach(), name, folder, &tnName, &tnFolder);
        FAIL() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, u"Output File"_s);
    EXPECT_EQ((QStringList{name, folder, tnName, tnFolder}), (QStringList{{}, {}, {}, {}}));

    sets().setFileOverWriteMode(OverWrite_ops);
    sets().setOutFNameOpt(AutoNumber_ops);
    // The fifth image would need maxInt - 3 + 4, one more than qint32 holds, and raises error 6.
    // The fourth gets exactly maxInt and still works, so the check applies to each image's number
    // and not to the batch.
    sets().setOutFNameAutoNumStartNo(maxInt - 3);
    name = u"previous.jpg"_s;
    try {
        batch.GetOutPath(beach(), name, folder);
        FAIL() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(name, QString());
    EXPECT_EQ(outPath(imageAt(batch, 4))[0], u"Image2147483647.jpg"_s);
}

TEST_F(Naming, ABuiltNameNeverLeavesItsFolder)
{
    sets().setOutFNameId(u"../../x"_s);
    sets().setOutFNameIdPosOpt(Prefix_ops);
    // Without this the text would be left out, because the output folder isn't the input folder,
    // and the path in it would go untested.
    sets().setUseOrigFNameIfPossible(false);
    QString name, folder;
    try {
        batch.GetOutPath(beach(), name, folder);
        FAIL() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 52);
    }
    sets().setOutFNameId(u"(PX)"_s);
    // The output name is fine this time and only the thumbnail's would leave the folder. The call
    // still fails as a whole and gives back no output name.
    sets().setTNFNameId(u"/../y"_s);
    EXPECT_THROW(batch.GetOutPath(beach(), name, folder), ZxError);
    EXPECT_EQ(name, QString());
}

// Opening

class FakeOutputWindow : public abiBatchOutputSettingsWindow
{
public:
    // Static because the factory makes a new window for each call: the test sets the answer before
    // the object exists and reads what was passed after it is gone. The values last beyond a test,
    // so set the answer before relying on it.
    static inline bool answer = true;
    static inline QString caption, inputFolder;
    bool ShowOutputSettings(clsBatch *, clsBatchOutputSets &s, const QString &in, bool defaults,
                            const QString &sCaption) override
    {
        caption = sCaption;
        inputFolder = in;
        EXPECT_FALSE(defaults);
        // Changes the settings whatever the answer is, so the number format shows whether the
        // batch went on after the window closed.
        s.setOutFNameOpt(AutoNumber_ops);
        return answer;
    }
    QString OutPutFolder() const override { return u"/out/"_s; }
    QString TNOutPutFolder() const override { return u"/out/tn/"_s; }
};

TEST(clsBatch, GetBatchOutputSettingsTakesTheSettledFolders)
{
    clsBatch batch;
    batch.setInputFolder(u"/in"_s);
    batch.setOutPutFolder(u"/before"_s);
    addImages(batch, {u"1.jpg"_s, u"2.jpg"_s, u"3.jpg"_s, u"4.jpg"_s, u"5.jpg"_s, u"6.jpg"_s, u"7.jpg"_s,
                      u"8.jpg"_s, u"9.jpg"_s});
    // With no factory registered there is no window to show, and the call raises an error instead
    // of returning false, which would look like a cancel.
    BatchWindows::setOutputSettingsWindowFactory(nullptr);
    EXPECT_THROW(batch.GetBatchOutputSettings(), ZxError);

    BatchWindows::setOutputSettingsWindowFactory([] { return std::make_unique<FakeOutputWindow>(); });
    // On a cancel the batch keeps its folders and computes no format, although the window offers
    // other folders.
    FakeOutputWindow::answer = false;
    EXPECT_FALSE(batch.GetBatchOutputSettings());
    EXPECT_EQ(batch.OutPutFolder(), u"/before/"_s);
    EXPECT_EQ(batch.AutoNumFmtStr(), QString());

    FakeOutputWindow::answer = true;
    EXPECT_TRUE(batch.GetBatchOutputSettings());
    EXPECT_EQ(FakeOutputWindow::caption, u"Select Output Folder"_s);
    EXPECT_EQ(FakeOutputWindow::inputFolder, u"/in/"_s);
    EXPECT_EQ(batch.OutPutFolder(), u"/out/"_s);
    EXPECT_EQ(batch.TNOutPutFolder(), u"/out/tn/"_s);
    // The accepted path computes the format itself. Nine images from 1 give ln 9 = 2.20, so three
    // digits.
    EXPECT_EQ(batch.AutoNumFmtStr(), u"000"_s);
    BatchWindows::setOutputSettingsWindowFactory(nullptr);
}

// Counts and results

class Counting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.mkdir(u"in"_s);
        t.mkdir(u"out"_s);
        batch.setInputFolder(t.at(u"in"_s));
        batch.setOutPutFolder(t.at(u"out"_s));
        batch.setTNOutPutFolder(t.at(u"out"_s));
        addImages(batch, {u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s});
    }
    // Imitates a finished save: the file is written to the output folder, the record gets its name
    // and sizes, and then the image is registered with the batch. The input size of 4096 makes
    // each saved image count as 4 k of input.
    void save(qint16 position, qint32 bytes)
    {
        t.file(u"out/"_s + QString::number(position) + u".jpg"_s, QByteArray(bytes, 'j'));
        abiImage &img = imageAt(batch, position);
        img.setOutputFName(QString::number(position) + u".jpg"_s);
        img.setNewFileSize(bytes);
        img.setOrigFileSize(4096);
        QString path = t.at(u"out/"_s) + QString::number(position) + u".jpg"_s;
        batch.RegisterImage(position, path);
    }
    BatchTestTree t;
    clsBatch batch;
};

TEST_F(Counting, CountsLeaveOutTheChangedCurrentImage)
{
    save(1, 2048);
    save(2, 1024);
    batch.Images().Item(2, true);
    // Starting at -1 shows that the call really writes all four values, since 0 is a valid result
    // for two of them.
    qint32 saved = -1, total = -1, errored = -1, tnErrored = -1;
    batch.GetCounts(saved, total, errored, tnErrored);
    EXPECT_EQ((std::vector<qint32>{saved, total, errored, tnErrored}), (std::vector<qint32>{2, 3, 0, 0}));
    batch.GetCountsEx(true, saved, total, errored, tnErrored);
    EXPECT_EQ(saved, 1);
    batch.GetCountsEx(false, saved, total, errored, tnErrored);
    EXPECT_EQ(saved, 2);
    // Image 3 was never saved, so leaving out the current image takes nothing away and the count
    // stays at 2. It also keeps the batch from being finished.
    batch.Images().Item(3, true);
    batch.GetCountsEx(true, saved, total, errored, tnErrored);
    EXPECT_EQ(saved, 2);
    EXPECT_FALSE(batch.IsFinished());
    bool tnError = true;
    EXPECT_EQ(batch.ImageState(1, tnError), Saved_reg);
    EXPECT_FALSE(tnError);
}

TEST_F(Counting, ShowResultsHandsTheFiguresToTheResultsWindow)
{
    save(1, 2048);
    save(2, 1024);
    batch.Images().Item(2, true);
    BatchResults shown;
    int calls = 0;
    BatchWindows::setResultsWindow([&](const BatchResults &r) {
        shown = r;
        ++calls;
    });
    batch.ShowResults(true);
    BatchWindows::setResultsWindow(nullptr);
    EXPECT_EQ(calls, 1);
    // Image 1 gives 4 k in and 2 k out. The flag moves the current image 2 to the unsaved ones,
    // where image 3 already is, so there are 1 saved and 2 unsaved. No thumbnails were asked for,
    // which leaves those figures at zero.
    EXPECT_EQ(shown, (BatchResults{4, 2, 0, 0, 1, 2, 0, 0, 0, 0}));
}

// The backup

TEST(clsBatch, ABackupRoundTripLeavesOutTheDefaults)
{
    clsBatch batch;
    batch.setInputFolder(u"/photos/in"_s);
    batch.setOutPutFolder(u"/photos/in/PMX_Output"_s);
    batch.setTNOutPutFolder(u"/photos/in/PMX_Output"_s);
    addImages(batch, {u"a.jpg"_s, u"b.jpg"_s});
    batch.setBackupPending(true);
    PropertyBag bag;
    batch.WriteProperties(bag);
    // Values equal to their defaults are not written: the settings bag is empty and the empty
    // number format has no entry. The folders are written regardless. The pending flag isn't part
    // of the backup, so it reads back as false.
    EXPECT_EQ(bag.names(), (QStringList{u"Images"_s, u"BatchOutputSettings"_s, u"InputFolder"_s, u"OutputFolder"_s,
                                        u"TNOutputFolder"_s}));
    EXPECT_EQ(bag.ReadProperty(u"BatchOutputSettings"_s).toBag().count(), 0);

    // No answers are queued: a restore that works must not show a message box.
    MessageBoxAnswers none;
    // Goes through the serialised contents rather than handing over the bag, so the stored form is
    // tested as well.
    std::unique_ptr<clsBatch> back = clsBatch::ReadProperties(PropertyBag::fromContents(bag.Contents()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(back->InputFolder(), u"/photos/in/"_s);
    EXPECT_EQ(back->OutPutFolder(), u"/photos/in/PMX_Output/"_s);
    EXPECT_EQ(back->TNOutPutFolder(), u"/photos/in/PMX_Output/"_s);
    EXPECT_EQ(back->AutoNumFmtStr(), QString());
    EXPECT_FALSE(back->BackupPending());
    EXPECT_EQ(back->Images().Count(), 2);

    back->BatchOutputSettings().setOutFNameOpt(AutoNumber_ops);
    back->ComputeAutoNumFmt();
    PropertyBag numbered;
    back->WriteProperties(numbered);
    // Two images give one digit. The format now differs from its empty default, so it is written
    // and comes back.
    EXPECT_EQ(numbered.ReadProperty(u"AutoNumFmtStr"_s).toText(), u"0"_s);
    EXPECT_EQ(clsBatch::ReadProperties(numbered)->AutoNumFmtStr(), u"0"_s);
}

TEST(clsBatch, ARestoreUsesTheBatchsFoldersAfterTheRecentFoldersMoved)
{
    BatchTestTree t;
    for (const QString &f : {u"in"_s, u"in/PMX_Output"_s, u"elsewhere"_s})
        t.mkdir(f);
    // While the application object exists, a new batch starts with its recent folders, which is
    // why none are set on the batch below.
    gApp = std::make_unique<clsApplication>();
    gApp->setMRUInputFolder(t.at(u"in"_s));
    gApp->setMRUOutputFolder(t.at(u"in/PMX_Output"_s));
    gApp->setMRUTNOutputFolder(t.at(u"in/PMX_Output"_s));
    clsBatch batch;
    EXPECT_EQ(batch.InputFolder(), t.at(u"in/"_s));
    EXPECT_EQ(batch.OutPutFolder(), t.at(u"in/PMX_Output/"_s));
    addImages(batch, {u"a.jpg"_s});
    PropertyBag bag;
    batch.WriteProperties(bag);

    // These folders equal what a new batch would start with at this moment, but they must be
    // stored all the same. If they were left out as defaults, the restore would pick up whatever
    // folders are recent by then.
    for (const QString &key : {u"InputFolder"_s, u"OutputFolder"_s, u"TNOutputFolder"_s})
        EXPECT_TRUE(bag.contains(key)) << qPrintable(key);
    gApp->setMRUInputFolder(t.at(u"elsewhere"_s));
    gApp->setMRUOutputFolder(t.at(u"elsewhere"_s));
    gApp->setMRUTNOutputFolder(t.at(u"elsewhere"_s));
    std::unique_ptr<clsBatch> back = clsBatch::ReadProperties(bag);
    // The globals are cleared before the ASSERT, which leaves the test on failure and would
    // otherwise hand them on to later tests.
    gApp.reset();
    gBatchLog.reset();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->InputFolder(), t.at(u"in/"_s));
    EXPECT_EQ(back->OutPutFolder(), t.at(u"in/PMX_Output/"_s));
    EXPECT_EQ(back->TNOutPutFolder(), t.at(u"in/PMX_Output/"_s));
}

// Each function damages one thing in a valid backup, so a refusal can be traced to that entry.
struct RestoreCase { const char *label; void (*damage)(PropertyBag &); };
class RefusedRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RefusedRestore, SaysTheBackupIsOutOfDate)
{
    clsBatch batch;
    batch.setInputFolder(u"/photos/in"_s);
    batch.setOutPutFolder(u"/photos/out"_s);
    batch.setTNOutPutFolder(u"/photos/out"_s);
    addImages(batch, {u"a.jpg"_s});
    PropertyBag bag;
    batch.WriteProperties(bag);
    GetParam().damage(bag);
    // The queued OK answers the one box that is expected. A refused backup gives a null pointer
    // and not a half-filled batch, so callers have to test the result.
    MessageBoxAnswers answers({MsgBox::vbOK});
    EXPECT_EQ(clsBatch::ReadProperties(bag), nullptr);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"The backup is out of date and can't be restored."_s);
    EXPECT_EQ(answers.last().style, MsgBox::vbOKOnly);
}

// The rows cover missing entries, entries of the wrong type, and values of the right type that
// break a rule: a folder must be absolute and end with a slash, and a number format may hold
// nothing but zeros.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedRestore, ::testing::Values(
    RestoreCase{"NoImages", [](PropertyBag &b) { b.remove(u"Images"_s); }},
    RestoreCase{"NoOutputSettings", [](PropertyBag &b) { b.remove(u"BatchOutputSettings"_s); }},
    RestoreCase{"ImagesOfTheWrongKind", [](PropertyBag &b) { b.WriteProperty(u"Images"_s, u"list"_s); }},
    RestoreCase{"AnOutputSettingOfTheWrongKind",
                [](PropertyBag &b) {
                    // The wrong value sits one level down, inside the settings' own bag. An error
                    // there has to refuse the whole backup too.
                    PropertyBag s;
                    s.WriteProperty(u"OutFolderOpt"_s, u"two"_s);
                    b.WriteProperty(u"BatchOutputSettings"_s, s);
                }},
    RestoreCase{"AFolderOfTheWrongKind", [](PropertyBag &b) { b.WriteProperty(u"InputFolder"_s, qint32(1)); }},
    RestoreCase{"NoOutputFolder", [](PropertyBag &b) { b.remove(u"OutputFolder"_s); }},
    RestoreCase{"NoThumbnailFolder", [](PropertyBag &b) { b.remove(u"TNOutputFolder"_s); }},
    RestoreCase{"ARelativeInputFolder", [](PropertyBag &b) { b.WriteProperty(u"InputFolder"_s, u"photos/in/"_s); }},
    RestoreCase{"AFolderWithoutItsSlash", [](PropertyBag &b) { b.WriteProperty(u"OutputFolder"_s, u"/photos"_s); }},
    RestoreCase{"AFormatThatIsNotZeros", [](PropertyBag &b) { b.WriteProperty(u"AutoNumFmtStr"_s, u"#,##0"_s); }}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
