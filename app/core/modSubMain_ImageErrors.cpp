/*
 * Turns an image error number into the text shown to the user and the matching help topic.
 * ImageErrorMessage splits the number into a context (what was being done) and a detail (what went
 * wrong). The context gives the first line and selects which of the image's file names is meant;
 * the detail gives up to two more lines about that file or its drive. Both together select the
 * help topic. The context and detail numbers are shared by all the helper functions, so a new one
 * has to be considered in each of them.
 */
#include "app/core/modSubMain.h"

#include <exception>

#include "app/model/abiImage.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/modErrors.h"

using namespace Qt::StringLiterals;

namespace modSubMain {

namespace {

const QString crlf = u"\r\n"_s;

QString contextLine(qint32 context, bool bThumbNail)
{
    // The order is that of contexts 34 to 43, which index the table as context - 34: 34 is
    // cropping, 39 free rotating, 43 the contrast. The range check below must change together with
    // the table.
    static const char16_t *const verbs[] = {u"cropping", u"auto cropping", u"resizing", u"compressing",
                                            u"rotating", u"free rotating", u"mirroring",
                                            u"adjusting the brightness of", u"adjusting the color of",
                                            u"adjusting the contrast of"};
    switch (context) {
    case 30: return u"Can't load original input image."_s;
    case 31: return u"Can't reload saved output image."_s;
    case 32: return u"Can't load required temp file."_s;
    case 33: return u"Can't load input image referenced in backup."_s;
    case 44: return u"Can't save output image."_s;
    case 45: return u"Can't create required temp file."_s;
    case 46: return u"Twain error while importing images."_s;
    case 47: return u"Error occured while printing."_s;
    case 48: return u"Error occured during printer setup."_s;
    default: break;
    }
    if (context >= 34 && context <= 43)
        return u"An error occured while "_s + QString::fromUtf16(verbs[context - 34]) + u" the "_s
               + (bThumbNail ? u"ThumbNail"_s : u"Image"_s) + u"."_s;
    // A context not known here has no line of its own.
    return {};
}

// The file the context names; the first input for every context without a file of its own.
QString contextFile(const abiImage &image, qint32 context, bool bThumbNail, const QString &firstInput)
{
    // Only reloading and saving the output (31 and 44) tell the thumbnail from the image; the
    // temporary file and backup contexts name the input file either way.
    switch (context) {
    case 31:
    case 44: return bThumbNail ? image.ThumbnailFName() : image.OutputFName();
    case 32:
    case 33:
    case 45: return image.InputFName();
    default: return firstInput;
    }
}

// Returns 100 when no more specific topic fits; ImageErrorMessage gives no hint for that value.
qint32 helpTopic(qint32 context, qint32 detail)
{
    const auto in = [detail](std::initializer_list<qint32> ds) {
        return std::find(ds.begin(), ds.end(), detail) != ds.end();
    };
    switch (context) {
    case 30:
    case 31:
    case 32:
    case 33: {
        // Detail 1 has its own topic only for the original input and the backup's input; in
        // contexts 31 and 32 it passes the tests below and ends at 100.
        if (detail == 1 && (context == 30 || context == 33))
            return 110;
        if (in({2, 4, 14}))
            return 115;
        if (in({10, 11, 13}))
            return 101;
        // Details 8 and 9 differ in the backup context: 33 gives 107 for a missing file but 108
        // for a missing temporary file. The other three contexts give the same topic for both.
        if (detail == 8)
            return context == 31 ? 109 : context == 32 ? 108 : 107;
        if (detail == 9)
            return context == 30 ? 107 : context == 31 ? 109 : 108;
        return 100;
    }
    case 39:
        if (detail == 20)
            return 111;
        // Context 39 has one extra topic, for detail 20, and otherwise shares the rule of the
        // other editing contexts.
        [[fallthrough]];
    case 34: case 35: case 36: case 37: case 38: case 40: case 41: case 42: case 43:
        return detail == 19 ? 112 : 100;
    case 44:
    case 45:
        if (in({10, 11, 13}))
            return context == 44 ? 102 : 103;
        // When saving, every detail not singled out gets 106 rather than 100, so these errors
        // always have a topic of their own.
        return detail == 12 ? 104 : detail == 21 ? 105 : 106;
    case 47: return 113;
    case 48: return 114;
    default: return 100;
    }
}

// The drive as the messages name it: the mount point of the file's volume, without its "/" but for
// the root.
QString driveOf(const TPath_Spec &file)
{
    return clsFileTool::UnPreparePath(ZxVisiToolsV3::modErrors::DriveOf(file.Dir), true);
}

// The drive followed by one "/" (where a drive letter would take ":\").
QString driveFolder(const TPath_Spec &file)
{
    const QString drive = driveOf(file);
    // The root is already "/" and must not get a second one; "/mnt/data" becomes "/mnt/data/".
    return drive.endsWith(u'/') ? drive : drive + u"/"_s;
}

// Fills the second and third line of the message. Details about a drive or the printer set only
// the second, and an unknown detail sets neither; the caller skips lines left empty.
void detailLines(qint32 context, qint32 detail, const TPath_Spec &file, QString &second, QString &third)
{
    const bool fromBackup = context == 33;
    switch (detail) {
    case 1: second = file.FName; third = u"Unsupported image type."_s; break;
    case 2: second = file.FullPath; third = u"Error reading file."_s; break;
    case 3: second = file.FullPath; third = u"Image is too large."_s; break;
    case 4: second = file.FullPath; third = u"Cannot open the file."_s; break;
    case 5: second = file.FullPath; third = u"Cannot create file."_s; break;
    case 6: second = file.FullPath; third = u"Error Writing file."_s; break;
    case 7: second = file.FullPath; third = u"The filename is invalid."_s; break;
    case 8:
        second = file.FullPath;
        third = u"File not found "_s + (fromBackup ? u"(Backup out of date.)"_s : u"."_s);
        break;
    case 9:
        second = file.FullPath;
        third = u"Temp File not found "_s + (fromBackup ? u"(Backup out of date.)"_s : u"."_s);
        break;
    case 10: second = driveFolder(file) + u" Device not ready."_s; break;
    case 11: second = driveOf(file) + u": Invalid device."_s; break;
    case 12: second = driveOf(file) + u": Disk Full."_s; break;
    case 13: second = file.FullPath; third = u"Permission Denied."_s; break;
    case 14: second = file.FName; third = u"Cannot Display Image."_s; break;
    case 15: second = file.FName; third = u"Cannot Crop Image."_s; break;
    case 16: second = u"Printer does not support Shrink To Fit."_s; break;
    case 17: second = u"Cannot printer outside valid printer area (Check margins)."_s; break;
    case 18:
        // Printer setup (context 48) gets a text of two lines with advice; the other contexts get
        // the short one.
        second = context == 48 ? u"Problem getting printer information from the system."_s + crlf
                                     + u"Make sure the printer is setup correctly."_s
                               : u"Printer Error."_s;
        break;
    case 19:
        // For the editing contexts the first line already says that an error occurred, so nothing
        // is added.
        if (context < 34 || context > 43)
            second = u"Unexpected Error."_s;
        break;
    case 20: second = file.FullPath; third = u"Cannot create required temporary file."_s; break;
    case 21: second = driveFolder(file) + u" Disk is write protected."_s; break;
    // A name longer than its folder can hold (a long input's thumbnail name): the system's own words.
    case 22: second = file.FullPath; third = u"The filename or extension is too long."_s; break;
    default: break;
    }
}

} // namespace

QString ImageErrorMessage(const abiImage *Image, qint32 errNo, bool bCustomSeparator, bool bThumbNail,
                          const QString &sSeparator, qint32 *helpContext, bool bAddHint)
{
    // Put in front of the texts that have no context line, so that they too start with the
    // caller's separator. The out of memory text goes without it.
    const QString lead = bCustomSeparator ? sSeparator : QString();
    qint32 code = 0;
    try {
        // Returns before helpContext is touched. It stays unchanged for errors that are not image
        // errors too, so the caller has to give it a starting value.
        if (errNo == 0)
            return {};
        // Stands in for a null Image, so the code below needs no null checks.
        const abiImage blank;
        const abiImage &image = Image ? *Image : blank;

        if (!IsAppImageError(errNo)) {
            code = ::modErrors::GetErrorCode(errNo);
            if (code == RuntimeErrors::OutOfMemory || code == RuntimeErrors::OutOfMemory31001)
                return u"Out of memory, close any unnecessary"_s + crlf + u"applications or documents that are open."_s;
            return lead + u"No error description available. ("_s + QString::number(code) + u")."_s;
        }

        // Plain code 4412 gives context 44 and detail 12: "Can't save output image.", then the
        // output file's drive with ": Disk Full.", no third line, and topic 104.
        const qint32 context = AppErrClass(errNo);
        const qint32 detail = AppErrIndex(errNo);
        const QString firstInput = image.OriginalInputFileName(true);
        const TPath_Spec file = clsFileTool::parsePath(contextFile(image, context, bThumbNail, firstInput));
        const QString first = contextLine(context, bThumbNail);
        QString second;
        QString third;
        detailLines(context, detail, file, second, third);
        const qint32 topic = helpTopic(context, detail);
        if (helpContext)
            *helpContext = topic;
        const QString hint = topic != 100 && bAddHint && !bCustomSeparator ? u"Right-Click here for Help."_s : QString();

        // The separator goes before each added line, not before the first one; a custom one starts
        // on a new line.
        const QString separator = bCustomSeparator ? crlf + sSeparator : crlf + crlf;
        QString message = first;
        for (const QString &line : {second, third, hint}) {
            // Skipping empty lines avoids two separators in a row.
            if (!line.isEmpty())
                message += separator + line;
        }
        return message;
    } catch (const ZxError &e) {
        return lead + e.description() + u" ("_s + QString::number(::modErrors::GetErrorCode(e.number())) + u")."_s;
    } catch (const std::exception &e) {
        // Exceptions that carry no error number are shown with the fixed code 51.
        return lead + QString::fromLocal8Bit(e.what()) + u" (51)."_s;
    } catch (...) {
        return lead + u"Internal error (51)."_s;
    }
}

} // namespace modSubMain
