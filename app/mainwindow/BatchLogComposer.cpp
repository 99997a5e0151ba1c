/*
 * Composes the log text of a batch run and sends it to the log line by line. All output passes
 * through line, which ignores errors of the log. File names, savings and error texts are fetched
 * under ignoreErrors with a default set beforehand, so a value that cannot be had costs only its
 * own piece of text. The constructor fixes the level and the prefixes for the whole run; the
 * counts are kept by the caller and passed in.
 */
#include "app/mainwindow/BatchLogComposer.h"

#include <QLocale>

#include "app/batch/clsBatchLog.h"
#include "app/core/NumberFormat.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "platform/StepRunner.h"
#include "tools/gclQyrToolErrors.h"

using namespace Qt::StringLiterals;

namespace {

// Groups digits by thousands; the closing 0 makes a zero appear as 0. With the unit added by
// FormatKB, 1234567 becomes 1,234,567k.
const QString kbPattern = u"###,###,###,##0"_s;

// The word brings its own trailing blank: 1 with "Image " gives "1 Image Error", and 0 gives "0
// Image Errors".
QString plural(qint32 n, const QString &word)
{
    return QString::number(n) + u' ' + word + (n == 1 ? u"Error"_s : u"Errors"_s);
}

QString savingsKB(double beforeKB, double afterKB)
{
    QString s = u"N/A"_s;
    // N/A remains when the savings cannot be computed.
    ignoreErrors([&] { s = modSubMain::SavingsText(beforeKB, afterKB, true, true); });
    return s;
}

} // namespace

// A last position of 120 gives 3 digits and the prefixes "--- " and ">>> ", as wide as a number
// and its blank, so the lines of an image align. Positions below 1 count as 1. Both prefixes are
// built from m_digits, and members are initialized in the order of their declaration, so m_digits
// must stay declared before them. An empty clock is replaced by the system time.
BatchLogComposer::BatchLogComposer(clsBatchLog &log, qint16 logLevel, qint16 lastPosition, QString inputFolder,
                                   QString outputFolder, QString tnFolder, Clock clock)
    : m_log(log)
    , m_level(logLevel)
    , m_digits(int(QString::number(qMax<qint16>(lastPosition, 1)).size()))
    , m_dash(QString(m_digits, u'-') + u' ')
    , m_mark(QString(m_digits, u'>') + u' ')
    , m_inputFolder(std::move(inputFolder))
    , m_outputFolder(std::move(outputFolder))
    , m_tnFolder(std::move(tnFolder))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

QString BatchLogComposer::OptionText(qint16 option)
{
    switch (option) {
    case 0: return u"Execute / Finish Executing"_s;
    case 2: return u"Re-execute Previous Images"_s;
    case 3: return u"Re-execute All Images"_s;
    case 5: return u"Reset All Images to Defaults"_s;
    default: return u"Batch Execute"_s;
    }
}

QString BatchLogComposer::PrintOptionText(qint16 from, qint16 to)
{
    return u"Print Batch from "_s + QString::number(from) + u" to "_s + QString::number(to);
}

QString BatchLogComposer::LevelText(qint16 logLevel)
{
    switch (logLevel) {
    case 0: return u"Log Errors Only."_s;
    case 1: return u"Log Errors and Statistics Only."_s;
    default: return u"Log Errors, Statistics, and Details."_s;
    }
}

QString BatchLogComposer::FormatKB(double kb)
{
    QString s;
    // The unit is added inside the guarded step, so a failure gives an empty text and not a lone
    // k.
    ignoreErrors([&] { s = NumberFormat::format(kb, kbPattern) + u'k'; });
    return s;
}

QString BatchLogComposer::FormatAverageKB(double totalKB, qint32 count)
{
    // Without any files there is no average, and the division below would be by zero.
    if (count == 0)
        return u"N/A"_s;
    return FormatKB(totalKB / count);
}

QString BatchLogComposer::NumberText(qint16 imageNo) const
{
    // Pads but never cuts: with two digits 7 becomes 07, while 123 stays 123.
    return QString::number(imageNo).rightJustified(m_digits, u'0');
}

void BatchLogComposer::line(const QString &text, bool bPrint)
{
    // The print flag is handed on and not tested here, so the log also receives the lines that are
    // not to be printed.
    ignoreErrors([&] { m_log.LogMsg(text, bPrint); });
}

void BatchLogComposer::Header(const QString &optionText)
{
    line(u"*** Batch Execute Option:  "_s + optionText + u'.');
    line(u"*** Log Display Option:  "_s + LevelText(m_level));
    line(QString());
    // Read once, so that the date and the time belong to the same moment.
    const QDateTime now = m_clock();
    const QTime t = now.time();
    const QLocale locale;
    const auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    // Hours 0 and 12 both leave a remainder of 0 and must show as 12; hour 15 becomes 3.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    // Month, day and two-digit year keep this order in every locale; only the AM or PM text
    // follows the locale.
    line(u"*** Batch Started: "_s + two(now.date().month()) + u'/' + two(now.date().day()) + u'/'
         + two(now.date().year() % 100) + u' ' + two(h12) + u':' + two(t.minute()) + u':' + two(t.second()) + u' '
         + (t.hour() >= 12 ? locale.pmText() : locale.amText()));
    line(QString());
}

void BatchLogComposer::errorLines(const abiImage &img, qint32 errNo, bool bThumb, const QString &notSaved)
{
    QString message;
    ignoreErrors([&] { message = modSubMain::ImageErrorMessage(&img, errNo, true, bThumb, m_mark, nullptr, false); });
    // Starts as the raw number, which is logged if it cannot be translated into an error code.
    qint32 code = errNo;
    ignoreErrors([&] { code = gclQyrToolErrors::instance().GetErrorCode(errNo); });
    // The message's parts are already joined by line breaks, each continued by the mark run.
    line(m_mark + u"ErrorNo: "_s + QString::number(code) + u" : "_s + message);
    line(m_mark + notSaved);
}

// The image and its thumbnail are judged separately, so a failed image can be followed by a good
// thumbnail line and the other way round. With bAlreadySaved set, both get their normal lines even
// if an error is recorded.
void BatchLogComposer::Image(const abiImage &img, bool bAlreadySaved)
{
    const bool anyError = img.ImageError() != 0 || img.TNErrorIfSel() != 0;
    QString input;
    ignoreErrors([&] { input = m_inputFolder + img.OriginalInputFileName(false); });
    // Below level 2 the input line is still printed for an image with an error; otherwise the
    // error lines after it would not say which image they belong to.
    line(NumberText(img.ImageNo()) + u" Input : "_s + input, m_level == 2 || anyError);

    if (bAlreadySaved || img.ImageError() == 0) {
        QString out;
        ignoreErrors([&] { out = img.OutputFName(m_outputFolder); });
        // Dividing by 1024.0 keeps the fraction: 1536 bytes count as 1.5 KB.
        detail(m_dash + u"Output: "_s + out + u" (Savings: "_s + savingsKB(img.OrigFileSize() / 1024.0, img.NewFileSize() / 1024.0) + u')');
    } else {
        errorLines(img, img.ImageError(), false, u"Image Not Saved"_s);
    }

    const abiImageSettings *settings = img.ImageSettings();
    if (!settings || !settings->ThumbNail())
        return;
    if (bAlreadySaved || img.TNErrorIfSel() == 0) {
        QString tn;
        ignoreErrors([&] { tn = img.ThumbnailFName(m_tnFolder); });
        // The thumbnail's savings are measured against the original image file, not against the
        // new output file.
        detail(m_dash + u"Thumb : "_s + tn + u" (Savings: "_s + savingsKB(img.OrigFileSize() / 1024.0, img.TNFileSize() / 1024.0) + u')');
    } else {
        errorLines(img, img.ThumbNailError(), true, u"Thumb Not Saved."_s);
    }
}

void BatchLogComposer::NotPrintedForImageError()
{
    line(m_mark + u"Image Not Printed (due to image error)"_s);
}

void BatchLogComposer::PrintFailed(const abiImage &img, qint32 errNo)
{
    // The number comes from the caller and not from the image's own error field.
    errorLines(img, errNo, false, u"Image Not Printed"_s);
}

void BatchLogComposer::Printed()
{
    detail(m_dash + u"Image Was Printed"_s);
}

// With 9 processed of 10 and one image error the line reads "*** Batch Completed: Processed 9 of
// 10 Images (1 Image Error - 0 Thumbnail Errors)".
void BatchLogComposer::Trailer(bool bCancelled, const BatchRunCounts &c, qint32 rangeSize)
{
    line(QString());
    line(u"*** Batch "_s + (bCancelled ? u"Cancelled"_s : u"Completed"_s) + u": Processed "_s
         + QString::number(c.processed) + u" of "_s + QString::number(rangeSize) + u" Images ("_s
         + plural(c.imageErrors, u"Image "_s) + u" - "_s + plural(c.thumbErrors, u"Thumbnail "_s) + u')');
    line(QString());
}

void BatchLogComposer::PrintSummary(const BatchRunCounts &c, qint32 rangeSize)
{
    line(u"*** Printed "_s + QString::number(c.printed) + u" of "_s + QString::number(rangeSize)
         + u" images successfully."_s);
    line(QString());
}

void BatchLogComposer::Statistics(const BatchRunCounts &c)
{
    if (m_level < 1)
        return;
    line(u"*** Statistics For Successfully Saved Images ****"_s);
    line(QString());
    line(u"Output Files Created:"_s);
    line(u"  Images         "_s + QString::number(c.processed));
    line(u"  ThumbNails     "_s + QString::number(c.thumbnails));
    // Added as 32-bit numbers, since two 16-bit counters can together pass 32767, as 20000 + 20000
    // does.
    line(u"  Total Files    "_s + QString::number(qint32(c.processed) + c.thumbnails));
    line(QString());
    line(u"Total Input Size: "_s);
    line(u"  Input Images   "_s + FormatKB(c.inputKB));
    line(QString());
    line(u"Total Output Size:"_s);
    line(u"  Output Images  "_s + FormatKB(c.outputKB));
    line(u"  ThumbNails     "_s + FormatKB(c.thumbKB));
    line(u"  Total Size     "_s + FormatKB(c.outputKB + c.thumbKB));
    line(QString());
    line(u"Output File Savings:"_s);
    line(u"  Images         "_s + savingsKB(c.inputKB, c.outputKB));
    line(u"  ThumbNails     "_s + savingsKB(c.thumbInputKB, c.thumbKB));
    // Worked out from the summed sizes, not from the two results above, so large files weigh more
    // than small ones.
    line(u"  Total Savings  "_s + savingsKB(c.inputKB + c.thumbInputKB, c.outputKB + c.thumbKB));
    line(QString());
    line(u"Average File Sizes:"_s);
    line(u"  Input          "_s + FormatAverageKB(c.inputKB, c.processed));
    line(u"  Output         "_s + FormatAverageKB(c.outputKB, c.processed));
    // Divided by the number of thumbnails, which can be smaller than the number of images; with
    // none the line shows N/A.
    line(u"  ThumbNail      "_s + FormatAverageKB(c.thumbKB, c.thumbnails));
    line(QString());
    line(QString());
}

void BatchLogComposer::BackupLine(bool bSucceeded)
{
    line(bSucceeded ? u"*** Batch Backup Succeeded."_s : u"*** Batch Backup Failed."_s);
}

void BatchLogComposer::LogBatchError(qint32 errNo, const QString &description, qint16 stage)
{
    // The stage number is the index into this list, so the order of the headings must not change.
    static const QString headings[] = {
        u"Error while preparing to execute batch:"_s, u"Error while executing batch:"_s,
        u"Error navigating back to starting image:"_s, u"Error while making batch backup:"_s,
        u"Error cleaning up after batch execution:"_s,
    };
    // The bound belongs to the five headings and has to grow with them. For a stage outside it the
    // error line is left out too.
    if (stage < 0 || stage > 4)
        return;
    line(headings[stage]);
    line(u"    >>"_s + QString::number(errNo) + u": "_s + description);
}
