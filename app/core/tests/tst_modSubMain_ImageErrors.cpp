/*
 * Checks the texts and help topics that ImageErrorMessage builds from an error number and an
 * image. The context part of the number selects the opening line and the file concerned, and the
 * detail part selects the reason and how that file is written. The fixture opens a batch and gives
 * the image four file names, because names are resolved against the batch's folders. A table
 * covers the combinations, and the remaining tests cover separators, the help hint, numbers
 * outside the image range, and a missing image or batch.
 */
#include <functional>
#include <gtest/gtest.h>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/clsImage.h"
#include "app/model/tests/OpenBatch.h"
#include "platform/RuntimeErrors.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsFileTool.h"
#include "visitools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

using modSubMain::ImageErrorMessage;
using modSubMain::MakeAppErrNo;

// The resolved names of the test image, and the drive form of the folders that hold them.
struct Names
{
    // Full paths, in the form the messages are expected to show them.
    QString orig, input, out, tn;
    // Reduces a path to the volume that holds its folder, so the expected text follows the mounts
    // of the machine running the test.
    static QString drive(const QString &path)
    {
        return clsFileTool::UnPreparePath(
            ZxVisiToolsV3::modErrors::DriveOf(clsFileTool::parsePath(path).Dir), true);
    }
    // Adds a slash only where none is present, so the root stays "/" and does not become "//".
    static QString driveFolder(const QString &path)
    {
        const QString d = drive(path);
        return d.endsWith(u'/') ? d : d + u"/"_s;
    }
};

class ImageErrors : public OpenBatch
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the folders used for the names below belong to the
        // batch it opens.
        OpenBatch::SetUp();
        image.setOriginalInputFileName(u"orig.jpg"_s);
        // Given true, the input name is expected to resolve in the temporary data folder, which is
        // where names.input places it.
        image.setInputFName(u"PMX1.tmp"_s, true);
        image.setOutputFName(u"out.jpg"_s);
        image.setThumbnailFName(u"tn.jpg"_s);
        names = {inFolder + u"orig.jpg"_s, gApp->clsOptions().Preferences()->TmpDataFolder() + u"PMX1.tmp"_s,
                 outFolder + u"out.jpg"_s, tnFolder + u"tn.jpg"_s};
    }
    clsImage image;
    Names names;
};

// The default separator leaves an empty line between the parts, matching the message form used
// when no custom separator is asked for.
QString joined(const QStringList &lines, const QString &separator = u"\r\n\r\n"_s)
{
    return lines.join(separator);
}

struct MessageCase
{
    const char *label;
    qint32 context, detail;
    // Selects the thumbnail in place of the output image, which changes the file named and, when
    // resizing, the wording.
    bool thumbnail;
    // A function and not a finished list, because the paths exist only once the fixture has been
    // set up, long after the table is built.
    std::function<QStringList(const Names &)> lines;
    qint32 topic;
};
class ImageErrorTexts : public ImageErrors, public ::testing::WithParamInterface<MessageCase> {};

// The topic starts at -5, a value no case expects, so a call that never writes it fails.
TEST_P(ImageErrorTexts, NameTheFileAndTheTopic)
{
    const MessageCase &c = GetParam();
    qint32 topic = -5;
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(c.context, c.detail), false, c.thumbnail, {}, &topic),
              joined(c.lines(names)));
    EXPECT_EQ(topic, c.topic);
}

const QString load = u"Can't load original input image."_s;
const QString save = u"Can't save output image."_s;
const QString temp = u"Can't create required temp file."_s;

// Context 30 names the original, 32, 33 and 45 the input file, and 31 and 44 the output or
// thumbnail. Details 1, 14 and 15 show the bare file name, 10 and 21 the drive with a slash, 11
// and 12 the drive with a colon. The topic depends on both parts: detail 10 gives 101 for the
// original but 103 for a temporary file. An unknown detail such as 23 leaves the opening line
// alone, and a context without text, 49, leaves it empty but keeps its separator.
INSTANTIATE_TEST_SUITE_P(EveryContextAndDetail, ImageErrorTexts, ::testing::Values(
    MessageCase{"UnsupportedNamesTheFileAlone", 30, 1, false, [](const Names &n) { return QStringList{load, clsFileTool::parsePath(n.orig).FName, u"Unsupported image type."_s}; }, 110},
    MessageCase{"ReadingFails", 30, 2, false, [](const Names &n) { return QStringList{load, n.orig, u"Error reading file."_s}; }, 115},
    MessageCase{"InputNotFoundKeepsTheSpace", 30, 8, false, [](const Names &n) { return QStringList{load, n.orig, u"File not found ."_s}; }, 107},
    MessageCase{"InputDeviceNotReady", 30, 10, false, [](const Names &n) { return QStringList{load, Names::driveFolder(n.orig) + u" Device not ready."_s}; }, 101},
    MessageCase{"CannotDisplay", 30, 14, false, [](const Names &n) { return QStringList{load, clsFileTool::parsePath(n.orig).FName, u"Cannot Display Image."_s}; }, 115},
    MessageCase{"CannotCrop", 30, 15, false, [](const Names &n) { return QStringList{load, clsFileTool::parsePath(n.orig).FName, u"Cannot Crop Image."_s}; }, 100},
    MessageCase{"ReloadingTheThumbnail", 31, 4, true, [](const Names &n) { return QStringList{u"Can't reload saved output image."_s, n.tn, u"Cannot open the file."_s}; }, 115},
    MessageCase{"ReloadingTheOutputTempMissing", 31, 9, false, [](const Names &n) { return QStringList{u"Can't reload saved output image."_s, n.out, u"Temp File not found ."_s}; }, 109},
    MessageCase{"TempInputTooLarge", 32, 3, false, [](const Names &n) { return QStringList{u"Can't load required temp file."_s, n.input, u"Image is too large."_s}; }, 100},
    MessageCase{"TempInputNotFound", 32, 8, false, [](const Names &n) { return QStringList{u"Can't load required temp file."_s, n.input, u"File not found ."_s}; }, 108},
    MessageCase{"BackupInputUnsupported", 33, 1, false, [](const Names &n) { return QStringList{u"Can't load input image referenced in backup."_s, clsFileTool::parsePath(n.input).FName, u"Unsupported image type."_s}; }, 110},
    MessageCase{"BackupOutOfDate", 33, 8, false, [](const Names &n) { return QStringList{u"Can't load input image referenced in backup."_s, n.input, u"File not found (Backup out of date.)"_s}; }, 107},
    MessageCase{"BackupTempOutOfDate", 33, 9, false, [](const Names &n) { return QStringList{u"Can't load input image referenced in backup."_s, n.input, u"Temp File not found (Backup out of date.)"_s}; }, 108},
    MessageCase{"Cropping", 34, 19, false, [](const Names &) { return QStringList{u"An error occured while cropping the Image."_s}; }, 112},
    MessageCase{"AutoCropping", 35, 19, false, [](const Names &) { return QStringList{u"An error occured while auto cropping the Image."_s}; }, 112},
    MessageCase{"Resizing", 36, 19, false, [](const Names &) { return QStringList{u"An error occured while resizing the Image."_s}; }, 112},
    MessageCase{"ResizingTheThumbnail", 36, 19, true, [](const Names &) { return QStringList{u"An error occured while resizing the ThumbNail."_s}; }, 112},
    MessageCase{"Compressing", 37, 19, false, [](const Names &) { return QStringList{u"An error occured while compressing the Image."_s}; }, 112},
    MessageCase{"Rotating", 38, 19, false, [](const Names &) { return QStringList{u"An error occured while rotating the Image."_s}; }, 112},
    MessageCase{"FreeRotatingTempFile", 39, 20, false, [](const Names &n) { return QStringList{u"An error occured while free rotating the Image."_s, n.orig, u"Cannot create required temporary file."_s}; }, 111},
    MessageCase{"FreeRotating", 39, 19, false, [](const Names &) { return QStringList{u"An error occured while free rotating the Image."_s}; }, 112},
    MessageCase{"Mirroring", 40, 19, false, [](const Names &) { return QStringList{u"An error occured while mirroring the Image."_s}; }, 112},
    MessageCase{"Brightness", 41, 19, false, [](const Names &) { return QStringList{u"An error occured while adjusting the brightness of the Image."_s}; }, 112},
    MessageCase{"Color", 42, 19, false, [](const Names &) { return QStringList{u"An error occured while adjusting the color of the Image."_s}; }, 112},
    MessageCase{"Contrast", 43, 19, false, [](const Names &) { return QStringList{u"An error occured while adjusting the contrast of the Image."_s}; }, 112},
    MessageCase{"ContrastOtherDetail", 43, 2, false, [](const Names &n) { return QStringList{u"An error occured while adjusting the contrast of the Image."_s, n.orig, u"Error reading file."_s}; }, 100},
    MessageCase{"SaveCannotCreate", 44, 5, false, [](const Names &n) { return QStringList{save, n.out, u"Cannot create file."_s}; }, 106},
    MessageCase{"SaveWriting", 44, 6, false, [](const Names &n) { return QStringList{save, n.out, u"Error Writing file."_s}; }, 106},
    MessageCase{"SaveInvalidName", 44, 7, false, [](const Names &n) { return QStringList{save, n.out, u"The filename is invalid."_s}; }, 106},
    MessageCase{"SaveThumbnailInvalidDevice", 44, 11, true, [](const Names &n) { return QStringList{save, Names::drive(n.tn) + u": Invalid device."_s}; }, 102},
    MessageCase{"SaveDiskFull", 44, 12, false, [](const Names &n) { return QStringList{save, Names::drive(n.out) + u": Disk Full."_s}; }, 104},
    MessageCase{"SavePermission", 44, 13, false, [](const Names &n) { return QStringList{save, n.out, u"Permission Denied."_s}; }, 102},
    MessageCase{"SaveWriteProtected", 44, 21, false, [](const Names &n) { return QStringList{save, Names::driveFolder(n.out) + u" Disk is write protected."_s}; }, 105},
    MessageCase{"SaveNameTooLong", 44, 22, true, [](const Names &n) { return QStringList{save, n.tn, u"The filename or extension is too long."_s}; }, 106},
    MessageCase{"SaveUnknownDetail", 44, 23, false, [](const Names &) { return QStringList{save}; }, 106},
    MessageCase{"TempNotReady", 45, 10, false, [](const Names &n) { return QStringList{temp, Names::driveFolder(n.input) + u" Device not ready."_s}; }, 103},
    MessageCase{"TempDiskFull", 45, 12, false, [](const Names &n) { return QStringList{temp, Names::drive(n.input) + u": Disk Full."_s}; }, 104},
    MessageCase{"TempWriteProtected", 45, 21, false, [](const Names &n) { return QStringList{temp, Names::driveFolder(n.input) + u" Disk is write protected."_s}; }, 105},
    MessageCase{"TempOther", 45, 20, false, [](const Names &n) { return QStringList{temp, n.input, u"Cannot create required temporary file."_s}; }, 106},
    MessageCase{"Twain", 46, 19, false, [](const Names &) { return QStringList{u"Twain error while importing images."_s, u"Unexpected Error."_s}; }, 100},
    MessageCase{"PrintShrink", 47, 16, false, [](const Names &) { return QStringList{u"Error occured while printing."_s, u"Printer does not support Shrink To Fit."_s}; }, 113},
    MessageCase{"PrintArea", 47, 17, false, [](const Names &) { return QStringList{u"Error occured while printing."_s, u"Cannot printer outside valid printer area (Check margins)."_s}; }, 113},
    MessageCase{"PrintError", 47, 18, false, [](const Names &) { return QStringList{u"Error occured while printing."_s, u"Printer Error."_s}; }, 113},
    MessageCase{"PrinterSetup", 48, 18, false, [](const Names &) { return QStringList{u"Error occured during printer setup."_s, u"Problem getting printer information from the system.\r\nMake sure the printer is setup correctly."_s}; }, 114},
    MessageCase{"ContextWithoutText", 49, 2, false, [](const Names &n) { return QStringList{QString(), n.orig, u"Error reading file."_s}; }, 100}),
    [](const auto &info) { return std::string(info.param.label); });

// An absolute output name bypasses the output folder, which lets the test choose the volume. At
// the root the drive is the slash itself, so "not ready" must not double it and "disk full" puts
// the colon straight after it.
TEST_F(ImageErrors, DrivesInTheirLinuxForms)
{
    image.setOutputFName(u"/out.jpg"_s);
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(44, 10)), joined({save, u"/ Device not ready."_s}));
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(44, 12)), joined({save, u"/: Disk Full."_s}));
    // The expected texts hold only where /dev/shm is a volume of its own; otherwise the drive
    // would be that of a parent folder.
    if (ZxVisiToolsV3::modErrors::DriveOf(u"/dev/shm/"_s) != u"/dev/shm"_s)
        GTEST_SKIP() << "no volume mounted on /dev/shm";
    image.setOutputFName(u"/dev/shm/out.jpg"_s);
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(44, 10)), joined({save, u"/dev/shm/ Device not ready."_s}));
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(44, 12)), joined({save, u"/dev/shm: Disk Full."_s}));
}

// The third argument switches to the caller's separator, which is put after a plain line break in
// place of the empty line. The last argument asks for the help hint, which appears only with the
// standard separator and a topic more specific than 100.
TEST_F(ImageErrors, SeparatorAndHintForms)
{
    const qint32 resize = MakeAppErrNo(36, 19);
    // Resizing gives topic 112, so the hint is added. The null topic pointer shows that a caller
    // may leave the topic out.
    EXPECT_EQ(ImageErrorMessage(&image, resize, false, false, {}, nullptr, true),
              joined({u"An error occured while resizing the Image."_s, u"Right-Click here for Help."_s}));
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(30, 15), false, false, {}, nullptr, true),
              joined({load, u"orig.jpg"_s, u"Cannot Crop Image."_s})) << "no hint for the general topic";
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(30, 2), true, false, u"   "_s, nullptr, true),
              load + u"\r\n   "_s + names.orig + u"\r\n   Error reading file."_s) << "no hint with a custom separator";
    // Context 49 has no opening text, so the message begins directly with the line break and the
    // separator.
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(49, 2), true, false, u"> "_s),
              u"\r\n> "_s + names.orig + u"\r\n> Error reading file."_s);
}

// Zero gives an empty text, and 7 and 31001 share the out of memory text. A custom separator is
// put in front of the "no description" text but not in front of the out of memory text.
TEST_F(ImageErrors, OtherNumbers)
{
    qint32 topic = 42;
    EXPECT_EQ(ImageErrorMessage(&image, 0, false, false, {}, &topic), QString());
    const QString outOfMemory = u"Out of memory, close any unnecessary\r\napplications or documents that are open."_s;
    EXPECT_EQ(ImageErrorMessage(&image, 7, false, false, {}, &topic), outOfMemory);
    EXPECT_EQ(ImageErrorMessage(&image, 31001, true, false, u"  "_s, &topic), outOfMemory);
    EXPECT_EQ(ImageErrorMessage(&image, 53, false, false, {}, &topic), u"No error description available. (53)."_s);
    EXPECT_EQ(ImageErrorMessage(&image, 53, true, false, u"  "_s), u"  No error description available. (53)."_s);
    // The number is base + 2001, below the image range that starts at base + 3000, and the message
    // shows it with the base removed.
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(20, 1)), u"No error description available. (2001)."_s)
        << "an object error outside the image range";
    EXPECT_EQ(topic, 42) << "no topic for anything but an image error";
}

// A null image is treated as a blank one: the line with the file name drops out, yet the topic is
// still set.
TEST_F(ImageErrors, NoImageAndNoBatch)
{
    qint32 topic = 0;
    EXPECT_EQ(ImageErrorMessage(nullptr, MakeAppErrNo(30, 2), false, false, {}, &topic),
              joined({load, u"Error reading file."_s})) << "a blank image names nothing";
    EXPECT_EQ(topic, 115);
    // With no path to take a drive from, the message falls back to the root.
    EXPECT_EQ(ImageErrorMessage(nullptr, MakeAppErrNo(30, 10)), joined({load, u"/ Device not ready."_s}));

    // Without a batch the output name cannot be resolved, which raises error 91. ImageErrorMessage
    // does not let it escape but returns that error's text and number, with the custom separator
    // in front, so the disk full message is lost.
    MainWindow()->setClsBatch(nullptr);
    EXPECT_EQ(ImageErrorMessage(&image, MakeAppErrNo(44, 12), true, false, u" "_s),
              u" "_s + RuntimeErrors::standardText(RuntimeErrors::ObjectVariableNotSet) + u" (91)."_s) << "a name that cannot be resolved";
}

} // namespace
