/*
 * Checks the image record from outside: how stored names resolve to paths, how error numbers are
 * classified, how a record is copied, blanked and stored, and how SelectiveUndo winds back a
 * record and its files. Tests that resolve against folders build on OpenBatch, whose SetUp must
 * have run before a bare name has a folder to go to; the others need only records on the stack.
 * Whole records are compared by writing both into property bags, with fillRecord supplying values
 * that show up there. The undo tests work with two records, the current one and a snapshot, and
 * with real files on disk.
 */
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"
#include "app/model/tests/OpenBatch.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

using modSubMain::MakeAppErrNo;

// Adds nothing to OpenBatch but a suite name; the expected paths are built from its inFolder,
// outFolder and tnFolder.
class ImageRecord : public OpenBatch {};

// One row of the name table. It holds functions rather than finished strings because the table is
// built before a fixture exists, while the folders and gApp can be read only when the test runs.
struct NameCase
{
    const char *label;
    std::function<void(clsImage &)> store;
    std::function<QString(const clsImage &, const ImageRecord &)> resolve;
    std::function<QString(const ImageRecord &)> expected;
};
// Takes the parameter through WithParamInterface, since OpenBatch already brings the gtest base
// class that TestWithParam would add a second time.
class ImageNames : public ImageRecord, public ::testing::WithParamInterface<NameCase> {};

// Stores a name in a fresh record, resolves it and compares it with what the row derives from the
// same fixture, so the batch's folders need not be spelled out in the table.
TEST_P(ImageNames, ResolveAgainstTheOpenBatch)
{
    clsImage image;
    GetParam().store(image);
    EXPECT_EQ(GetParam().resolve(image, *this), GetParam().expected(*this));
}

// An empty name resolves to an empty string, not to a bare folder. Output and thumbnail names that
// hold a path are used as they are; bare ones get a folder in front. A colon makes no path, so
// "c:a.jpg" lands in the output folder. An input name that is not temporary gets the folder by
// plain joining, even if it starts with a slash: "/other/" and "/abs/p.jpg" give
// "/other//abs/p.jpg". A temporary input ignores the folder passed and uses the one from the
// preferences.
INSTANTIATE_TEST_SUITE_P(LinuxForms, ImageNames, ::testing::Values(
    NameCase{"EmptyOutputStaysEmpty", [](clsImage &i) { i.setOutputFName(QString()); },
             [](const clsImage &i, const ImageRecord &) { return i.OutputFName(); },
             [](const ImageRecord &) { return QString(); }},
    NameCase{"BareOutputGoesToTheOutputFolder", [](clsImage &i) { i.setOutputFName(u"a.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OutputFName(); },
             [](const ImageRecord &t) { return t.outFolder + u"a.jpg"_s; }},
    NameCase{"BareOutputGoesToTheFolderGiven", [](clsImage &i) { i.setOutputFName(u"a.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OutputFName(u"/restored/out/"_s); },
             [](const ImageRecord &) { return u"/restored/out/a.jpg"_s; }},
    NameCase{"OutputPathIsUsedAsItIs", [](clsImage &i) { i.setOutputFName(u"/media/usb/a.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OutputFName(u"/restored/out/"_s); },
             [](const ImageRecord &) { return u"/media/usb/a.jpg"_s; }},
    NameCase{"OutputWithAColonIsAName", [](clsImage &i) { i.setOutputFName(u"c:a.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OutputFName(); },
             [](const ImageRecord &t) { return t.outFolder + u"c:a.jpg"_s; }},
    NameCase{"EmptyThumbnailStaysEmpty", [](clsImage &) {},
             [](const clsImage &i, const ImageRecord &) { return i.ThumbnailFName(); },
             [](const ImageRecord &) { return QString(); }},
    NameCase{"BareThumbnailGoesToTheThumbnailFolder", [](clsImage &i) { i.setThumbnailFName(u"tn.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.ThumbnailFName(); },
             [](const ImageRecord &t) { return t.tnFolder + u"tn.jpg"_s; }},
    NameCase{"ThumbnailPathIsUsedAsItIs", [](clsImage &i) { i.setThumbnailFName(u"/srv/tn.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.ThumbnailFName(); },
             [](const ImageRecord &) { return u"/srv/tn.jpg"_s; }},
    NameCase{"InputGoesToTheInputFolder", [](clsImage &i) { i.setInputFName(u"p.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.InputFName(); },
             [](const ImageRecord &t) { return t.inFolder + u"p.jpg"_s; }},
    NameCase{"InputThatLooksLikeAPathIsStillPrefixed", [](clsImage &i) { i.setInputFName(u"/abs/p.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.InputFName(u"/other/"_s); },
             [](const ImageRecord &) { return u"/other//abs/p.jpg"_s; }},
    NameCase{"EmptyInputStaysEmpty", [](clsImage &) {},
             [](const clsImage &i, const ImageRecord &) { return i.InputFName(); },
             [](const ImageRecord &) { return QString(); }},
    NameCase{"TemporaryInputIsInTheTemporaryDataFolder", [](clsImage &i) { i.setInputFName(u"PMX1.tmp"_s, true); },
             [](const clsImage &i, const ImageRecord &) { return i.InputFName(u"/other/"_s); },
             [](const ImageRecord &) { return gApp->clsOptions().Preferences()->TmpDataFolder() + u"PMX1.tmp"_s; }},
    NameCase{"OriginalInputWithItsFolder", [](clsImage &i) { i.setOriginalInputFileName(u"o.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OriginalInputFileName(true); },
             [](const ImageRecord &t) { return t.inFolder + u"o.jpg"_s; }},
    NameCase{"OriginalInputAlone", [](clsImage &i) { i.setOriginalInputFileName(u"o.jpg"_s); },
             [](const clsImage &i, const ImageRecord &) { return i.OriginalInputFileName(); },
             [](const ImageRecord &) { return u"o.jpg"_s; }}),
    [](const auto &info) { return std::string(info.param.label); });

// With this folder type the stored name of a temporary input is already a full path, so no folder
// is put in front of it.
TEST_F(ImageRecord, TemporaryInputInTheSystemTemporaryFolderIsItsStoredPath)
{
    // Takes the fixture down and sets it up again around the two writes, so that the preferences
    // are built from the stored values. The TearDown that gtest runs at the end then pairs with
    // this second SetUp.
    TearDown();
    StoredSettings::write(u"UserPreferences"_s, u"TmpDataFolderTypeCur"_s, u"3"_s);
    StoredSettings::write(u"UserPreferences"_s, u"TmpDataFolderTypeNew"_s, u"3"_s);
    OpenBatch::SetUp();
    // Ends the test at once on another folder type, because the checks below would then exercise a
    // different rule.
    ASSERT_EQ(gApp->clsOptions().Preferences()->TmpDataFolderTypeCur(), TempFolder_dfc);
    clsImage image;
    image.setInputFName(u"/tmp/PMX2.tmp"_s, true);
    // Starts false, so the true checked below can only have been written by the call.
    bool isTemp = false;
    // The "?" would turn up in the result if the folder argument were used for a temporary input.
    EXPECT_EQ(image.InputFName(u"?"_s, &isTemp), u"/tmp/PMX2.tmp"_s);
    EXPECT_TRUE(isTemp);
}

// Without a batch there is no folder to fall back on, so the calls raise instead of returning a
// bare name that looks like a finished path.
TEST_F(ImageRecord, ResolvingWithoutAnOpenBatchRaises)
{
    MainWindow()->setClsBatch(nullptr);
    clsImage image;
    image.setOutputFName(u"a.jpg"_s);
    image.setInputFName(u"p.jpg"_s);
    // The lambdas put off each call until it is inside the try block, so a raise from one does not
    // keep the next from being checked.
    for (const auto &resolve : std::initializer_list<std::function<QString()>>{
             [&] { return image.OutputFName(); }, [&] { return image.InputFName(); },
             [&] { return image.OriginalInputFileName(true); }}) {
        try {
            resolve();
            // Records the failure and goes on with the next call, where FAIL would leave the whole
            // test.
            ADD_FAILURE() << "no error";
        } catch (const ZxError &e) {
            EXPECT_EQ(e.number(), RuntimeErrors::ObjectVariableNotSet);
        }
    }
    EXPECT_EQ(image.OutputFName(u"/given/"_s), u"/given/a.jpg"_s) << "a folder given needs no batch";
}

// An error number with the answers expected for it. The number is either a composite from
// MakeAppErrNo, with the context first and the detail second, or a plain one.
struct QueryCase
{
    const char *label;
    qint32 errNo;
    // In the table io is the widest answer: a row with loading, unsupported or saving set has io
    // set too, and a retriable row is also a saving one.
    bool loading, unsupported, io, saving, retriable;
};
class ImageQueries : public ::testing::TestWithParam<QueryCase> {};

// Each number is tested once as the record's own error (-1) and once given, through the TN forms too.
TEST_P(ImageQueries, ClassifyByContextAndDetail)
{
    const QueryCase &c = GetParam();
    clsImage image;
    image.setImageError(c.errNo);
    image.setThumbNailError(c.errNo);
    // Starts as the opposite of the expected answer, so a call that leaves the out-parameter
    // untouched fails the next check.
    bool unsupported = !c.unsupported;
    EXPECT_EQ(image.ErrorLoadingInput(-1, &unsupported), c.loading);
    EXPECT_EQ(unsupported, c.unsupported);
    EXPECT_EQ(image.IOError(), c.io);
    EXPECT_EQ(image.IOErrorTN(), c.io);
    EXPECT_EQ(image.IOErrorSaving(), c.saving);
    EXPECT_EQ(image.IOErrorSavingTN(), c.saving);
    EXPECT_EQ(image.IsRetriableIoError(c.errNo), c.retriable);
    // Has no error of its own, so the answers below can come only from the number passed in.
    const clsImage clean;
    EXPECT_EQ(clean.ErrorLoadingInput(c.errNo), c.loading);
    EXPECT_EQ(clean.IOErrorSaving(c.errNo), c.saving);
    EXPECT_EQ(clean.IOErrorSavingTN(c.errNo), c.saving);
    EXPECT_FALSE(clean.IOError()) << "the default is the record's own error";
}

// Context and detail decide together. Contexts 30 and 32 count as loading an input, 31 and 33 do
// not. In context 44, details 7, 10, 11, 12, 13 and 21 are saving errors, and of these 7 and 12
// are not retriable; details 6 and 1 are input/output errors only. Detail 10 loses both the saving
// and the retriable answer in context 45. The plain number 4410 shows the digits of 44 and 10 but
// matches nothing, because it is not a composite.
INSTANTIATE_TEST_SUITE_P(Table, ImageQueries, ::testing::Values(
    QueryCase{"LoadingInputUnsupported", MakeAppErrNo(30, 1), true, true, true, false, false},
    QueryCase{"LoadingInputNotFound", MakeAppErrNo(30, 8), true, false, true, false, false},
    QueryCase{"ReloadingOutput", MakeAppErrNo(31, 2), false, false, true, false, false},
    QueryCase{"LoadingTempInput", MakeAppErrNo(32, 9), true, false, true, false, false},
    QueryCase{"LoadingBackupInput", MakeAppErrNo(33, 8), false, false, true, false, false},
    QueryCase{"SavingInvalidName", MakeAppErrNo(44, 7), false, false, true, true, false},
    QueryCase{"SavingNotReady", MakeAppErrNo(44, 10), false, false, true, true, true},
    QueryCase{"SavingInvalidDevice", MakeAppErrNo(44, 11), false, false, true, true, true},
    QueryCase{"SavingDiskFull", MakeAppErrNo(44, 12), false, false, true, true, false},
    QueryCase{"SavingPermission", MakeAppErrNo(44, 13), false, false, true, true, true},
    QueryCase{"SavingWriteProtected", MakeAppErrNo(44, 21), false, false, true, true, true},
    QueryCase{"SavingWritingFailed", MakeAppErrNo(44, 6), false, false, true, false, false},
    QueryCase{"SavingUnsupported", MakeAppErrNo(44, 1), false, true, true, false, false},
    QueryCase{"TempFileNotReady", MakeAppErrNo(45, 10), false, false, true, false, false},
    QueryCase{"Resizing", MakeAppErrNo(36, 19), false, false, false, false, false},
    QueryCase{"PlainRunTimeError", 53, false, false, false, false, false},
    QueryCase{"PlainCodeOfASavingError", 4410, false, false, false, false, false},
    QueryCase{"NoError", 0, false, false, false, false, false}),
    [](const auto &info) { return std::string(info.param.label); });

// The wanted flag becomes the record's thumbnail setting. The last member is a number, not a flag:
// the thumbnail error itself, or 0 when no thumbnail is wanted.
struct AnyCase { const char *label; qint32 image, thumb; bool wanted; bool any, anyIfSel; qint32 tnIfSel; };
class ImageAnyErrors : public ::testing::TestWithParam<AnyCase> {};

TEST_P(ImageAnyErrors, CountThumbnailErrorsAsAsked)
{
    const AnyCase &c = GetParam();
    clsImage image;
    image.setImageError(c.image);
    image.setThumbNailError(c.thumb);
    image.ImageSettings()->setThumbNail(c.wanted);
    EXPECT_EQ(image.AnyErrors(), c.any);
    EXPECT_EQ(image.AnyErrors(true), c.anyIfSel);
    EXPECT_EQ(image.TNErrorIfSel(), c.tnIfSel);
}

// Thumbnail error 7 gives true, false and 0 while no thumbnail is wanted, and true, true and 7
// once it is. Image error 5 counts even with the thumbnail switched off.
INSTANTIATE_TEST_SUITE_P(Table, ImageAnyErrors, ::testing::Values(
    AnyCase{"NoErrors", 0, 0, true, false, false, 0},
    AnyCase{"ImageErrorOnly", 5, 0, false, true, true, 0},
    AnyCase{"ThumbnailErrorNotWanted", 0, 7, false, true, false, 0},
    AnyCase{"ThumbnailErrorWanted", 0, 7, true, true, true, 7}),
    [](const auto &info) { return std::string(info.param.label); });

// Moves each stored field off its default. WriteProperties leaves defaults out, so a field still
// at its default would be absent from both bags and a lost copy of it would go unnoticed.
void fillRecord(clsImage &i)
{
    i.setOriginalInputFileName(u"orig.jpg"_s);
    // Sets two fields at once, the name and the temporary mark.
    i.setInputFName(u"PMX1.tmp"_s, true);
    i.setOutputFName(u"out.jpg"_s);
    i.setThumbnailFName(u"tn.jpg"_s);
    i.setFirstTime(false);
    i.setInitialized(InitFailed);
    i.setOrigFileSize(1000);
    i.setNewFileSize(500);
    i.setTNFileSize(50);
    i.setImageNo(9);
    i.setIWidth(640);
    i.setIHeight(480);
    i.setInIWidth(1280);
    i.setInIHeight(960);
    i.setTNIWidth(80);
    i.setTNIHeight(60);
    i.setImageState(Errored_reg);
    i.setThumbNailState(Errored_reg);
    i.setThumbNailError(MakeAppErrNo(44, 12));
    i.setImageError(MakeAppErrNo(36, 19));
    // The settings go into the record's bag as one nested bag, so these two changes add a single
    // property to the record.
    i.ImageSettings()->setBrightnessLevel(33);
    i.ImageSettings()->setCropL(4.5f);
}

// Makes a record comparable: equal bags mean equal stored fields. A field that WriteProperties
// does not write stays invisible to the tests that compare this way.
PropertyBag propertiesOf(const clsImage &i)
{
    PropertyBag bag;
    i.WriteProperties(bag);
    return bag;
}

// The copy must take the values of the settings and not their address; with a shared settings
// object, editing one image would change the other.
TEST(ImageRecordCopy, EqualsCopiesEveryFieldIntoItsOwnSettings)
{
    clsImage source;
    fillRecord(source);
    clsImage copy;
    copy.Equals(source);
    EXPECT_TRUE(propertiesOf(copy) == propertiesOf(source));
    EXPECT_NE(copy.ImageSettings(), source.ImageSettings());
    copy.ImageSettings()->setBrightnessLevel(-1);
    EXPECT_EQ(source.ImageSettings()->BrightnessLevel(), 33);

    // ReInit clears the output and thumbnail sizes and both errors, but keeps the data of the
    // input, the state and the names.
    copy.ReInit();
    EXPECT_EQ(copy.NewFileSize() + copy.TNFileSize() + copy.IWidth() + copy.IHeight() + copy.TNIWidth()
                  + copy.TNIHeight() + copy.ImageError() + copy.ThumbNailError(), 0);
    EXPECT_EQ(copy.OrigFileSize(), 1000);
    EXPECT_EQ(copy.InIWidth(), 1280);
    EXPECT_EQ(copy.ImageState(), Errored_reg);
    EXPECT_EQ(copy.OutputFNameRaw(), u"out.jpg"_s);
}

// A plain abiImage works as a record that does nothing: setters drop their value and getters
// answer zero, an empty string or null. Code that may be handed one has to test ImageSettings()
// for null before using it.
TEST(ImageRecordCopy, BlankRecordAnswersNothing)
{
    abiImage blank;
    blank.setImageError(5);
    blank.setOutputFName(u"x"_s);
    bool flag = true;
    EXPECT_EQ(blank.ImageError(), 0);
    EXPECT_EQ(blank.OutputFName(), QString());
    EXPECT_EQ(blank.OriginalInputFileName(true), QString());
    EXPECT_EQ(blank.InputFName(u"?"_s, &flag), QString());
    EXPECT_TRUE(flag) << "the blank record leaves an out-parameter alone";
    EXPECT_EQ(blank.ImageSettings(), nullptr);
    clsImage image;
    fillRecord(image);
    image.Equals(blank); // a copy from the blank record empties the fields and leaves the settings
    EXPECT_EQ(image.OutputFNameRaw(), QString());
    EXPECT_EQ(image.ImageSettings()->BrightnessLevel(), 33);
}

// A fresh record stores nothing but an empty nested bag for its settings, so a name missing from a
// bag stands for the default.
TEST(ImageRecordStore, RoundTripKeepsEveryFieldAndLeavesDefaultsOut)
{
    const clsImage fresh;
    const PropertyBag freshBag = propertiesOf(fresh);
    EXPECT_EQ(freshBag.names(), QStringList{u"ImageSettings"_s}) << "the settings are always stored";
    EXPECT_EQ(freshBag.ReadProperty(u"ImageSettings"_s).toBag().count(), 0);

    clsImage source;
    fillRecord(source);
    const PropertyBag bag = propertiesOf(source);
    // The twenty setters in fillRecord make 21 properties, as the input name brings its temporary
    // mark along, and the nested settings make 22.
    EXPECT_EQ(bag.count(), 22);
    clsImage restored;
    // Passing through Contents and fromContents makes the values survive the serialised form, not
    // just a copy in memory.
    restored.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_TRUE(propertiesOf(restored) == bag);
    EXPECT_TRUE(restored.IsTempInput());
    EXPECT_EQ(restored.ImageSettings()->CropL(), 4.5f);
    EXPECT_FALSE(restored.FirstTime());
}

// A value whose type does not fit is skipped without raising. The field then keeps what it held
// before the read, here 3 and "kept.jpg", rather than going back to its default.
TEST(ImageRecordStore, ValueOfAnotherTypeKeepsTheField)
{
    PropertyBag bag;
    bag.WriteProperty(u"ImageNo"_s, PropValue(u"nine"_s));
    bag.WriteProperty(u"OutputFName"_s, PropValue(qint32(4)));
    bag.WriteProperty(u"ImageError"_s, PropValue(qint16(7))); // a 16-bit value reads as 32-bit
    // A boolean where a nested bag belongs; the settings must be neither replaced nor changed by
    // it.
    bag.WriteProperty(u"ImageSettings"_s, PropValue(true));
    clsImage image;
    image.setImageNo(3);
    image.setOutputFName(u"kept.jpg"_s);
    // The address is kept to show afterwards that reading did not swap the settings object.
    abiImageSettings *settings = image.ImageSettings();
    settings->setMirror(true);
    image.ReadProperties(bag);
    EXPECT_EQ(image.ImageNo(), 3);
    EXPECT_EQ(image.OutputFNameRaw(), u"kept.jpg"_s);
    EXPECT_EQ(image.ImageError(), 7);
    EXPECT_EQ(image.ImageSettings(), settings);
    EXPECT_TRUE(image.ImageSettings()->Mirror());
}

// SelectiveUndo over files in the open batch's folders.
class ImageUndo : public OpenBatch
{
protected:
    // Gives both records the same names and number but different sizes and settings, so each test
    // can tell restored values from kept ones: width 100 and brightness 10 come from the snapshot,
    // 200 and 20 from the current record.
    void SetUp() override
    {
        // Has to come first, because the folders written to below belong to the batch it opens.
        OpenBatch::SetUp();
        write(inFolder + u"p.jpg"_s);
        write(outFolder + u"p_out.jpg"_s);
        write(tnFolder + u"p_tn.jpg"_s);
        for (clsImage *i : {&image, &buffer}) {
            i->setOriginalInputFileName(u"p.jpg"_s);
            i->setInputFName(u"p.jpg"_s);
            i->setOutputFName(u"p_out.jpg"_s);
            i->setThumbnailFName(u"p_tn.jpg"_s);
            // SelectiveUndo acts only when the numbers match and the buffer is not marked
            // FirstTime, so both conditions are met here and a test breaks one to stop the undo.
            i->setImageNo(4);
            i->setFirstTime(false);
        }
        buffer.setIWidth(100);
        buffer.setNewFileSize(1000);
        buffer.setTNFileSize(10);
        buffer.ImageSettings()->setBrightnessLevel(10);
        buffer.ImageSettings()->setThumbNailSelSize(0);
        image.setIWidth(200);
        image.setNewFileSize(2000);
        image.setTNFileSize(20);
        image.setTNIWidth(90);
        image.ImageSettings()->setBrightnessLevel(20);
        image.ImageSettings()->setThumbNail(true);
        image.ImageSettings()->setThumbNailSelSize(2);
    }
    bool exists(const QString &path) const { return QFile::exists(path); }

    // The current record, on which the tests call SelectiveUndo.
    clsImage image;
    // The earlier snapshot; FirstTime set to true marks it as empty.
    clsImage buffer;
};

// The image error is there because an undo that did run would then delete both files, which makes
// a missed guard visible on disk as well as in the record.
TEST_F(ImageUndo, EmptyBufferOrAnotherImageChangesNothing)
{
    image.setImageError(MakeAppErrNo(44, 12));
    // The second step clears FirstTime again, so that only the differing number, 5 against 4, can
    // stop the undo.
    for (const auto &prepare : std::initializer_list<std::function<void()>>{
             [&] { buffer.setFirstTime(true); }, [&] { buffer.setFirstTime(false); buffer.setImageNo(5); }}) {
        prepare();
        const PropertyBag before = propertiesOf(image);
        image.SelectiveUndo(buffer);
        EXPECT_TRUE(propertiesOf(image) == before);
        EXPECT_TRUE(exists(outFolder + u"p_out.jpg"_s));
        EXPECT_TRUE(exists(tnFolder + u"p_tn.jpg"_s));
    }
}

// After an image error the undo deletes the output and the thumbnail, leaves the input, and takes
// nothing from the snapshot: settings, sizes and the error stay as they were.
TEST_F(ImageUndo, ImageErrorDeletesTheFilesAndRestoresNothing)
{
    image.setImageError(MakeAppErrNo(44, 12));
    image.SelectiveUndo(buffer);
    EXPECT_FALSE(exists(outFolder + u"p_out.jpg"_s));
    // The thumbnail goes too, although the record holds no thumbnail error.
    EXPECT_FALSE(exists(tnFolder + u"p_tn.jpg"_s));
    EXPECT_TRUE(exists(inFolder + u"p.jpg"_s));
    EXPECT_EQ(image.ImageSettings()->BrightnessLevel(), 20);
    EXPECT_EQ(image.IWidth(), 200);
    EXPECT_EQ(image.ImageError(), MakeAppErrNo(44, 12));
}

// With a thumbnail error alone, only the thumbnail file is deleted. The picture's values return to
// the snapshot (brightness 20 to 10, width 200 to 100, size 2000 to 1000), while the values that
// describe the failed thumbnail stay.
TEST_F(ImageUndo, ThumbnailErrorKeepsTheThumbnailOutcomeAndRestoresTheRest)
{
    image.setThumbNailError(MakeAppErrNo(44, 13));
    image.SelectiveUndo(buffer);
    EXPECT_TRUE(exists(outFolder + u"p_out.jpg"_s));
    EXPECT_FALSE(exists(tnFolder + u"p_tn.jpg"_s));
    EXPECT_EQ(image.ImageSettings()->BrightnessLevel(), 10);
    EXPECT_EQ(image.IWidth(), 100);
    EXPECT_EQ(image.NewFileSize(), 1000);
    EXPECT_EQ(image.ThumbNailError(), MakeAppErrNo(44, 13));
    EXPECT_EQ(image.TNFileSize(), 20);
    EXPECT_EQ(image.TNIWidth(), 90);
    EXPECT_TRUE(image.ImageSettings()->ThumbNail());
    // The snapshot holds 0 here, so the 2 shows that the thumbnail choice was not restored along
    // with the brightness.
    EXPECT_EQ(image.ImageSettings()->ThumbNailSelSize(), 2);
}

// The input name returns from the snapshot together with its temporary mark, whereas the output
// name and the state remain those of the current record.
TEST_F(ImageUndo, NoErrorRestoresTheSnapshotButNotTheNamesAndStates)
{
    buffer.setInputFName(u"PMX7.tmp"_s, true);
    buffer.setOutputFName(u"other.jpg"_s);
    buffer.setImageState(Saved_reg);
    image.SelectiveUndo(buffer);
    EXPECT_EQ(image.ImageSettings()->BrightnessLevel(), 10);
    EXPECT_EQ(image.InputFNameRaw(), u"PMX7.tmp"_s);
    EXPECT_TRUE(image.IsTempInput());
    EXPECT_EQ(image.OutputFNameRaw(), u"p_out.jpg"_s);
    EXPECT_EQ(image.ImageState(), UnSaved_reg);
    // Without a thumbnail error the thumbnail size is restored as well, from 20 to 10.
    EXPECT_EQ(image.TNFileSize(), 10);
    EXPECT_TRUE(exists(outFolder + u"p_out.jpg"_s));
}

// An output name may lead to a picture of the batch; the undo of a failed save never deletes it.
TEST_F(ImageUndo, OutputThatIsAnInputOfTheBatchSurvives)
{
    write(inFolder + u"q.jpg"_s);
    // Makes the file an input of the batch, which is what the undo has to spare.
    batch().Images().Add(u"q.jpg"_s);
    image.setOutputFName(inFolder + u"q.jpg"_s);           // another image's input, by its path
    // The text differs from the stored input name although both lead to the same file, so
    // comparing the names as stored would miss the match.
    image.setThumbnailFName(u"../../in/p.jpg"_s);           // the record's own input, by a relative name
    // An image error makes the undo go for both files, which puts both names to the test in one
    // call.
    image.setImageError(MakeAppErrNo(44, 6));
    image.SelectiveUndo(buffer);
    EXPECT_TRUE(exists(inFolder + u"q.jpg"_s));
    EXPECT_TRUE(exists(inFolder + u"p.jpg"_s));
}

} // namespace
