/*
 * Runs a batch: ExecuteBatch turns the option into a range of image numbers, walks that range
 * once, and closes with log totals and a backup. For each image it decides between saving and
 * skipping, logs the outcome, adds it to BatchRunCounts and prints it if asked. Later images are
 * offered to the editor for decoding while the current one is handled. The batch object, the
 * global log and the running flag are shared state, so the steps after the catch block restore or
 * close them for failed runs too.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QPointer>
#include <QSet>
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
#include "app/mainwindow/abiBatchShell.h"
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

// An image without a settings object counts as wanting no thumbnail.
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

// Sizes are added in KB, so 2048000 bytes add 2000. An image skipped as already saved counts like
// one saved now, because isAlreadySaved has found its files on disk.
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
    // The thumbnail is judged apart from the image: a good output with a failed thumbnail raises
    // both processed and thumbErrors.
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

// Returns true when the run got through its range, or when option 7 showed the log. A refused
// question, an empty range, a cancel or an exception gives false.
bool frmBatchStudio::ExecuteBatch(qint16 Option, bool bPrint)
{
    class clsBatch *batch = m_clsBatch.get();
    if (!batch || !gApp || !gBatchLog)
        return false;
    clsDisableUI disableUI;
    // The QPointer turns null if the window is deleted elsewhere, which is why later uses test it
    // first.
    QPointer<frmProgress> progress = new frmProgress(this);
    const auto dropProgress = [&] {
        if (progress && !progress->isVisible())
            delete progress;
    };
    bool result = false;
    bool cancel = false;
    // Tells the catch block how far the run got: 0 while setting up, 1 from the progress window
    // on, 2 after the totals, 3 for the backup, 4 when done.
    qint16 stage = 0;
    std::unique_ptr<BatchLogComposer> log;
    clsImages &images = batch->Images();
    try {
        const std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
        const qint16 count16 = qint16(images.Count());
        qint16 first = 1;
        // Read before the loop selects other images; option 2 needs it for the end of its range
        // and for the way back.
        const qint16 start = images.ImageNo();
        qint16 last = count16;
        bool showSavings = true;
        QString optionText = BatchLogComposer::OptionText(-1);
        switch (Option) {
        case 0: {
            optionText = BatchLogComposer::OptionText(0);
            qint16 from = 0, to = 0;
            // With 10 images, a print range of 3 to 5 sets first to 3 and last to 5. A range of 3
            // to 20 sets only first, so the run goes from 3 to 10.
            if (bPrint && m_batchShell && m_batchShell->PrintRange(from, to)) {
                showSavings = from <= 1 && to >= count16;
                if (from > 0 && to > 0) {
                    if (from <= count16)
                        first = from;
                    if (from <= to && to <= count16)
                        last = to;
                }
                optionText = BatchLogComposer::PrintOptionText(from, to);
            }
            break;
        }
        case 2:
            optionText = BatchLogComposer::OptionText(2);
            // From image 4 this covers 1 to 3. From image 1 it gives 0, which the range check
            // below turns into an early return.
            last = qint16(start - 1);
            showSavings = false;
            break;
        case 3:
            optionText = BatchLogComposer::OptionText(3);
            break;
        case 5:
            optionText = BatchLogComposer::OptionText(5);
            // Asked before anything is touched, so answering No leaves batch, log and edits as
            // they were.
            if (MessageBoxService::msgBox(
                    u"This will reset the settings for all images in the batch to their default values.\r\n\r\n"
                    u"Are you sure you want to proceeed?"_s,
                    MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbMsgBoxHelpButton, optionText,
                    modSubMain::HelpFilePath(), 1004)
                != MsgBox::vbYes) {
                dropProgress();
                return false;
            }
            break;
        case 7:
            if (m_batchShell)
                m_batchShell->ShowBatchLog();
            dropProgress();
            return true;
        default:
            break;
        }
        // An empty batch has last at 0 and ends here. The output folder is tested only when there
        // is a range to run.
        if (last < 1 || first > last
            || !clsVisiFileTool::instance().ShowDeviceErrors(batch->OutPutFolder(), QString(), false, true)) {
            dropProgress();
            return false;
        }
        // Option 5 skips the save question, so its pending edits go straight to the undo below. In
        // a run that does not print, a false answer does not stop the run either; it goes on with
        // the edits undone.
        if (Option != 5) {
            const bool goOn = SaveCurrentImageIfNeeded(false);
            // Cancel in the save question ends a print run before any edit is undone.
            if (!goOn && bPrint) {
                dropProgress();
                return false;
            }
        }
        images.UndoUnsavedChanges();
        // Undo stays off for the whole run. Both the normal end and the catch block turn it on
        // again, so a new way out after this point must do so too.
        images.setUndoEnabled(false);
        m_bBatchRunning = true;

        const qint16 level = prefs->LogContentOpt();
        gBatchLog->DeleteLog();
        gBatchLog->OpenLog();
        // The composer is declared outside the try so that the catch block can still write to it;
        // it is null for errors raised before this line.
        log = std::make_unique<BatchLogComposer>(*gBatchLog, level, last, batch->InputFolder(), batch->OutPutFolder(),
                                                 batch->TNOutPutFolder(), m_batchLogClock);
        log->Header(optionText);
        if (m_batchShell)
            m_batchShell->ShowBatchList(false);
        progress->show();
        progress->ShowProgress(qint16(last - first + 1), optionText + u':');
        stage = 1;
        if (Option == 5) {
            progress->StandByMsg(u"Re-Setting Batch, StandBy..."_s);
            batch->ResetState();
        }
        abiImageSettings &defaults = gApp->clsOptions().UserDefSettings();

        // A first-time image takes the defaults before its input is decoded ahead, so that the
        // decode ahead is the one its output's build plans.
        QSet<const abiImage *> prepared;
        // An image is usually prepared while it is still ahead and met again when the loop reaches
        // it, with FirstTime still set. The set stops a second ReInit at that point.
        const auto prepare = [&](abiImage &img) {
            if (img.FirstTime() && !prepared.contains(&img)) {
                img.ReInit();
                img.ImageSettings()->Equals(defaults);
                prepared.insert(&img);
            }
        };
        // With i at 10 and last at 200 this offers images 11 to 74. The window moves on by one
        // with each image, so most are offered repeatedly.
        const auto prefetchAfter = [&](qint16 i) {
            if (!mclsImageEditor)
                return;
            for (qint16 k = qint16(i + 1); k <= last && k <= i + kDecodedAheadInRun; ++k) {
                abiImage *next = images.Item(k);
                if (!next)
                    continue;
                ignoreErrors([&] {
                    prepare(*next);
                    // Repeats the choices of the main loop below, so that images it will not save
                    // are not decoded. A change to either place needs the same change in the
                    // other.
                    const bool skipped = !next->FirstTime()
                        && ((next->ImageError() != 0 && !next->IOErrorSaving())
                            || (Option == 0 && isAlreadySaved(*next)));
                    if (!skipped)
                        mclsImageEditor->PrefetchInput(*next);
                });
            }
        };

        BatchRunCounts counts;
        qint16 lastVisited = first;
        for (qint16 i = first; i <= last; ++i) {
            // An empty slot is neither logged nor counted, but it still advances the progress.
            clsImage *img = images.SelectImage(i);
            if (m_batchShell)
                m_batchShell->setCurrImage(img);
            if (img) {
                bool alreadySaved = false;
                const auto save = [&] { SaveImageAuto(false, true); };
                prepare(*img);
                prefetchAfter(i);
                // A first-time image is saved under every option that reaches the loop. The flag
                // is cleared only after the save, so an exception in between leaves the image
                // first-time.
                if (img->FirstTime()) {
                    save();
                    img->setFirstTime(false);
                } else if (img->ImageError() != 0 && !img->IOErrorSaving()) {
                    // An image that cannot be loaded is not tried again.
                } else if (Option == 0) {
                    alreadySaved = isAlreadySaved(*img);
                    if (!alreadySaved)
                        save();
                } else {
                    save();
                }
                log->Image(*img, alreadySaved);
                ::count(*img, alreadySaved, counts);
                if (bPrint && m_batchShell) {
                    // An image skipped as already saved has not been through the save in this run,
                    // so it is loaded for printing here. For the others the error left by
                    // processing decides.
                    const qint32 err = alreadySaved ? m_batchShell->LoadSavedImage(*img) : img->ImageError();
                    if (err != 0) {
                        log->NotPrintedForImageError();
                    } else if (const qint32 printErr = m_batchShell->PrintImage(*img, i == last)) {
                        log->PrintFailed(*img, printErr);
                    } else {
                        ++counts.printed;
                        log->Printed();
                    }
                }
            }
            lastVisited = i;
            // Output and thumbnail savings are added, each against the same input. An input of
            // 2000 KB with a 500 KB output and a 20 KB thumbnail gives 1500 + 1980 = 3480.
            qint32 saving = qint32(std::nearbyint((counts.inputKB - counts.outputKB)
                                                  + (counts.thumbInputKB - counts.thumbKB)));
            // The one place where cancel can change, so a cancel takes effect between images,
            // after the current one was logged and counted.
            if (progress)
                progress->Progress(qint16(i - first + 1), saving, cancel, showSavings);
            if (cancel)
                break;
        }
        // What was prepared for pictures the run did not reach is not used.
        if (mclsImageEditor)
            mclsImageEditor->DiscardPrepared();
        // Needed after a cancel or when the last image was not printed, since PrintImage then
        // never got its last-image argument as true.
        if (bPrint && m_batchShell)
            ignoreErrors([&] { m_batchShell->EndPrintJob(); });

        // The size of the planned range, even if a cancel ended the run sooner.
        const qint32 rangeSize = qint32(last) - first + 1;
        log->Trailer(cancel, counts, rangeSize);
        if (bPrint)
            log->PrintSummary(counts, rangeSize);
        log->Statistics(counts);

        m_bBatchRunning = false;
        stage = 2;
        // Option 2 started at image 4 returns to 4 although it ran 1 to 3. Other options stay at
        // the last image reached, such as 6 after a cancel there.
        const qint16 back = Option == 2 ? qMax<qint16>(start, 1) : lastVisited;
        if (m_batchShell)
            m_batchShell->NavigateTo(NavImageNo, back);
        images.setUndoEnabled(true);
        images.SnapshotUndoBuffer();

        stage = 3;
        // Set before the backup is tried; mnuFile_Click reads this flag to enable the manual
        // backup command.
        batch->setBackupPending(true);
        QString title;
        log->BackupLine(BackupBatch(BackupAfterRun, title));
        stage = 4;
        // A cancelled run still gets its trailer, statistics and backup, but reports false.
        result = !cancel;
    } catch (const std::exception &e) {
        result = false;
        ignoreErrors([&] { images.setUndoEnabled(true); });
        // A ZxError brings its own number and text; any other standard exception is logged under
        // the OutOfMemory number with its what() text.
        const auto *zx = dynamic_cast<const ZxError *>(&e);
        if (log)
            log->LogBatchError(zx ? zx->number() : RuntimeErrors::OutOfMemory,
                               zx ? zx->description() : QString::fromLocal8Bit(e.what()), stage);
        // Nothing else would close the window of a run that ended early.
        ignoreErrors([&] {
            if (progress && progress->isVisible())
                progress->CloseFromOwner();
        });
    }
    // Repeated for runs that left through the catch block before the flag was cleared above.
    m_bBatchRunning = false;
    // Closed only here, after the catch block has had its chance to add the error line.
    ignoreErrors([] {
        if (gBatchLog)
            gBatchLog->CloseLog();
    });
    ignoreErrors([] { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); });
    dropProgress();
    return result;
}
