/*
 * Tests an image list against real files, from adding and moving between images to undo,
 * registering results, removal, reset and storing. The tests drive one list that lives in a
 * fixture on top of OpenBatch, which supplies the folders and the helper that writes files. Two
 * further fixtures build on it, one running a table of registration cases and one starting from a
 * list of saved images. An image's error and file name have to be set before it is registered,
 * because registering turns them into states and moves the counters that the tests then compare as
 * one value.
 */
#include <QFile>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "app/model/tests/OpenBatch.h"
#include "platform/FileFaults.h"
#include "platform/PropertyBag.h"
#include "platform/ScreenPointer.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

using modSubMain::MakeAppErrNo;

// Holds one reading of the list's counters, so that a test can compare them in one expectation.
// The braced values in the tests follow the field order: {1, 0, 1, 1} is one saved, none errored,
// one failed thumbnail, one image in total.
struct Counts
{
    qint16 saved, errored, thumbnails, total;
    bool operator==(const Counts &) const = default;
};

Counts countsOf(const clsImages &list)
{
    Counts c{};
    list.GetCounts(c.saved, c.errored, c.thumbnails, c.total);
    return c;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Counts;
// without it a failed comparison would print raw bytes.
void PrintTo(const Counts &c, std::ostream *os)
{
    *os << "saved " << c.saved << ", errored " << c.errored << ", thumbnails " << c.thumbnails << ", total " << c.total;
}

class ImageList : public OpenBatch
{
protected:
    // Adds the names and marks every image initialised, as its first display does.
    void addShown(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            list.Add(QString::fromLatin1(n))->setFirstTime(false);
    }

    // Separate from batch().Images(), the open batch's own list. As a member of the derived
    // fixture it is destroyed before the OpenBatch base.
    clsImages list;
};

TEST(ImageListNew, IsEmptyWithoutACurrentImage)
{
    clsImages list;
    // Positions start at 1, and -1 means that no image is current.
    EXPECT_EQ(list.ImageNo(), -1);
    EXPECT_FALSE(list.IsFirstImage());
    EXPECT_FALSE(list.IsLastImage());
    EXPECT_EQ(list.GetCurrImage(), nullptr);
    EXPECT_EQ(list.GetNextImage(), nullptr);
    // With no images, none is left that is neither saved nor errored, so the empty list counts as
    // finished.
    EXPECT_TRUE(list.IsFinished());
    EXPECT_EQ(list.ImageState(), UnSaved_reg);
    EXPECT_EQ(list.Item(1), nullptr);
}

TEST_F(ImageList, AddGivesRunningNumbersAndMakesTheFirstCurrent)
{
    clsImage *first = list.Add(u"a.jpg"_s);
    list.Add(u"b.jpg"_s);
    clsImage *third = list.Add(u"c.jpg"_s);
    EXPECT_EQ(list.Count(), 3);
    // ImageNo of an image is its running number, while ImageNo of the list is the position of the
    // current image. The two agree here only because nothing has been removed.
    EXPECT_EQ(first->ImageNo(), 1);
    EXPECT_EQ(third->ImageNo(), 3);
    EXPECT_EQ(third->OriginalInputFileName(), u"c.jpg"_s);
    EXPECT_EQ(third->InputFName(), inFolder + u"c.jpg"_s);
    EXPECT_TRUE(third->FirstTime());
    EXPECT_EQ(list.ImageNo(), 1);
    EXPECT_TRUE(list.IsFirstImage());
    // No snapshot was taken: leaving the first image keeps its changes.
    first->setFirstTime(false);
    first->ImageSettings()->setBrightnessLevel(40);
    EXPECT_EQ(list.GetNextImage()->ImageNo(), 2);
    EXPECT_EQ(first->ImageSettings()->BrightnessLevel(), 40);
}

TEST_F(ImageList, NavigationStopsAtTheEnds)
{
    addShown({"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(list.GetLastImage()->ImageNo(), 3);
    EXPECT_TRUE(list.IsLastImage());
    // The change is made on the current image, so a refused move that still ran the undo would
    // lose the 9.
    list.Item(3)->ImageSettings()->setContrastLevel(9);
    EXPECT_EQ(list.GetNextImage(), nullptr);
    EXPECT_EQ(list.ImageNo(), 3);
    EXPECT_EQ(list.Item(3)->ImageSettings()->ContrastLevel(), 9) << "no undo when nothing moves";
    EXPECT_EQ(list.GetPreviousImage()->ImageNo(), 2);
    EXPECT_EQ(list.GetFirstImage()->ImageNo(), 1);
    EXPECT_EQ(list.GetPreviousImage(), nullptr);
    // The flag makes the returned image current, as the next line confirms.
    EXPECT_EQ(list.Item(2, true)->ImageNo(), 2);
    EXPECT_EQ(list.ImageNo(), 2);
    EXPECT_EQ(list.Item(3)->ImageNo(), 3);
    EXPECT_EQ(list.ImageNo(), 2) << "Item without the flag leaves the current image";
    // 0 and 4 lie just outside the valid positions 1 to 3; both are refused with null and the
    // current position stays at 2.
    EXPECT_EQ(list.SelectImage(0), nullptr);
    EXPECT_EQ(list.SelectImage(4), nullptr);
    EXPECT_EQ(list.ImageNo(), 2);
}

TEST_F(ImageList, LeavingAnImageUndoesItsUnsavedChanges)
{
    addShown({"a.jpg", "b.jpg"});
    clsImage *a = list.GetFirstImage(); // snapshot of the shown image
    a->ImageSettings()->setBrightnessLevel(50);
    a->setNewFileSize(777);
    // The buffer still holds the value from the moment of selection, 0, while the image itself
    // already has 50.
    EXPECT_EQ(list.UndoBufferSettings().BrightnessLevel(), 0);
    list.GetNextImage();
    EXPECT_EQ(a->ImageSettings()->BrightnessLevel(), 0);
    // The snapshot covers more than the settings: the file size also falls back, from 777 to 0.
    EXPECT_EQ(a->NewFileSize(), 0);

    // GetCurrImage takes the snapshot again: the changes become the baseline.
    list.GetFirstImage();
    a->ImageSettings()->setBrightnessLevel(60);
    // The new snapshot contains 60, so the undo on leaving puts 60 back over 60.
    list.GetCurrImage();
    list.GetNextImage();
    EXPECT_EQ(a->ImageSettings()->BrightnessLevel(), 60);

    // After a save the saved state is the baseline.
    list.GetFirstImage();
    a->ImageSettings()->setContrastLevel(5);
    // The buffer now holds 5, so the explicit undo below turns the later 6 back into 5 without
    // leaving the image.
    list.UpdateUndoBuffer();
    a->ImageSettings()->setContrastLevel(6);
    list.UndoUnsavedChanges();
    EXPECT_EQ(a->ImageSettings()->ContrastLevel(), 5);
}

TEST_F(ImageList, UndoSwitchedOffKeepsChangesAndEmptiesTheBuffer)
{
    addShown({"a.jpg", "b.jpg"});
    clsImage *a = list.GetFirstImage();
    a->ImageSettings()->setBrightnessLevel(50);
    // Undo is on again by the time the list moves, so only the emptied buffer can explain why 50
    // survives.
    list.setUndoEnabled(false);
    list.setUndoEnabled(true); // the buffer stays empty until the next selection
    list.GetNextImage();
    EXPECT_EQ(a->ImageSettings()->BrightnessLevel(), 50);

    // This time undo stays off through both selection and leaving, so 70 is kept.
    list.setUndoEnabled(false);
    list.GetFirstImage();
    a->ImageSettings()->setBrightnessLevel(70);
    list.GetNextImage();
    EXPECT_EQ(a->ImageSettings()->BrightnessLevel(), 70);
}

// Valid becomes a file with a few bytes, Empty a file of length zero, and Missing no file at all.
enum class File { Valid, Empty, Missing };

// What one round sets up before registering. An error of 0 means that the step succeeded.
struct Outcome
{
    qint32 error;
    File file;
    qint32 thumbnailError;
    bool thumbnailWanted;
};

struct RegisterCase
{
    // Becomes part of the test's name, so it must be unique in the table and consist of letters,
    // digits or underscores.
    const char *label;
    Outcome first, second;
    ERegistryState state, thumbnailState;
    Counts counts;
};
class ImageRegistration : public ImageList, public ::testing::WithParamInterface<RegisterCase> {};

// The image is registered after the first outcome, then after the second; the table gives the states
// and counters after the second.
TEST_P(ImageRegistration, MovesStatesAndCounters)
{
    const RegisterCase &c = GetParam();
    clsImage *image = list.Add(u"a.jpg"_s);
    image->setOutputFName(u"a_out.jpg"_s);
    // The image is given a bare name, which resolves against the output folder; this is the path
    // where registering looks for the file.
    const QString out = outFolder + u"a_out.jpg"_s;
    for (const Outcome &o : {c.first, c.second}) {
        image->setImageError(o.error);
        image->setThumbNailError(o.thumbnailError);
        image->ImageSettings()->setThumbNail(o.thumbnailWanted);
        // Clears the file of the round before, so that Missing after Valid stands for an output
        // deleted from outside.
        QFile::remove(out);
        if (o.file != File::Missing)
            write(out, o.file == File::Valid ? QByteArrayLiteral("jpeg") : QByteArray());
        // Without arguments this registers the current image under its own output name. The single
        // image became current when it was added.
        list.RegisterImage();
    }
    EXPECT_EQ(image->ImageState(), c.state);
    EXPECT_EQ(image->ThumbNailState(), c.thumbnailState);
    EXPECT_EQ(countsOf(list), c.counts);
    EXPECT_EQ(image->ThumbNailError(), c.second.thumbnailError) << "registering never clears an error";
    bool tnError = false;
    EXPECT_EQ(list.ImageState(1, &tnError), c.state);
    // The flag needs both an error and a wanted thumbnail: in FailedThumbnailNoLongerWanted the
    // error is still set but the flag is false.
    EXPECT_EQ(tnError, c.second.thumbnailError != 0 && c.second.thumbnailWanted);
}

// For registering, any nonzero value is a failure.
const qint32 fullDisk = MakeAppErrNo(44, 12);
const qint32 tnFailed = MakeAppErrNo(44, 6);

// An error outweighs the file, and without an error only a file with content counts as saved. A
// change of state takes the image out of its old counter before it enters the new one: in
// ErrorOnASavedImage the first round gives saved 1, the second gives saved 0 and errored 1,
// although the file is still valid. Registering the same state twice changes nothing. The
// thumbnail counter moves independently, so an image can be saved and still have a failed
// thumbnail.
INSTANTIATE_TEST_SUITE_P(Table, ImageRegistration, ::testing::Values(
    RegisterCase{"ErrorOnAnUnsavedImage", {0, File::Missing, 0, false}, {fullDisk, File::Missing, 0, false},
                 Errored_reg, UnSaved_reg, {0, 1, 0, 1}},
    RegisterCase{"ErrorOnASavedImage", {0, File::Valid, 0, false}, {fullDisk, File::Valid, 0, false},
                 Errored_reg, UnSaved_reg, {0, 1, 0, 1}},
    RegisterCase{"SameErrorTwiceCountsOnce", {fullDisk, File::Missing, 0, false}, {fullDisk, File::Missing, 0, false},
                 Errored_reg, UnSaved_reg, {0, 1, 0, 1}},
    RegisterCase{"SavedWithAValidFile", {0, File::Missing, 0, false}, {0, File::Valid, 0, false},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}},
    RegisterCase{"UnsavedWithAnEmptyFile", {0, File::Missing, 0, false}, {0, File::Empty, 0, false},
                 UnSaved_reg, UnSaved_reg, {0, 0, 0, 1}},
    RegisterCase{"SavedAgainCountsOnce", {0, File::Valid, 0, false}, {0, File::Valid, 0, false},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}},
    RegisterCase{"SavedOutputDeletedOutside", {0, File::Valid, 0, false}, {0, File::Missing, 0, false},
                 UnSaved_reg, UnSaved_reg, {0, 0, 0, 1}},
    RegisterCase{"ErrorClearedWithAValidFile", {fullDisk, File::Missing, 0, false}, {0, File::Valid, 0, false},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}},
    RegisterCase{"ErrorClearedWithAnEmptyFile", {fullDisk, File::Missing, 0, false}, {0, File::Empty, 0, false},
                 UnSaved_reg, UnSaved_reg, {0, 0, 0, 1}},
    RegisterCase{"WantedThumbnailFails", {0, File::Missing, 0, true}, {0, File::Valid, tnFailed, true},
                 Saved_reg, Errored_reg, {1, 0, 1, 1}},
    RegisterCase{"ThumbnailFailsTwiceCountsOnce", {0, File::Valid, tnFailed, true}, {0, File::Valid, tnFailed, true},
                 Saved_reg, Errored_reg, {1, 0, 1, 1}},
    RegisterCase{"FailedThumbnailNoLongerWanted", {0, File::Valid, tnFailed, true}, {0, File::Valid, tnFailed, false},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}},
    RegisterCase{"UnwantedThumbnailErrorNeverCounts", {0, File::Valid, tnFailed, false}, {0, File::Valid, tnFailed, false},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}},
    RegisterCase{"ThumbnailRepaired", {fullDisk, File::Missing, tnFailed, true}, {0, File::Valid, 0, true},
                 Saved_reg, UnSaved_reg, {1, 0, 0, 1}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ImageList, RegisterFindsTheImageByPositionAndTestsTheFileGiven)
{
    addShown({"a.jpg", "b.jpg"});
    write(root + u"elsewhere.jpg"_s);
    // The path given here replaces the image's own output name, which was never set.
    list.RegisterImage(2, root + u"elsewhere.jpg"_s);
    EXPECT_EQ(list.ImageState(2), Saved_reg);
    EXPECT_EQ(list.ImageState(1), UnSaved_reg);
    list.RegisterImage(3, root + u"elsewhere.jpg"_s); // no image there
    list.RegisterImage(0, root + u"elsewhere.jpg"_s);
    EXPECT_EQ(countsOf(list), (Counts{1, 0, 0, 2}));
    EXPECT_EQ(list.ImageState(0), UnSaved_reg);
    EXPECT_EQ(list.ImageState(3), UnSaved_reg);
    EXPECT_FALSE(list.IsFinished());
    list.Item(1)->setImageError(fullDisk);
    // Registering by position did not move the current image, so this call still applies to the
    // first one.
    list.RegisterImage();
    EXPECT_TRUE(list.IsFinished()) << "one saved and one errored of two";
}

TEST_F(ImageList, RemoveUncountsByTheStatesAndMovesTheCurrentImage)
{
    addShown({"a.jpg", "b.jpg", "c.jpg"});
    write(outFolder + u"a.jpg"_s);
    list.Item(1)->setOutputFName(u"a.jpg"_s);
    list.RegisterImage(1);
    list.Item(2)->setImageError(fullDisk);
    list.Item(2)->setThumbNailError(tnFailed);
    list.Item(2)->ImageSettings()->setThumbNail(true);
    list.RegisterImage(2);
    // A thumbnail error that was never registered is not in the counters and must not leave them.
    list.Item(3)->setThumbNailError(tnFailed);
    list.Item(3)->ImageSettings()->setThumbNail(true);
    EXPECT_EQ(countsOf(list), (Counts{1, 1, 1, 3}));

    // Makes the image about to be removed the current one, so that its removal has to move the
    // position from 3 to 2.
    list.GetLastImage();
    list.Remove(3);
    EXPECT_EQ(countsOf(list), (Counts{1, 1, 1, 2}));
    EXPECT_EQ(list.ImageNo(), 2);
    // This image was counted as errored and as a failed thumbnail, so both counters drop by one
    // along with the total.
    list.Remove(2);
    EXPECT_EQ(countsOf(list), (Counts{1, 0, 0, 1}));
    // No image has this position, so the call changes nothing.
    list.Remove(5);
    list.Remove(1);
    EXPECT_EQ(countsOf(list), (Counts{0, 0, 0, 0}));
    EXPECT_EQ(list.ImageNo(), -1);
    // Three images were added before, so the next running number is 4 although its position is 1.
    EXPECT_EQ(list.Add(u"d.jpg"_s)->ImageNo(), 4) << "running numbers go on";
    EXPECT_EQ(list.ImageNo(), 1) << "an emptied list makes the next image current";
}

// Starts with two saved images whose files are on disk, one of them with a registered thumbnail
// error, so that a reset has states, counters and files to clear.
class ImageListReset : public ImageList
{
protected:
    void SetUp() override
    {
        ImageList::SetUp();
        for (const char *n : {"a.jpg", "b.jpg"}) {
            const QString name = QString::fromLatin1(n);
            write(inFolder + name);
            clsImage *image = list.Add(name);
            image->setFirstTime(false);
            image->setOutputFName(u"out_"_s + name);
            image->setThumbnailFName(u"tn_"_s + name);
            image->ImageSettings()->setThumbNail(true);
            // out_b.jpg is written before the second image gets another output name, which leaves
            // it on disk with no image pointing to it.
            write(outFolder + u"out_"_s + name);
            write(tnFolder + u"tn_"_s + name);
        }
        // The second image's output name leads to the first image's input.
        list.Item(2)->setOutputFName(inFolder + u"a.jpg"_s);
        list.Item(1)->setThumbNailError(tnFailed);
        list.RegisterImage(1);
        list.RegisterImage(2);
        // Checks the starting point; otherwise the zero counters after the reset would prove
        // nothing.
        ASSERT_EQ(countsOf(list), (Counts{2, 0, 1, 2}));
    }
    // The part of a reset that holds whether or not files could be deleted: states and counters
    // return to the start, while the total stays at 2.
    void expectReset()
    {
        EXPECT_EQ(countsOf(list), (Counts{0, 0, 0, 2}));
        for (const clsImage &image : list) {
            EXPECT_TRUE(image.FirstTime());
            EXPECT_EQ(image.ImageState(), UnSaved_reg);
            EXPECT_EQ(image.ThumbNailState(), UnSaved_reg);
        }
        EXPECT_EQ(list.Item(1)->ThumbNailError(), tnFailed) << "errors stay until the next display";
        EXPECT_EQ(ScreenPointer::mousePointer(), ScreenPointer::vbDefault);
    }
};

TEST_F(ImageListReset, ReadyVolumeLosesTheOutputsButNeverAnInput)
{
    list.ResetState();
    expectReset();
    EXPECT_FALSE(QFile::exists(outFolder + u"out_a.jpg"_s));
    EXPECT_FALSE(QFile::exists(tnFolder + u"tn_a.jpg"_s));
    EXPECT_FALSE(QFile::exists(tnFolder + u"tn_b.jpg"_s));
    EXPECT_TRUE(QFile::exists(inFolder + u"a.jpg"_s));
    EXPECT_TRUE(QFile::exists(inFolder + u"b.jpg"_s));
    EXPECT_TRUE(QFile::exists(outFolder + u"out_b.jpg"_s)) << "never named by an image";
}

TEST_F(ImageListReset, UnavailableVolumeKeepsEveryFile)
{
    // Makes listing a volume's root fail and lets other operations through. The fault lasts as
    // long as this object, so it must outlive the reset.
    const FileFaults::Scope notReady([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::ListRoot ? EIO : 0; });
    list.ResetState();
    expectReset();
    EXPECT_TRUE(QFile::exists(outFolder + u"out_a.jpg"_s));
    EXPECT_TRUE(QFile::exists(tnFolder + u"tn_a.jpg"_s));
    EXPECT_TRUE(QFile::exists(tnFolder + u"tn_b.jpg"_s));
}

TEST_F(ImageListReset, ListThatIsNotTheOpenBatchsStillKeepsItsInputs)
{
    clsImages &open = batch().Images();
    open.Add(u"b.jpg"_s);
    // The second image's output already leads to a.jpg in the input folder, so both input files
    // are now named as something to delete.
    list.Item(1)->setThumbnailFName(inFolder + u"b.jpg"_s); // the open batch's input, through this list
    list.ResetState();
    EXPECT_TRUE(QFile::exists(inFolder + u"a.jpg"_s));
    EXPECT_TRUE(QFile::exists(inFolder + u"b.jpg"_s));
}

PropertyBag propertiesOf(const clsImages &list)
{
    PropertyBag bag;
    list.WriteProperties(bag);
    return bag;
}

TEST_F(ImageList, StoredListReadsBackEqual)
{
    EXPECT_EQ(propertiesOf(list).count(), 0) << "an empty list leaves every default out";
    addShown({"a.jpg", "b.jpg", "c.jpg"});
    write(outFolder + u"b.jpg"_s);
    list.Item(2)->setOutputFName(u"b.jpg"_s);
    list.RegisterImage(2);
    list.Item(3)->setImageError(fullDisk);
    list.RegisterImage(3);
    list.GetLastImage();
    const PropertyBag bag = propertiesOf(list);
    // The thumbnail counter is 0, its default, and is therefore not among the names.
    EXPECT_EQ(bag.names(), (QStringList{u"Count"_s, u"K1"_s, u"K2"_s, u"K3"_s, u"CurrImageIdx"_s, u"SavedCnt"_s,
                                        u"ErrorCnt"_s}));

    clsImages restored;
    // Goes through the serialised contents rather than the bag itself, so the byte form is tested
    // as well.
    const ImageListReadReport report = restored.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_FALSE(report.Damaged());
    EXPECT_TRUE(propertiesOf(restored) == bag);
    EXPECT_EQ(restored.ImageNo(), 3);
    EXPECT_EQ(countsOf(restored), (Counts{1, 1, 0, 3}));
}

TEST_F(ImageList, DamagedStoredListIsReadAsFarAsItIsSound)
{
    addShown({"a.jpg", "b.jpg", "c.jpg"});
    write(outFolder + u"c.jpg"_s);
    list.Item(3)->setOutputFName(u"c.jpg"_s);
    list.RegisterImage(3);
    PropertyBag bag = propertiesOf(list);
    // Three independent kinds of damage: a record of the wrong type, a saved counter of 3 where
    // the records give 1, and a current position of 9 in a list of three.
    bag.WriteProperty(u"K2"_s, PropValue(u"not a record"_s));
    bag.WriteProperty(u"SavedCnt"_s, PropValue(qint16(3)));
    bag.WriteProperty(u"CurrImageIdx"_s, PropValue(qint16(9)));

    clsImages restored;
    const ImageListReadReport report = restored.ReadProperties(bag);
    EXPECT_TRUE(report.Damaged());
    EXPECT_EQ(report.SkippedRecords, 1);
    EXPECT_TRUE(report.CountersDisagreed);
    EXPECT_TRUE(report.CurrImageIdxOutside);
    EXPECT_EQ(restored.Count(), 2);
    // The records after the bad one move up, so the third image is now at position 2 but keeps its
    // running number 3.
    EXPECT_EQ(restored.Item(2)->ImageNo(), 3);
    EXPECT_EQ(countsOf(restored), (Counts{1, 0, 0, 2})) << "counted from the records read";
    EXPECT_EQ(restored.ImageNo(), -1) << "an index outside the list leaves no current image";

    PropertyBag missingRecord;
    missingRecord.WriteProperty(u"Count"_s, PropValue(qint16(2)));
    // Count promises two records but only K1 exists, so K2 is reported as skipped. An empty bag is
    // still accepted as a record.
    missingRecord.WriteProperty(u"K1"_s, PropValue(PropertyBag()));
    clsImages partial;
    EXPECT_EQ(partial.ReadProperties(missingRecord).SkippedRecords, 1);
    EXPECT_EQ(partial.Count(), 1);

    PropertyBag badCount;
    // With text in place of a number there is no telling how many records to read, so the list
    // stays empty.
    badCount.WriteProperty(u"Count"_s, PropValue(u"many"_s));
    clsImages none;
    EXPECT_TRUE(none.ReadProperties(badCount).CountUnreadable);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(ImageList, RestoredCurrentImageHasItsSnapshot)
{
    addShown({"a.jpg", "b.jpg"});
    list.GetLastImage();
    const PropertyBag bag = propertiesOf(list);
    clsImages restored;
    restored.ReadProperties(bag);
    // No selecting call comes between reading and this change, so the snapshot that turns 30 back
    // into 0 must have been taken while reading.
    abiImage *b = restored.Item(2);
    b->ImageSettings()->setBrightnessLevel(30);
    restored.GetFirstImage();
    EXPECT_EQ(b->ImageSettings()->BrightnessLevel(), 0);
}

} // namespace
