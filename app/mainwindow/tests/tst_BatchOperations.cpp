/*
 * Checks, row by row, which images a batch run covers, whether it shows the savings and what it is
 * called in words. Each row gives the option, the image count, the current image and perhaps a
 * print range to one function and compares the four results. Positions start at 1 and both ends
 * belong to the run.
 */
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "app/mainwindow/BatchOperations.h"

using namespace Qt::StringLiterals;

namespace {

using PageRange = std::optional<std::pair<qint16, qint16>>;

struct RangeCase
{
    const char *label;
    qint16 option;
    qint16 count;
    qint16 start;
    // Empty when the run doesn't print. A pair of zeros is still a print run: it covers the whole
    // batch but keeps the print wording and shows no savings.
    PageRange printRange;
    qint16 first;
    // A last below the first means an empty run: re-executing previous images from image 1 gives 1
    // to 0.
    qint16 last;
    bool showSavings;
    // Names the pages as asked for, so 3 to 9 stays in the words although a batch of five ends the
    // run at 5.
    QString optionText;
};

class BatchRunRangeChoice : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(BatchRunRangeChoice, GivesTheImagesAndWordsOfTheRun)
{
    const RangeCase &c = GetParam();
    const BatchRunRange r = chooseBatchRunRange(c.option, c.count, c.start, c.printRange);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_EQ(r.showSavings, c.showSavings);
    EXPECT_EQ(r.optionText, c.optionText);
}

const QString finish = u"Execute / Finish Executing"_s;

INSTANTIATE_TEST_SUITE_P(Cases, BatchRunRangeChoice, ::testing::Values(
    RangeCase{"ExecuteRunsTheWholeBatch", 0, 5, 3, std::nullopt, 1, 5, true, finish},
    RangeCase{"PrintingPagesTwoToFourRunsThoseWithoutSavings", 0, 5, 1, std::pair{qint16(2), qint16(4)}, 2, 4, false,
              u"Print Batch from 2 to 4"_s},
    RangeCase{"PrintingEveryPageShowsTheSavings", 0, 5, 1, std::pair{qint16(1), qint16(5)}, 1, 5, true,
              u"Print Batch from 1 to 5"_s},
    RangeCase{"APrintRangePastTheBatchEndsAtItsLastImage", 0, 5, 1, std::pair{qint16(3), qint16(9)}, 3, 5, false,
              u"Print Batch from 3 to 9"_s},
    RangeCase{"NoPrintPagesChosenRunsTheWholeBatch", 0, 5, 1, std::pair{qint16(0), qint16(0)}, 1, 5, false,
              u"Print Batch from 0 to 0"_s},
    RangeCase{"ReExecutePreviousStopsBeforeTheCurrentImage", 2, 5, 4, std::nullopt, 1, 3, false,
              u"Re-execute Previous Images"_s},
    RangeCase{"ReExecutePreviousAtTheFirstImageRunsNothing", 2, 5, 1, std::nullopt, 1, 0, false,
              u"Re-execute Previous Images"_s},
    RangeCase{"ReExecuteAllRunsTheWholeBatch", 3, 5, 4, std::nullopt, 1, 5, true, u"Re-execute All Images"_s},
    RangeCase{"ResetAllRunsTheWholeBatch", 5, 5, 2, std::nullopt, 1, 5, true, u"Reset All Images to Defaults"_s},
    RangeCase{"AnotherOptionRunsTheWholeBatchUnderTheGeneralWords", 1, 5, 2, std::nullopt, 1, 5, true,
              u"Batch Execute"_s}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
