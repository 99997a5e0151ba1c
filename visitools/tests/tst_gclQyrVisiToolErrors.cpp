/*
 * Checks how file and folder error numbers turn into a message box and then into a code telling
 * the caller to retry, carry on or give up. The table drives DirErrorsEx, where the caller limits
 * the choices offered, and the later tests cover the simpler DirErrors and the mount point lookup
 * DriveOf. MessageBoxAnswers stands in for the user in the message tests, so a scripted button
 * code goes in and the recorded box is compared afterwards.
 */
#include "visitools/gclQyrVisiToolErrors.h"

#include <gtest/gtest.h>

#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "tools/modErrors.h"
#include "visitools/modErrors.h"

using namespace Qt::StringLiterals;
using ZxVisiToolsV3::modErrors::DirErrorsEx;

namespace {

struct DirCase
{
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there.
    const char *label;
    qint32 number;
    QString folder;
    QString file;
    // Bit mask of the choices the caller can handle. Error 58 asks its question with 4 but only
    // notifies with 8, while 8 is enough for errors 57 and 70 to offer Retry; 31 sets all five low
    // bits.
    qint32 choices;
    bool waitHint;
    // Button code fed back as the user's reply: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No.
    qint32 answer;
    QString prompt;
    // Sum of icon and button set: 16 is a plain error with OK, 21 is 16 + 5 for Retry and Cancel,
    // and 52 is 48 + 4 for a warning with Yes and No.
    qint32 style;
    EErrorReturnCodes result;
};

class DirErrorsMessages : public ::testing::TestWithParam<DirCase> {};

// "/proc" is a mount point on every Linux system, so drive messages have a fixed drive to name.
const QString procFolder = u"/proc/Pics/"_s;

} // namespace

TEST_P(DirErrorsMessages, ShowTheSentenceButtonsAndAnswer)
{
    const DirCase &c = GetParam();
    MessageBoxAnswers answers({c.answer});
    EXPECT_EQ(DirErrorsEx(c.number, c.folder, c.file, u"Open"_s, c.choices, c.waitHint), c.result);
    // Stops the test here if no box or more than one was shown, since the checks below read the
    // last recorded box.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, c.prompt);
    EXPECT_EQ(answers.last().style, c.style);
    EXPECT_EQ(answers.last().title, u"Open"_s);
    EXPECT_EQ(answers.last().defaultIndex, 0);   // Retry, Yes or OK
}

// The same error can appear in several rows to show what changes the result. Error 71 with mask 31
// gives style 21, where answer 4 returns Resume_fop and 2 returns UnrecoverableError_fop; with
// mask 1 it gives style 16 and no retry. The last row runs with no exception being handled, so the
// prompt has an empty description and number 0 instead of 12345.
INSTANTIATE_TEST_SUITE_P(Cases, DirErrorsMessages, ::testing::Values(
    DirCase{"FileNotFoundIsANotice", 53, u"/pics/"_s, u"a.jpg"_s, 31, false, 1,
            u"'/pics/a.jpg'\r\n\r\nFile not found."_s, 16, UnrecoverableError_fop},
    DirCase{"BadNameIsANotice", 52, u"/pics/"_s, u"a?b"_s, 31, false, 1,
            u"'/pics/a?b'\r\n\r\nThe above name is invalid."_s, 16, UnrecoverableError_fop},
    DirCase{"PathNotFoundNamesTheFolderOnly", 76, u"/pics/"_s, u"a.jpg"_s, 31, false, 1,
            u"'/pics/'\r\n\r\nPath not found."_s, 16, UnrecoverableError_fop},
    DirCase{"OutOfSpaceNamesTheMountPoint", 61, procFolder, u"a.jpg"_s, 31, false, 1,
            u"Out of space on drive '/proc'."_s, 16, UnrecoverableError_fop},
    DirCase{"NotReadyOffersRetry", 71, procFolder, {}, 31, false, 4,
            u"'/proc' is not accessible.\r\n\r\nThe device is not ready."_s, 21, Resume_fop},
    DirCase{"NotReadyCancelGivesUp", 71, procFolder, {}, 31, false, 2,
            u"'/proc' is not accessible.\r\n\r\nThe device is not ready."_s, 21, UnrecoverableError_fop},
    DirCase{"NotReadyWithoutRetryBitIsOkOnly", 71, procFolder, {}, 1, false, 1,
            u"'/proc' is not accessible.\r\n\r\nThe device is not ready."_s, 16, UnrecoverableError_fop},
    DirCase{"UnavailableKeepsTheCaseOfTheMountPoint", 68, procFolder, {}, 31, false, 2,
            u"'/proc' is not accessible.\r\n\r\nThe device is unavailable."_s, 21, UnrecoverableError_fop},
    DirCase{"DeviceErrorWithoutFolderNamesNoDrive", 57, {}, {}, 8, false, 4,
            u"'' Internal device error."_s, 21, Resume_fop},
    DirCase{"PermissionDeniedWithWaitHint", 70, u"/out/"_s, u"new"_s, 8, true, 4,
            u"'/out/new'\r\n\r\nPermission Denied.\r\n\r\nPlease wait 3 to 4 seconds before you retry."_s, 21, Resume_fop},
    DirCase{"AccessErrorRetries", 75, u"/out/"_s, u"x"_s, 31, false, 4,
            u"'/out/x'\r\n\r\nPath or file access error."_s, 21, Resume_fop},
    DirCase{"TempFileRetries", 322, u"/out/"_s, u"x"_s, 31, false, 4,
            u"'/out/x'\r\n\r\nCannot create necessary temp file."_s, 21, Resume_fop},
    DirCase{"WriteProtectedDisk", modErrors::ApiError(19), procFolder, {}, 31, false, 2,
            u"'/proc' The disk is write protected.\r\n\r\nRemove the write protection or use another disk."_s, 21,
            UnrecoverableError_fop},
    DirCase{"NoApplicationNamesTheExtension", modErrors::ObjError(5005), u"/docs/"_s, u"report.xyz"_s, 31, false, 1,
            u"Your computer has no application registered\r\nto open files with the 'xyz' file extension."_s, 16,
            UnrecoverableError_fop},
    DirCase{"ExistingFileYesReplaces", 58, u"/out/"_s, u"a.jpg"_s, 4, false, 6,
            u"'/out/a.jpg'\r\n\r\nFile already exists, do you want to replace it?"_s, 52, ResumeNext_fop},
    DirCase{"ExistingFileNoGivesUp", 58, u"/out/"_s, u"a.jpg"_s, 31, false, 7,
            u"'/out/a.jpg'\r\n\r\nFile already exists, do you want to replace it?"_s, 52, UnrecoverableError_fop},
    DirCase{"ExistingFileWithoutQuestionBit", 58, u"/out/"_s, u"a.jpg"_s, 8, false, 1,
            u"'/out/a.jpg'\r\n\r\nFile already exists."_s, 16, UnrecoverableError_fop},
    DirCase{"UnknownNumberOutsideAHandler", 12345, u"/out/"_s, {}, 31, false, 1, u" (0)."_s, 16,
            UnrecognizedError_fop}),
    [](const auto &info) { return std::string(info.param.label); });

// DirErrors takes neither a mask nor a hint flag, so both the Retry and the Yes path must be open
// by default. The second call also omits the title, which then falls back to ZxVisiTools.
TEST(DirErrors, NeverShowsTheWaitHintAndAllowsEveryChoice)
{
    MessageBoxAnswers answers({4, 6});
    const qint32 denied = 70;
    EXPECT_EQ(gclQyrVisiToolErrors::instance().DirErrors(denied, u"/out/"_s, u"new"_s, u"Save"_s), Resume_fop);
    EXPECT_EQ(answers.last().prompt, u"'/out/new'\r\n\r\nPermission Denied."_s);
    const qint32 exists = 58;
    EXPECT_EQ(gclQyrVisiToolErrors::instance().DirErrors(exists, u"/out/"_s, u"a"_s), ResumeNext_fop);
    EXPECT_EQ(answers.last().title, u"ZxVisiTools"_s);
}

TEST(DirErrors, UnrecognisedNumberShowsTheErrorBeingHandled)
{
    MessageBoxAnswers answers({1});
    try {
        modErrors::RaiseApiError(87);
    } catch (const ZxError &e) {
        // Must run inside the catch block, because the text and the 87 in the prompt come from the
        // exception in flight; outside a handler the prompt would end up as " (0).".
        EXPECT_EQ(gclQyrVisiToolErrors::instance().DirErrors(e.number(), u"/out/"_s), UnrecognizedError_fop);
    }
    // Also fails if RaiseApiError did not throw, as no box would have been shown.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"The parameter is incorrect. (87)."_s);
    EXPECT_EQ(answers.last().style, 16);
}

// The root keeps its slash, while other mount points come back without the trailing one. An empty
// path gives an empty drive.
TEST(DirErrors, DriveOfIsTheLongestMountPointOfThePath)
{
    using ZxVisiToolsV3::modErrors::DriveOf;
    EXPECT_EQ(DriveOf({}), QString());
    EXPECT_EQ(DriveOf(u"/"_s), u"/"_s);
    EXPECT_EQ(DriveOf(u"/proc/"_s), u"/proc"_s);
    // The folder need not exist: the lookup still settles on '/proc', which is longer than the
    // other match, '/'.
    EXPECT_EQ(DriveOf(u"/proc/self/gone/"_s), u"/proc"_s);
    // A name that merely starts like a mount point is not on it.
    EXPECT_NE(DriveOf(u"/procx/"_s), u"/proc"_s);
}
