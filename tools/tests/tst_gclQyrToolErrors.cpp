/*
 * Checks how error numbers are built, reduced to short codes and raised as ZxError. An errno value
 * is first mapped to a system code; ApiError then turns that code into a small file error or a
 * number in a high range, and GetErrorCode reverses the offset. The tables try both sides of each
 * range limit, because a number just outside must come back unchanged. The remaining tests cover
 * the source, description and message text that travel with an error.
 */
#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "tools/gclQyrToolErrors.h"
#include "tools/modErrors.h"

using namespace modErrors;
using namespace Qt::StringLiterals;

namespace {
// Object errors are offsets from this value, and system codes start 35000 above it, at
// -2147186504.
constexpr qint32 base = -2147221504;
}

// Gives the expected results of the three queries for one number; obj and api can both be true,
// because the system range lies inside the object range.
struct NumberCase
{
    const char *label;
    qint32 number;
    qint32 code;
    bool obj;
    bool api;
};

class ErrorNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ErrorNumbers, ReduceToTheirCodeAndRange)
{
    const NumberCase &c = GetParam();
    EXPECT_EQ(GetErrorCode(c.number), c.code);
    EXPECT_EQ(IsObjError(c.number), c.obj);
    EXPECT_EQ(IsApiError(c.number), c.api);
}

// The object range runs from base to base + 65535, which is -2147155969. The system range is its
// upper part from base + 35000, so its last code is 65535 - 35000 = 30535. Below it, the offset
// from base is the code, as with 34999.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorNumbers, ::testing::Values(
    NumberCase{"ObjectErrorOfAToolNumber", base + 5001, 5001, true, false},
    NumberCase{"RuntimeNumberStaysAsItIs", 53, 53, false, false},
    NumberCase{"SystemCodeNineteen", base + 35000 + 19, 19, true, true},
    NumberCase{"LowestSystemNumberIsCodeZero", -2147186504, 0, true, true},
    NumberCase{"HighestNumberOfBothRanges", -2147155969, 30535, true, true},
    NumberCase{"OnePastTheRangesIsUnchanged", -2147155968, -2147155968, false, false},
    NumberCase{"JustBelowTheSystemRange", -2147186505, 35000 - 1, true, false},
    NumberCase{"JustBelowTheBase", base - 1, base - 1, false, false},
    NumberCase{"TheBaseItself", base, 0, true, false},
    NumberCase{"MinusOne", -1, -1, false, false}),
    [](const auto &info) { return std::string(info.param.label); });

struct ApiCase
{
    const char *label;
    qint32 code;
    qint32 raised;
};

class ApiErrors : public ::testing::TestWithParam<ApiCase> {};

TEST_P(ApiErrors, MapToFileErrorsOrTheSystemRange)
{
    EXPECT_EQ(ApiError(GetParam().code), GetParam().raised);
}

// Codes with a matching file error become its small number, and several can share one, as 39 and
// 112 both give 61. Others are shifted: 19 becomes base + 35000 + 19. Code 30536 is shifted too,
// although the result already lies past the system range.
INSTANTIATE_TEST_SUITE_P(Cases, ApiErrors, ::testing::Values(
    ApiCase{"FileNotFound", 2, 53}, ApiCase{"PathNotFound", 3, 76}, ApiCase{"AccessDenied", 5, 70},
    ApiCase{"InvalidDrive", 15, 68}, ApiCase{"NotReady", 21, 71}, ApiCase{"HandleDiskFull", 39, 61},
    ApiCase{"FileExists", 80, 58}, ApiCase{"DiskFull", 112, 61}, ApiCase{"BadSyntax", 123, 52},
    ApiCase{"BadPath", 161, 52}, ApiCase{"AlreadyExists", 183, 58}, ApiCase{"IoError", 1117, 57},
    ApiCase{"WriteProtected", 19, base + 35000 + 19}, ApiCase{"Zero", 0, -2147186504},
    ApiCase{"LastOfTheRange", 30535, -2147155969}, ApiCase{"PastTheRange", 30536, -2147155968}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ObjError, AddsTheBaseAndChecksOverflow)
{
    EXPECT_EQ(ObjError(5001), base + 5001);
    // Offset 35000 is where the system range begins, so the number reads back as system code 0 and
    // not as 35000.
    EXPECT_EQ(GetErrorCode(ObjError(35000)), 0);
    EXPECT_TRUE(IsApiError(ObjError(35000)));
    try {
        // base - 300000 is -2147521504, below the 32-bit minimum of -2147483648. ApiError adds
        // 35000 first, but -2147486504 is still too low.
        ObjError(-300000);
        FAIL() << "no overflow";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 6);
    }
    try {
        ApiError(-300000);
        FAIL() << "no overflow";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(FullSource, MarksTheInnermostProcedureOnce)
{
    const QString first = FullSource(u"ZxToolsV3"_s, u"ImageEditor"_s, u"PrepareImageCache"_s);
    EXPECT_EQ(first, u"%^&#ZxToolsV3.ImageEditor.PrepareImageCache"_s);
    // A source that already carries the marker is returned as it is, so outer procedures passing
    // an error on cannot overwrite where it began.
    EXPECT_EQ(FullSource(first, u"Other"_s, u"Outer"_s), first);
    // An empty project name still leaves its dot in the result.
    EXPECT_EQ(FullSource(QString(), u"M"_s, u"P"_s), u"%^&#.M.P"_s);
}

TEST(RaiseApiError, RaisesFileErrorsWithTheStandardText)
{
    try {
        // System code 5 has a file error, so both the number 70 and its text are used instead of
        // the system message.
        gclQyrToolErrors::instance().RaiseApiError(5);
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 70);
        EXPECT_EQ(e.source(), u"ZxToolsV3"_s);
        EXPECT_EQ(e.description(), u"Permission denied"_s);
    }
}

TEST(RaiseApiError, RaisesOtherCodesWithTheSystemTextStripped)
{
    try {
        // Code 87 has no file error, so the number is the shifted one and the text is the system's
        // own, without a line end.
        RaiseApiError(87);
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), base + 35000 + 87);
        EXPECT_EQ(e.source(), u"ZxToolsV3"_s);
        EXPECT_EQ(e.description(), u"The parameter is incorrect."_s);
    }
}

TEST(RaiseObjErrorEx, CarriesSourceAndDescription)
{
    try {
        // The given source is passed on unchanged in place of the library name that RaiseApiError
        // sets.
        RaiseObjErrorEx(enuobePathIsTooLong, u"clsFileTool"_s, u"too long"_s);
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), base + 5001);
        EXPECT_EQ(e.source(), u"clsFileTool"_s);
        EXPECT_EQ(e.description(), u"too long"_s);
    }
}

TEST(StripTrailingCrLf, RemovesOnlyTheLastTwoLineEnds)
{
    EXPECT_EQ(StripTrailingCrLf(u"ab\r\n"_s), u"ab"_s);
    EXPECT_EQ(StripTrailingCrLf(u"ab.\r"_s), u"ab."_s);
    EXPECT_EQ(StripTrailingCrLf(u"abc"_s), u"abc"_s);
    // At most the two last characters are looked at, so the line break inside the text stays. A
    // lone "\r" or "\n" at the end is removed as well.
    EXPECT_EQ(StripTrailingCrLf(u"a\r\nb\r\n"_s), u"a\r\nb"_s);
    EXPECT_EQ(StripTrailingCrLf(u"\n"_s), QString());
}

// The isFile flag separates the two meanings of EEXIST: 80 for a file and 183 for a folder.
struct ErrnoCase
{
    const char *label;
    int err;
    bool isFile;
    qint32 code;
};

class ErrnoMapping : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMapping, GivesTheSystemCode)
{
    EXPECT_EQ(SystemCodeFromErrno(GetParam().err, {}, GetParam().isFile), GetParam().code);
}

// ELOOP stands for errno values without an entry of their own: adding 20000 keeps the original
// value recoverable and clear of the listed codes.
INSTANTIATE_TEST_SUITE_P(Cases, ErrnoMapping, ::testing::Values(
    ErrnoCase{"NoEntry", ENOENT, false, 2}, ErrnoCase{"NotDir", ENOTDIR, false, 3},
    ErrnoCase{"Access", EACCES, false, 5}, ErrnoCase{"Perm", EPERM, false, 5},
    ErrnoCase{"ReadOnly", EROFS, false, 19}, ErrnoCase{"Busy", EBUSY, false, 32},
    ErrnoCase{"NotEmpty", ENOTEMPTY, false, 145}, ErrnoCase{"ExistsFolder", EEXIST, false, 183},
    ErrnoCase{"ExistsFile", EEXIST, true, 80}, ErrnoCase{"NoMem", ENOMEM, false, 8},
    ErrnoCase{"NoSpace", ENOSPC, false, 112}, ErrnoCase{"Quota", EDQUOT, false, 112},
    ErrnoCase{"Io", EIO, false, 1117}, ErrnoCase{"NoMedium", ENOMEDIUM, false, 21},
    ErrnoCase{"NoDev", ENODEV, false, 15}, ErrnoCase{"TooLong", ENAMETOOLONG, false, 206},
    ErrnoCase{"Inval", EINVAL, false, 87}, ErrnoCase{"CrossDevice", EXDEV, false, 17},
    ErrnoCase{"TooManyOpen", EMFILE, false, 4}, ErrnoCase{"Other", ELOOP, false, 20000 + ELOOP}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ErrnoMapping, TellsAMissingFolderFromAMissingFile)
{
    const QString tmp = QDir::tempPath();
    // ENOENT alone does not say which part of the path is missing, so the parent folder decides: 2
    // if it exists, 3 if not. A trailing slash is not taken for a further level, so the parent of
    // "missingfolder/" is still the temp folder.
    EXPECT_EQ(SystemCodeFromErrno(ENOENT, tmp + u"/missing.jpg"_s), 2);
    EXPECT_EQ(SystemCodeFromErrno(ENOENT, tmp + u"/nofolder/missing.jpg"_s), 3);
    EXPECT_EQ(SystemCodeFromErrno(ENOENT, tmp + u"/missingfolder/"_s), 2);
    EXPECT_EQ(SystemCodeFromErrno(ENOENT, tmp + u"/nofolder/missingfolder/"_s), 3);
}

TEST(ApiErrorMessage, UsesStrerrorBeyondTheTable)
{
    // The text of strerror depends on platform and locale, so the expected message is built at run
    // time, with the closing full stop added.
    EXPECT_EQ(ApiErrorMessage(20000 + ELOOP), QString::fromLocal8Bit(strerror(ELOOP)) + u"."_s);
    EXPECT_EQ(ApiErrorMessage(5), u"Access is denied."_s);
}
