/*
 * Compares the text that the composer puts into a batch log with the expected lines, down to the
 * line ends. The fixture opens a log on the test preferences, and each test feeds a composer with
 * images and counts made by hand, so no batch has to run. Reading the text back closes the log,
 * which makes it the last step of a test. The column width and wording tests need no open log.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"
#include "app/mainwindow/BatchLogComposer.h"
#include "app/mainwindow/tests/WindowFixture.h"

using namespace Qt::StringLiterals;

namespace {

class BatchLog : public BatchWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the log gets its preferences before it is opened.
        BatchWindowFixture::SetUp();
        log.setPreferences(prefs);
        log.OpenLog();
        ASSERT_TRUE(log.IsOpen());
    }
    void TearDown() override
    {
        // The log is a member and outlives this function, so it is closed and gives up its pointer
        // to the preferences before the base fixture is torn down.
        log.CloseLog();
        log.setPreferences(nullptr);
        BatchWindowFixture::TearDown();
    }
    BatchLogComposer composer(qint16 level, qint16 last)
    {
        // The clock is fixed, so the time in the frame is predictable: 14:05:09 is written as
        // 02:05:09 PM.
        return BatchLogComposer(log, level, last, u"/in/"_s, u"/out/"_s, u"/tn/"_s,
                                [] { return QDateTime(QDate(2026, 12, 26), QTime(14, 5, 9)); });
    }
    QString written()
    {
        // Closes the log before reading its file, so nothing can be added afterwards; a test calls
        // this once, after its last line.
        log.CloseLog();
        return QString::fromUtf8(read(prefs->LogFName()));
    }
    // An image numbered n, saved from 20 KB to 5 KB with a 1 KB thumbnail.
    static std::unique_ptr<clsImage> image(qint16 n, bool thumb)
    {
        auto img = std::make_unique<clsImage>();
        img->setImageNo(n);
        img->setOriginalInputFileName(u"a.jpg"_s);
        img->setOutputFName(u"a_out.jpg"_s);
        img->setThumbnailFName(u"a_tn.jpg"_s);
        img->setOrigFileSize(20480);
        img->setNewFileSize(5120);
        img->setTNFileSize(1024);
        img->ImageSettings()->setThumbNail(thumb);
        return img;
    }

    clsBatchLog log;
};

QString lines(const QStringList &l)
{
    // A join puts line ends only between the items, and the log also ends its last line, so one
    // more is added. An empty item stands for a blank line.
    return l.join(u"\r\n"_s) + u"\r\n"_s;
}

} // namespace

TEST_F(BatchLog, ACleanRunAtLevelZeroWritesOnlyItsFrame)
{
    BatchLogComposer c = composer(0, 1);
    c.Header(BatchLogComposer::OptionText(3));
    auto img = image(1, true);
    // An image without errors leaves no line at level 0, and neither do the statistics below; the
    // header, trailer and backup line appear at this level too.
    c.Image(*img, false);
    BatchRunCounts counts;
    counts.processed = 1;
    counts.thumbnails = 1;
    c.Trailer(false, counts, 1);
    c.Statistics(counts);
    c.BackupLine(true);
    EXPECT_EQ(written(), lines({u"*** Batch Execute Option:  Re-execute All Images."_s,
                                u"*** Log Display Option:  Log Errors Only."_s, u""_s,
                                u"*** Batch Started: 12/26/26 02:05:09 PM"_s, u""_s, u""_s,
                                u"*** Batch Completed: Processed 1 of 1 Images (0 Image Errors - 0 Thumbnail Errors)"_s,
                                u""_s, u"*** Batch Backup Succeeded."_s}));
}

TEST_F(BatchLog, TheDetailsLevelNamesEveryFileWithItsSavings)
{
    // The last position of 10 makes the number column two digits wide, which gives 07 and two
    // dashes below.
    BatchLogComposer c = composer(2, 10);
    auto img = image(7, true);
    c.Image(*img, false);
    c.Printed();
    // Both savings are measured against the 20 KB original: 20 - 5 = 15k is 75%, and 20 - 1 = 19k
    // is 95%. The thumbnail is not compared with the 5 KB output.
    EXPECT_EQ(written(), lines({u"07 Input : /in/a.jpg"_s, u"-- Output: /out/a_out.jpg (Savings: 15k (75%))"_s,
                                u"-- Thumb : /tn/a_tn.jpg (Savings: 19k (95%))"_s, u"-- Image Was Printed"_s}));
}

struct WidthCase
{
    const char *label;
    // The highest position of the run; its digit count sets the width. The next two fields are
    // what position 7 and the dash run must look like at that width.
    qint16 last;
    QString number;
    QString dash;
};

void PrintTo(const WidthCase &c, std::ostream *os)
{
    *os << c.label;
}

class BatchLogWidth : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(BatchLogWidth, TheNumberColumnIsAsWideAsTheLastPosition)
{
    // This log is never opened, as the three functions tested only build text.
    clsBatchLog closed;
    const BatchLogComposer c(closed, 2, GetParam().last, {}, {}, {});
    EXPECT_EQ(c.NumberText(7), GetParam().number);
    EXPECT_EQ(c.DashRun(), GetParam().dash);
    // The mark run is the dash run with the dashes exchanged, so both keep the same width and the
    // trailing space.
    EXPECT_EQ(c.MarkRun(), QString(GetParam().dash).replace(u'-', u'>'));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchLogWidth,
                         ::testing::Values(WidthCase{"EndsAtNine", 9, u"7"_s, u"- "_s},
                                           WidthCase{"EndsAtTen", 10, u"07"_s, u"-- "_s},
                                           WidthCase{"EndsAtHundred", 100, u"007"_s, u"--- "_s}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(BatchLog, AnErrorFillsItsLinesUnderTheMarkRunAtEveryLevel)
{
    // The message names the file as the open batch resolves it.
    form->setClsBatch(std::make_unique<clsBatch>());
    BatchLogComposer c = composer(0, 12);
    auto img = image(3, true);
    // The two parts show up in the log as one number: 33 and 8 give 3308, 44 and 12 give 4412.
    const qint32 err = modSubMain::MakeAppErrNo(33, 8);
    const qint32 tnErr = modSubMain::MakeAppErrNo(44, 12);
    img->setImageError(err);
    img->setThumbNailError(tnErr);
    img->setThumbNailState(Errored_reg);
    c.Image(*img, false);
    // The expected text comes from the same message function, with the mark run for a two-digit
    // column as the prefix of its continuation lines.
    const QString msg = modSubMain::ImageErrorMessage(img.get(), err, true, false, u">> "_s);
    const QString tnMsg = modSubMain::ImageErrorMessage(img.get(), tnErr, true, true, u">> "_s);
    // Makes sure the message has a second line; with a single line the prefix would not be tested
    // at all.
    ASSERT_TRUE(msg.contains(u"\r\n>> "_s)) << qPrintable(msg);
    EXPECT_EQ(written(), lines({u"03 Input : /in/a.jpg"_s, u">> ErrorNo: 3308 : "_s + msg, u">> Image Not Saved"_s,
                                u">> ErrorNo: 4412 : "_s + tnMsg, u">> Thumb Not Saved."_s}));
}

TEST_F(BatchLog, StatisticsOfARunThatSavedNothingSayNA)
{
    BatchLogComposer c = composer(1, 5);
    // With no files there is nothing to divide by, so savings and averages read N/A, while the
    // plain sums still read 0k.
    c.Statistics(BatchRunCounts{});
    EXPECT_EQ(written(),
              lines({u"*** Statistics For Successfully Saved Images ****"_s, u""_s, u"Output Files Created:"_s,
                     u"  Images         0"_s, u"  ThumbNails     0"_s, u"  Total Files    0"_s, u""_s,
                     u"Total Input Size: "_s, u"  Input Images   0k"_s, u""_s, u"Total Output Size:"_s,
                     u"  Output Images  0k"_s, u"  ThumbNails     0k"_s, u"  Total Size     0k"_s, u""_s,
                     u"Output File Savings:"_s, u"  Images         N/A"_s, u"  ThumbNails     N/A"_s,
                     u"  Total Savings  N/A"_s, u""_s, u"Average File Sizes:"_s, u"  Input          N/A"_s,
                     u"  Output         N/A"_s, u"  ThumbNail      N/A"_s, u""_s, u""_s}));
}

TEST_F(BatchLog, StatisticsSumAndAverageTheSavedFiles)
{
    BatchLogComposer c = composer(2, 5);
    BatchRunCounts k;
    // Traced through: 2 + 1 = 3 files, 1000 + 10 = 1,010k of output, and 4000 - 1000 = 3,000k
    // saved, or 75%. The thumbnail saves 2000 - 10 = 1,990k; its 99.5% is rounded to 100%. The
    // average input is 4000 / 2 = 2,000k.
    k.processed = 2;
    k.thumbnails = 1;
    k.inputKB = 4000;
    k.outputKB = 1000;
    k.thumbKB = 10;
    k.thumbInputKB = 2000;
    c.Statistics(k);
    const QStringList got = written().split(u"\r\n"_s);
    // Stops the test before at() is called past the end; the highest index used is 23. The
    // positions follow the layout written out in full in the test before this one.
    ASSERT_GE(got.size(), 24);
    EXPECT_EQ(got.at(5), u"  Total Files    3"_s);
    EXPECT_EQ(got.at(8), u"  Input Images   4,000k"_s);
    EXPECT_EQ(got.at(13), u"  Total Size     1,010k"_s);
    EXPECT_EQ(got.at(16), u"  Images         3,000k (75%)"_s);
    EXPECT_EQ(got.at(17), u"  ThumbNails     1,990k (100%)"_s);
    EXPECT_EQ(got.at(21), u"  Input          2,000k"_s);
    EXPECT_EQ(got.at(23), u"  ThumbNail      10k"_s);
}

TEST_F(BatchLog, ACancelledPrintRunSaysSoAndCountsTheWholeRange)
{
    BatchLogComposer c = composer(0, 10);
    BatchRunCounts k;
    k.processed = 4;
    k.imageErrors = 1;
    k.thumbErrors = 2;
    k.printed = 3;
    // The 10 is the size of the whole range, so a cancelled run reads 4 of 10 and not 4 of 4. One
    // error takes the singular and two take the plural.
    c.Trailer(true, k, 10);
    c.PrintSummary(k, 10);
    c.NotPrintedForImageError();
    c.BackupLine(false);
    EXPECT_EQ(written(), lines({u""_s, u"*** Batch Cancelled: Processed 4 of 10 Images (1 Image Error - 2 Thumbnail Errors)"_s,
                                u""_s, u"*** Printed 3 of 10 images successfully."_s, u""_s,
                                u">> Image Not Printed (due to image error)"_s, u"*** Batch Backup Failed."_s}));
}

TEST_F(BatchLog, AnErrorEntryHasTheHeadingOfItsStage)
{
    BatchLogComposer c = composer(0, 1);
    // Seven stages are tried and five entries are expected, so two of these calls must write
    // nothing.
    for (qint16 stage = -1; stage <= 5; ++stage)
        c.LogBatchError(61, u"Disk full"_s, stage);
    EXPECT_EQ(written(), lines({u"Error while preparing to execute batch:"_s, u"    >>61: Disk full"_s,
                                u"Error while executing batch:"_s, u"    >>61: Disk full"_s,
                                u"Error navigating back to starting image:"_s, u"    >>61: Disk full"_s,
                                u"Error while making batch backup:"_s, u"    >>61: Disk full"_s,
                                u"Error cleaning up after batch execution:"_s, u"    >>61: Disk full"_s}));
}

TEST(BatchLogTexts, OptionsLevelsAndSizes)
{
    EXPECT_EQ(BatchLogComposer::OptionText(0), u"Execute / Finish Executing"_s);
    EXPECT_EQ(BatchLogComposer::OptionText(2), u"Re-execute Previous Images"_s);
    EXPECT_EQ(BatchLogComposer::OptionText(5), u"Reset All Images to Defaults"_s);
    // An option without words of its own gets the general ones.
    EXPECT_EQ(BatchLogComposer::OptionText(1), u"Batch Execute"_s);
    // The page numbers are put in as given, even when the first is greater than the last.
    EXPECT_EQ(BatchLogComposer::PrintOptionText(3, 2), u"Print Batch from 3 to 2"_s);
    EXPECT_EQ(BatchLogComposer::LevelText(1), u"Log Errors and Statistics Only."_s);
    EXPECT_EQ(BatchLogComposer::LevelText(2), u"Log Errors, Statistics, and Details."_s);
    EXPECT_EQ(BatchLogComposer::FormatAverageKB(3000, 0), u"N/A"_s);
    EXPECT_EQ(BatchLogComposer::FormatAverageKB(3000, 2), u"1,500k"_s);
}
