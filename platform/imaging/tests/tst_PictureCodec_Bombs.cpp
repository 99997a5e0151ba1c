#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "JpegProbe.h"
#include "PictureBombs.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PictureCodec.h"

namespace {

constexpr qint64 kPreviewBudget = 256LL << 20;
constexpr qint64 MB = 1 << 20;

struct ChildRun
{
    int code = 1;            // the load's error code, or 1 when the child did not end normally
    qint64 grownBytes = -1;  // how far the child's resident memory grew above what it started with
};

qint64 residentBytes()
{
    long pages = 0, resident = 0;
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// Loads in a child process, so that its peak memory can be read apart from the test's: the
// child inherits the test's pages, so what counts is how far it grows beyond them.
ChildRun loadInChild(const QByteArray &bytes, int reduction, qint64 budget)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const qint64 start = residentBytes();
        QImage out;
        PictureCodec::FileInfo info;
        const qint16 code = PictureCodec::loadData(bytes, reduction, 0, out, info, budget);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const qint64 grown = qint64(usage.ru_maxrss) * 1024 - start;
        const bool sent = write(channel[1], &grown, sizeof grown) == sizeof grown;
        _exit(sent ? -code & 0xFF : 255);
    }
    close(channel[1]);
    ChildRun run;
    qint64 grown = -1;
    const bool got = pid > 0 && read(channel[0], &grown, sizeof grown) == sizeof grown;
    close(channel[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || !got)
        return run;
    run.code = -WEXITSTATUS(status);
    run.grownBytes = grown;
    return run;
}

} // namespace

struct BombCase
{
    const char *label;
    std::function<QByteArray()> make;
    int reduction;
    qint64 budget;
    qint16 code;
    qint64 claimedBytes;    // what the picture would take as RGB32
};
class LoadBomb : public ::testing::TestWithParam<BombCase> {};

// Each file is refused from its header or as soon as its data runs out, with nothing near the
// memory it claims ever allocated.
TEST_P(LoadBomb, IsRefusedWithoutTakingItsMemory)
{
    const BombCase &c = GetParam();
    const QByteArray bytes = c.make();
    ASSERT_LT(bytes.size(), 300 * 1024) << "the bomb must be a small file";
    const ChildRun run = loadInChild(bytes, c.reduction, c.budget);
    EXPECT_EQ(run.code, c.code);
    EXPECT_GE(run.grownBytes, 0);
    // A load may reserve what its budget allows, but touches only what it decodes (AddressSanitizer
    // adds an eighth of the reservation for its shadow).
    EXPECT_LT(run.grownBytes, 256 * MB) << "claimed " << c.claimedBytes / MB << " MB";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadBomb, ::testing::Values(
    BombCase{"OneBitPng32767", [] { return PictureBombs::oneBitPng(32767); }, 0, ImxError::DefaultBudget,
             ImxError::TooLarge, 32767LL * 32767 * 4},
    // Other formats decode at full size before they shrink, so the reduction does not help.
    BombCase{"OneBitPng32767AtAQuarter", [] { return PictureBombs::oneBitPng(32767); }, 2, ImxError::DefaultBudget,
             ImxError::TooLarge, 32767LL * 32767 * 4},
    BombCase{"DeflateTiff32767", [] { return PictureBombs::deflateTiff(32767); }, 0, ImxError::DefaultBudget,
             ImxError::TooLarge, 32767LL * 32767 * 4},
    BombCase{"GifScreen32767", [] { return PictureBombs::gif(32767, 32767); }, 0, ImxError::DefaultBudget,
             ImxError::TooLarge, 32767LL * 32767 * 4},
    BombCase{"GifCanvasReachedByTheFrame", [] { return PictureBombs::gif(0, 0, 29999, 29999); }, 0,
             ImxError::DefaultBudget, ImxError::TooLarge, 30000LL * 30000 * 4},
    BombCase{"GifOfAGigabyteInThePreview", [] { return PictureBombs::gif(16000, 16000); }, 3, kPreviewBudget,
             ImxError::TooLarge, 16000LL * 16000 * 4},
    BombCase{"ArithmeticJpeg30000", [] { return PictureBombs::arithmeticJpeg(30000, 30000); }, 0,
             ImxError::DefaultBudget, ImxError::TooLarge, 30000LL * 30000 * 4},
    // Within the budget when reduced, so its data running out must stop it.
    BombCase{"ArithmeticJpeg30000AtAnEighthInThePreview", [] { return PictureBombs::arithmeticJpeg(30000, 30000); },
             3, kPreviewBudget, ImxError::ReadError, 30000LL * 30000 * 4},
    BombCase{"ArithmeticJpeg30000AtAHalf", [] { return PictureBombs::arithmeticJpeg(30000, 30000); }, 1,
             ImxError::DefaultBudget, ImxError::ReadError, 30000LL * 30000 * 4},
    // The coefficients of a progressive file are kept at full size whatever the reduction.
    BombCase{"ProgressiveArithmeticJpeg30000AtAnEighth",
             [] { return PictureBombs::arithmeticJpeg(30000, 30000, true); }, 3, ImxError::DefaultBudget,
             ImxError::TooLarge, 30000LL * 30000 * 4},
    BombCase{"HuffmanJpeg30000AtAnEighthInThePreview", [] { return PictureBombs::jpeg(30000, 30000); }, 3,
             kPreviewBudget, ImxError::ReadError, 30000LL * 30000 * 4},
    // The stored side counts, not the reduced one.
    BombCase{"JpegWiderThan32767AtAQuarter", [] { return PictureBombs::jpeg(40000, 16); }, 2,
             ImxError::DefaultBudget, ImxError::TooLarge, 40000LL * 16 * 4}),
    [](const auto &info) { return std::string(info.param.label); });

struct BudgetCase { const char *label; int width, height; bool progressive; int orientation; int reduction; qint64 budget; qint16 code; };
class LoadBudget : public ::testing::TestWithParam<BudgetCase> {};

// Headers of large photographs with no data behind them: a load that passes the budget goes on
// to decode and finds the data missing (ReadError); one over the budget stops before (TooLarge).
TEST_P(LoadBudget, AdmitsPhotographsUpTo100MegapixelsAndNoMore)
{
    const BudgetCase &c = GetParam();
    QByteArray bytes = PictureBombs::jpeg(c.width, c.height, c.progressive);
    if (c.orientation != 1)
        bytes = JpegProbe::withSegment(bytes, 0xE1, JpegProbe::exifPayload(c.orientation));
    EXPECT_EQ(loadInChild(bytes, c.reduction, c.budget).code, c.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadBudget, ::testing::Values(
    BudgetCase{"Baseline100Mp", 12240, 8160, false, 1, 0, ImxError::DefaultBudget, ImxError::ReadError},
    BudgetCase{"Progressive100Mp", 12240, 8160, true, 1, 0, ImxError::DefaultBudget, ImxError::ReadError},
    BudgetCase{"Progressive100MpTurnedAQuarter", 12240, 8160, true, 6, 0, ImxError::DefaultBudget, ImxError::ReadError},
    BudgetCase{"Baseline289Mp", 17000, 17000, false, 1, 0, ImxError::DefaultBudget, ImxError::TooLarge},
    BudgetCase{"Baseline100MpInThePreviewAtAHalf", 12240, 8160, false, 1, 1, kPreviewBudget, ImxError::ReadError},
    BudgetCase{"Baseline100MpInThePreview", 12240, 8160, false, 1, 0, kPreviewBudget, ImxError::TooLarge}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(LoadBudget, A100MegapixelPhotographTurnedUprightLoads)
{
    const QByteArray bytes = JpegProbe::withSegment(JpegProbe::encodeRaw(3, false, {40, 120, 200, 0}, 12240, 8160),
                                                    0xE1, JpegProbe::exifPayload(6));
    ASSERT_FALSE(bytes.isEmpty());
    QImage out;
    PictureCodec::FileInfo info;
    ASSERT_EQ(PictureCodec::loadData(bytes, 0, 0, out, info), ImxError::Ok);
    EXPECT_EQ(out.size(), QSize(8160, 12240));
    EXPECT_EQ(info.storedSize, QSize(8160, 12240));
}
