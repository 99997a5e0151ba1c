/*
 * Keeps the batch's two window hooks in function-local statics and does the counting behind the
 * results window. Start-up code or a test stores the functions, and the batch later fetches them
 * by reference and checks that they are not empty before calling. The counting works on plain
 * records, so it needs neither a window nor an image list.
 */
#include "app/batch/BatchWindows.h"

namespace {

// Built on first use, so a call from another file's static initialiser would still find it ready.
BatchWindows::OutputSettingsWindowFactory &factoryStore()
{
    static BatchWindows::OutputSettingsWindowFactory one;
    return one;
}

BatchWindows::ResultsWindow &resultsStore()
{
    static BatchWindows::ResultsWindow one;
    return one;
}

} // namespace

BatchResults CountBatchResults(const std::vector<BatchResultsImage> &images, qint32 current, bool bExcludeCurrImage)
{
    BatchResults r;
    for (qint32 i = 1; i <= qint32(images.size()); ++i) {
        const BatchResultsImage &img = images[size_t(i - 1)];
        // Positions count from 1, so a current of 0 matches no image and excludes nothing.
        const bool excluded = bExcludeCurrImage && i == current;
        switch (img.ImageState) {
        case 0:
            ++r.UnSavedCnt;
            break;
        case 1: {
            // Divided as float: 512 bytes give 0.5 and still count as saved, where a whole-number
            // division would give 0.
            const float out = float(img.NewFileSize) / 1024;
            if (out <= 0 || excluded) {
                ++r.UnSavedCnt;
            } else {
                ++r.SavedCnt;
                r.OutputSum += out;
                r.InputSum += float(img.OrigFileSize) / 1024;
            }
            break;
        }
        case 2:
            ++r.ErrorCnt;
            break;
        default:
            break;
        }
        // Thumbnails are counted apart from their image, so an errored image can still add a saved
        // thumbnail.
        if (!img.ThumbNail)
            continue;
        if (img.ThumbNailState == 0 || img.ThumbNailState == 1) {
            const float tn = float(img.TNFileSize) / 1024;
            if (tn <= 0 || img.ImageState == 0 || excluded) {
                ++r.TNUnSavedCnt;
            } else {
                ++r.TNSavedCnt;
                r.TNSum += tn;
                r.TNInputSum += float(img.OrigFileSize) / 1024;
            }
        } else if (img.ThumbNailState == 2) {
            ++r.TNErrorCnt;
        }
    }
    return r;
}

namespace BatchWindows {

void setOutputSettingsWindowFactory(OutputSettingsWindowFactory factory)
{
    factoryStore() = std::move(factory);
}

const OutputSettingsWindowFactory &outputSettingsWindowFactory()
{
    return factoryStore();
}

void setResultsWindow(ResultsWindow window)
{
    resultsStore() = std::move(window);
}

const ResultsWindow &resultsWindow()
{
    return resultsStore();
}

} // namespace BatchWindows
