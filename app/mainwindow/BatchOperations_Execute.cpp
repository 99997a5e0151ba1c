#include "app/mainwindow/BatchOperations.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <cmath>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsDisableUI.h"
#include "app/core/clsOptions.h"
#include "app/core/frmProgress.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/BatchLogComposer.h"
#include "app/engine/clsImageEditor.h"
#include "app/mainwindow/abiBatchWindow.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// How many of the run's next images are offered to be prepared ahead (the engine's queue takes
// what its workers and its memory budget hold).
constexpr qint16 kDecodedAheadInRun = 64;

bool wantsThumb(const abiImage &img)
{
    const abiImageSettings *s = img.ImageSettings();
    return s && s->ThumbNail();
}

bool fileThere(const QString &path)
{
    return !path.isEmpty() && clsFileTool::FileExists(path);
}

// An image that option 0 does not save again: no error, its output and wanted thumbnail on disk.
bool isAlreadySaved(const abiImage &img)
{
    if (img.ImageError() != 0 || !fileThere(img.OutputFName()))
        return false;
    return !wantsThumb(img) || (img.ThumbNailError() == 0 && fileThere(img.ThumbnailFName()));
}

enum class RunStep { Save, Skip, AlreadySaved };

// What the run does with an image: a first visit is always saved; an image that cannot be loaded
// is not tried again; Finish passes over one whose files are there.
RunStep stepFor(qint16 Option, const abiImage &img)
{
    if (img.FirstTime())
        return RunStep::Save;
    if (img.ImageError() != 0 && !img.IOErrorSaving())
        return RunStep::Skip;
    if (Option == 0 && isAlreadySaved(img))
        return RunStep::AlreadySaved;
    return RunStep::Save;
}

void count(const abiImage &img, bool bAlreadySaved, BatchRunCounts &c)
{
    const double in = img.OrigFileSize() / 1024.0;
    const auto addThumb = [&] {
        ++c.thumbnails;
        c.thumbKB += img.TNFileSize() / 1024.0;
        c.thumbInputKB += in;
    };
    if (bAlreadySaved || img.ImageError() == 0) {
        ++c.processed;
        c.inputKB += in;
        c.outputKB += img.NewFileSize() / 1024.0;
    } else {
        ++c.imageErrors;
    }
    if (!wantsThumb(img))
        return;
    if (bAlreadySaved)
        addThumb();
    else if (img.TNErrorIfSel() != 0)
        ++c.thumbErrors;
    else if (img.ImageError() == 0)
        addThumb();   // no thumbnail is made for an output that failed: the log must not count one
}

} // namespace

BatchRunRange chooseBatchRunRange(qint16 Option, qint16 Count, qint16 Start,
                                  std::optional<std::pair<qint16, qint16>> PrintRange)
{
    BatchRunRange r;
    r.last = Count;
    r.optionText = BatchLogComposer::OptionText(-1);
    switch (Option) {
    case 0:
        r.optionText = BatchLogComposer::OptionText(0);
        if (PrintRange) {
            const auto [from, to] = *PrintRange;
            r.showSavings = from <= 1 && to >= Count;
            if (from > 0 && to > 0) {
                if (from <= Count)
                    r.first = from;
                if (from <= to && to <= Count)
                    r.last = to;
            }
            r.optionText = BatchLogComposer::PrintOptionText(from, to);
        }
        break;
    case 2:
        r.optionText = BatchLogComposer::OptionText(2);
        r.last = qint16(Start - 1);
        r.showSavings = false;
        break;
    case 3:
    case 5:
        r.optionText = BatchLogComposer::OptionText(Option);
        break;
    default:
        break;
    }
    return r;
}

// One run's state, from the choice of its range to its end.
struct BatchOperations::BatchRun
{
    BatchRun(class clsBatch &b, qint16 option, bool print)
        : batch(b), images(b.Images()), Option(option), bPrint(print), start(b.Images().ImageNo())
    {
    }

    class clsBatch &batch;
    clsImages &images;
    const qint16 Option;
    const bool bPrint;
    // The current image when the run began.
    const qint16 start;
    QPointer<frmProgress> progress;
    BatchRunRange range;
    std::unique_ptr<BatchLogComposer> log;
    BatchRunCounts counts;
    // The first-time images that took the defaults already.
    QSet<const abiImage *> prepared;
    qint16 lastVisited = 1;
    // The step the log names for an error: 1 the image loop, 2 the return to an image, 3 the backup.
    qint16 stage = 0;
    bool cancel = false;
};

bool BatchOperations::ExecuteBatch(qint16 Option, bool bPrint)
{
    class clsBatch *batch = m_window.clsBatch();
    if (!batch || !gApp || !gBatchLog)
        return false;
    clsDisableUI disableUI;
    BatchRun run(*batch, Option, bPrint);
    run.progress = new frmProgress(m_window.Window());
    const auto dropProgress = [&] {
        if (run.progress && !run.progress->isVisible())
            delete run.progress;
    };
    bool result = false;
    try {
        // A run that does not begin leaves the log and the pointer alone.
        const RunStart begin = chooseRun(run);
        if (begin != RunStart::Run || !openRun(run)) {
            dropProgress();
            return begin == RunStart::LogShown;
        }
        for (qint16 i = run.range.first; i <= run.range.last && !run.cancel; ++i)
            runImage(run, i);
        result = endRun(run);
    } catch (const std::exception &e) {
        failRun(run, e);
    }
    // What was prepared for pictures the run did not reach is not used.
    if (clsImageEditor *engine = m_window.clsImageEditor())
        engine->DiscardPrepared();
    m_bBatchRunning = false;
    ignoreErrors([] {
        if (gBatchLog)
            gBatchLog->CloseLog();
    });
    ignoreErrors([] { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); });
    dropProgress();
    return result;
}

BatchOperations::RunStart BatchOperations::chooseRun(BatchRun &run)
{
    std::optional<std::pair<qint16, qint16>> printRange;
    qint16 from = 0, to = 0;
    if (run.Option == 0 && run.bPrint && m_batchShell && m_batchShell->PrintRange(from, to))
        printRange = std::pair{from, to};
    run.range = chooseBatchRunRange(run.Option, qint16(run.images.Count()), run.start, printRange);
    if (run.Option == 5
        && MessageBoxService::msgBox(
               u"This will reset the settings for all images in the batch to their default values.\r\n\r\n"
               u"Are you sure you want to proceeed?"_s,
               MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbMsgBoxHelpButton, run.range.optionText,
               modSubMain::HelpFilePath(), 1004)
            != MsgBox::vbYes)
        return RunStart::Declined;
    if (run.Option == 7) {
        if (m_batchShell)
            m_batchShell->ShowBatchLog();
        return RunStart::LogShown;
    }
    if (run.range.last < 1 || run.range.first > run.range.last
        || !clsVisiFileTool::instance().ShowDeviceErrors(run.batch.OutPutFolder(), QString(), false, true))
        return RunStart::Declined;
    return RunStart::Run;
}

// Saves the current image as the user wants, then opens the log and the progress window. False
// when a print run ends in the save question.
bool BatchOperations::openRun(BatchRun &run)
{
    if (run.Option != 5) {
        const bool goOn = SaveCurrentImageIfNeeded(false);
        // Cancel in the save question ends a print run before any edit is undone.
        if (!goOn && run.bPrint)
            return false;
    }
    run.images.UndoUnsavedChanges();
    run.images.setUndoEnabled(false);
    m_bBatchRunning = true;

    const qint16 level = gApp->clsOptions().Preferences()->LogContentOpt();
    gBatchLog->DeleteLog();
    gBatchLog->OpenLog();
    run.log = std::make_unique<BatchLogComposer>(*gBatchLog, level, run.range.last, run.batch.InputFolder(),
                                                 run.batch.OutPutFolder(), run.batch.TNOutPutFolder(), m_batchLogClock);
    run.log->Header(run.range.optionText);
    if (m_batchShell)
        m_batchShell->ShowBatchList(false);
    run.progress->show();
    run.progress->ShowProgress(qint16(run.range.last - run.range.first + 1), run.range.optionText + u':');
    run.stage = 1;
    if (run.Option == 5) {
        run.progress->StandByMsg(u"Re-Setting Batch, StandBy..."_s);
        run.batch.ResetState();
    }
    run.lastVisited = run.range.first;
    return true;
}

// A first-time image takes the defaults before its input is decoded ahead, so that the decode
// ahead is the one its output's build plans.
void BatchOperations::prepareImage(BatchRun &run, abiImage &img)
{
    if (img.FirstTime() && !run.prepared.contains(&img)) {
        img.ReInit();
        img.ImageSettings()->Equals(gApp->clsOptions().UserDefSettings());
        run.prepared.insert(&img);
    }
}

void BatchOperations::prefetchAfter(BatchRun &run, qint16 i)
{
    clsImageEditor *mclsImageEditor = m_window.clsImageEditor();
    if (!mclsImageEditor)
        return;
    // Once the engine's queue is full it takes nothing more, so the images after are not looked at.
    for (qint16 k = qint16(i + 1); k <= run.range.last && k <= i + kDecodedAheadInRun
         && !mclsImageEditor->PrefetchQueueFull();
         ++k) {
        abiImage *next = run.images.Item(k);
        if (!next)
            continue;
        ignoreErrors([&] {
            prepareImage(run, *next);
            if (stepFor(run.Option, *next) == RunStep::Save)
                mclsImageEditor->PrefetchInput(*next);
        });
    }
}

// Saves the image at position i as the option wants, logs and counts it, prints it in a print run,
// and shows the progress; Cancel there ends the run.
void BatchOperations::runImage(BatchRun &run, qint16 i)
{
    clsImage *img = run.images.SelectImage(i);
    if (m_batchShell)
        m_batchShell->setCurrImage(img);
    if (img) {
        prepareImage(run, *img);
        prefetchAfter(run, i);
        const RunStep step = stepFor(run.Option, *img);
        const bool alreadySaved = step == RunStep::AlreadySaved;
        if (step == RunStep::Save) {
            const bool firstVisit = img->FirstTime();
            SaveImageAuto(false, true);
            if (firstVisit)
                img->setFirstTime(false);
        }
        run.log->Image(*img, alreadySaved);
        ::count(*img, alreadySaved, run.counts);
        if (run.bPrint && m_batchShell)
            printRunImage(run, *img, i == run.range.last, alreadySaved);
    }
    run.lastVisited = i;
    const BatchRunCounts &c = run.counts;
    qint32 saving = qint32(std::nearbyint((c.inputKB - c.outputKB) + (c.thumbInputKB - c.thumbKB)));
    if (run.progress)
        run.progress->Progress(qint16(i - run.range.first + 1), saving, run.cancel, run.range.showSavings);
}

void BatchOperations::printRunImage(BatchRun &run, clsImage &img, bool bLastPage, bool bAlreadySaved)
{
    const qint32 err = bAlreadySaved ? m_batchShell->LoadSavedImage(img) : img.ImageError();
    if (err != 0) {
        run.log->NotPrintedForImageError();
    } else if (const qint32 printErr = m_batchShell->PrintImage(img, bLastPage)) {
        run.log->PrintFailed(img, printErr);
    } else {
        ++run.counts.printed;
        run.log->Printed();
    }
}

// The log's end, the return to an image and the backup; True when the run was not cancelled.
bool BatchOperations::endRun(BatchRun &run)
{
    if (run.bPrint && m_batchShell)
        ignoreErrors([&] { m_batchShell->EndPrintJob(); });

    const qint32 rangeSize = qint32(run.range.last) - run.range.first + 1;
    run.log->Trailer(run.cancel, run.counts, rangeSize);
    if (run.bPrint)
        run.log->PrintSummary(run.counts, rangeSize);
    run.log->Statistics(run.counts);

    m_bBatchRunning = false;
    run.stage = 2;
    const qint16 back = run.Option == 2 ? qMax<qint16>(run.start, 1) : run.lastVisited;
    if (m_batchShell)
        m_batchShell->NavigateTo(abiBatchShell::NavImageNo, back);
    run.images.setUndoEnabled(true);
    run.images.SnapshotUndoBuffer();

    run.stage = 3;
    run.batch.setBackupPending(true);
    QString title;
    run.log->BackupLine(BackupBatch(BackupAfterRun, title));
    run.stage = 4;
    return !run.cancel;
}

void BatchOperations::failRun(BatchRun &run, const std::exception &e)
{
    ignoreErrors([&] { run.images.setUndoEnabled(true); });
    const auto *zx = dynamic_cast<const ZxError *>(&e);
    if (run.log)
        run.log->LogBatchError(zx ? zx->number() : RuntimeErrors::OutOfMemory,
                               zx ? zx->description() : QString::fromLocal8Bit(e.what()), run.stage);
    // Nothing else would close the window of a run that ended early.
    ignoreErrors([&] {
        if (run.progress && run.progress->isVisible())
            run.progress->CloseFromOwner();
    });
}
