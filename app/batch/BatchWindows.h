#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class clsBatch;
class clsBatchOutputSets;

// The ten figures of the results window: sums in kilobytes of 1024 bytes, then counts.
struct BatchResults
{
    float InputSum = 0;
    float OutputSum = 0;
    float TNInputSum = 0;
    float TNSum = 0;
    qint32 SavedCnt = 0;
    qint32 UnSavedCnt = 0;
    qint32 ErrorCnt = 0;
    qint32 TNSavedCnt = 0;
    qint32 TNUnSavedCnt = 0;
    qint32 TNErrorCnt = 0;

    bool operator==(const BatchResults &) const = default;
};

// What the counting reads of one image (states are ERegistryState values: 0 unsaved, 1 saved, 2 errored).
struct BatchResultsImage
{
    qint32 ImageState = 0;
    qint32 OrigFileSize = 0;
    qint32 NewFileSize = 0;
    bool ThumbNail = false;
    qint32 ThumbNailState = 0;
    qint32 TNFileSize = 0;
};

// Counts the images (position 1 first; current is the list's current position): a saved image or
// thumbnail whose file size is 0, the current one when bExcludeCurrImage, and a thumbnail of an
// unsaved image count as unsaved.
BatchResults CountBatchResults(const std::vector<BatchResultsImage> &images, qint32 current, bool bExcludeCurrImage);

// The output-settings window as the batch uses it when it opens (the batch windows provide it).
// ShowOutputSettings loads the stored defaults into OutputSettings, then settles the output folders
// silently or with the window shown; True when they are settled, False when the user cancelled.
class abiBatchOutputSettingsWindow
{
public:
    virtual ~abiBatchOutputSettingsWindow() = default;
    virtual bool ShowOutputSettings(clsBatch *Batch, clsBatchOutputSets &OutputSettings, const QString &InputFolder,
                                    bool bDefaultSettingsMode, const QString &sCaption) = 0;
    // The settled folders, each with one trailing "/".
    virtual QString OutPutFolder() const = 0;
    virtual QString TNOutPutFolder() const = 0;

protected:
    abiBatchOutputSettingsWindow() = default;
};

// Where the batch finds its two windows. The batch windows install theirs at start-up; tests install
// their own. An empty function removes the window.
namespace BatchWindows {

using OutputSettingsWindowFactory = std::function<std::unique_ptr<abiBatchOutputSettingsWindow>()>;
using ResultsWindow = std::function<void(const BatchResults &)>;

void setOutputSettingsWindowFactory(OutputSettingsWindowFactory factory);
const OutputSettingsWindowFactory &outputSettingsWindowFactory();
void setResultsWindow(ResultsWindow window);
const ResultsWindow &resultsWindow();

} // namespace BatchWindows
