/*
 * Checks the arithmetic that turns a batch's image records into the figures of its results
 * summary. Table rows hold made-up images, the position of the current one and the flag that
 * leaves it out. One parameterised test passes them to CountBatchResults and compares the returned
 * struct as a whole. No batch object, window or picture file takes part.
 */
#include <gtest/gtest.h>
#include <ostream>

#include "app/batch/BatchWindows.h"

// Must stay outside the unnamed namespace below: GoogleTest finds it by argument-dependent lookup
// in the namespace of BatchResults.
void PrintTo(const BatchResults &r, std::ostream *os)
{
    *os << "{" << r.InputSum << ", " << r.OutputSum << ", " << r.TNInputSum << ", " << r.TNSum << "; " << r.SavedCnt
        << ", " << r.UnSavedCnt << ", " << r.ErrorCnt << "; " << r.TNSavedCnt << ", " << r.TNUnSavedCnt << ", "
        << r.TNErrorCnt << "}";
}

namespace {

// Table rows print as their labels.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.label, os)
{
    // The comma expression in the return type drops this overload for types without a label.
    return os << row.label;
}

// Sizes in bytes: 2048 is 2k.
BatchResultsImage img(qint32 state, qint32 out, bool tn = false, qint32 tnState = 0, qint32 tnSize = 0)
{
    // The input size is fixed at 4096 bytes, so a saved image adds 4 to the input sum.
    return BatchResultsImage{state, 4096, out, tn, tnState, tnSize};
}

struct ResultsCase
{
    const char *label;
    std::vector<BatchResultsImage> images;
    // Counted from 1: 2 names the second image, while 0 matches none, so exclude then changes
    // nothing.
    qint32 current;
    bool exclude;
    BatchResults expected;
};
class ShowResultsFigures : public ::testing::TestWithParam<ResultsCase> {};

TEST_P(ShowResultsFigures, CountAndSumTheImages)
{
    const ResultsCase &c = GetParam();
    EXPECT_EQ(CountBatchResults(c.images, c.current, c.exclude), c.expected);
}

// Figures: input, output, input for thumbnails, thumbnails (k); saved, unsaved, errored images;
// saved, unsaved, errored thumbnails.
INSTANTIATE_TEST_SUITE_P(Cases, ShowResultsFigures, ::testing::Values(
    ResultsCase{"NothingSavedGivesZeroSums", {img(0, 0), img(2, 0)}, 1, false, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
    ResultsCase{"SavedImagesAreSummed", {img(1, 2048), img(1, 1024), img(0, 0)}, 3, false,
                {8, 3, 0, 0, 2, 1, 0, 0, 0, 0}},
    ResultsCase{"AnOutputOfZeroBytesCountsAsUnsaved", {img(1, 0), img(1, 512)}, 1, false,
                {4, 0.5f, 0, 0, 1, 1, 0, 0, 0, 0}},
    ResultsCase{"TheExcludedCurrentImageAndItsThumbnailCountAsUnsaved",
                {img(1, 2048, true, 1, 1024), img(1, 2048, true, 1, 1024)}, 2, true,
                {4, 2, 4, 1, 1, 1, 0, 1, 1, 0}},
    ResultsCase{"WithoutTheFlagTheCurrentImageCounts", {img(1, 2048, true, 1, 1024)}, 1, false,
                {4, 2, 4, 1, 1, 0, 0, 1, 0, 0}},
    ResultsCase{"AThumbnailOfAnUnsavedImageNeverCountsAsSaved", {img(0, 0, true, 1, 3072)}, 1, false,
                {0, 0, 0, 0, 0, 1, 0, 0, 1, 0}},
    ResultsCase{"ErroredThumbnailsAndThoseNotAskedFor", {img(1, 1024, true, 2, 0), img(2, 0, false, 2, 0)}, 1, false,
                {4, 1, 0, 0, 1, 0, 1, 0, 0, 1}},
    ResultsCase{"AThumbnailOfZeroBytesCountsAsUnsaved", {img(1, 1024, true, 1, 0)}, 0, true,
                {4, 1, 0, 0, 1, 0, 0, 0, 1, 0}},
    ResultsCase{"AnotherStateCountsNowhere", {img(5, 1024)}, 1, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
