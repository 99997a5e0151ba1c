/*
 * Replaces or closes the batch held by the main window. Opening and closing both ask
 * ConfirmLeaveBatch first, so unfinished or unsaved work can stop them before anything changes.
 * The open dialog fills a new clsBatch on the side and hands it to m_window only once it has
 * images and output settings; until then the earlier batch stays in place. Closing empties the
 * shell step by step before the batch is released.
 */
#include "app/mainwindow/BatchOperations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>
#include <limits>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/abiBatchWindow.h"
#include "app/model/clsImages.h"
#include "filedialogs/FileDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString openFilter = u"Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
                           u"Tagged Image File (*.tif;*.tiff)|.TIFF|Portable Network Graphics (*.png)|.PNG|"
                           u"PaintBrush (*.pcx)|.PCX|PIC (*.pic;*.epic)|.PIC.EPIC|Truevision Targa (*.tga)|.TGA|"
                           u"Word Perfect (*.wpg)|.WPG|Portable Pixmap (*.ppm)|.PPM|Lossless Jpeg (*.ljp)|.LJP|"
                           u"All Files (*.*)|*.*"_s;

void showOpenError(const std::exception &e)
{
    // A ZxError yields its description with the number in brackets, other exceptions only their
    // what() text. The box is wrapped because this runs inside catch handlers, where a further
    // throw would escape the caller.
    const auto *zx = dynamic_cast<const ZxError *>(&e);
    const QString text = zx ? zx->description() + u" ("_s + QString::number(zx->number()) + u")"_s
                            : QString::fromLocal8Bit(e.what());
    ignoreErrors([&] { MessageBoxService::msgBox(text, MsgBox::vbCritical, u"Open Batch"_s); });
}

} // namespace

void BatchOperations::OpenBatch()
{
    try {
        QString action = u"open a new batch"_s;
        if (!ConfirmLeaveBatch(action))
            return;
        if (m_batchShell) {
            m_batchShell->ShowBatchList(false);
            m_batchShell->SelectFirstSettingsTab();
        }
        QString caption = u"Open Batch"_s;
        if (OpenBatchDialog(caption)) {
            gApp->clsOptions().Preferences()->UpdateCurrDataPaths(true);
            QString title;
            // The result is not looked at, so a backup that returns false does not stop the
            // opening; CloseBatch, in contrast, gives up on false.
            BackupBatch(BackupOnOpen, title);
            if (m_batchShell)
                m_batchShell->StartNewBatch(abiBatchShell::NavFirst);
        }
        if (m_batchShell)
            m_batchShell->ShowBatchList(true);
    } catch (const std::exception &e) {
        showOpenError(e);
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

bool BatchOperations::OpenBatchDialog(QString &Caption)
{
    try {
        const std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
        QString folder;
        QStringList names;
        {
            // The inner block destroys the dialog before pending events are processed and the
            // images are added.
            FileDialog fd;
            fd.setHelpContextId(3600);
            fd.setHelpFile(modSubMain::HelpFilePath());
            fd.setMaxMultiSelect(32767);
            fd.setCaption(Caption);
            fd.setFilterIndex(0);
            fd.setFilter(openFilter);
            fd.setInitialFolder(gApp->MRUInputFolder());
            fd.setFileDialogFlags(12);
            fd.setAttrExclusionMask(prefs->ShowHiddenAndSysFiles() ? 0 : 6);
            fd.ShowOpen();
            if (fd.Cancel())
                return false;
            folder = fd.ReturnFolder();
            // Several names come as a list; one name as the name itself.
            names = fd.ReturnFileNames();
            if (names.isEmpty() && !fd.ReturnFileName().isEmpty())
                names << fd.ReturnFileName();
        }
        QCoreApplication::processEvents();
        auto batch = std::make_unique<clsBatch>();
        ignoreErrors([&] { clsFileTool::LockFolder(batch->InputFolder()); });
        gApp->setMRUInputFolder(clsFileTool::PreparePath(folder));
        batch->setInputFolder(gApp->MRUInputFolder());
        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
        for (const QString &name : names) {
            // Each name has its own wrapper, so one file that fails does not keep the rest out of
            // the batch.
            ignoreErrors([&] {
                abiImage *img = batch->Images().Add(name);
                // Folder and name are joined without a separator, so the input folder must already
                // end in one.
                const qint64 size = QFileInfo(batch->InputFolder() + name).size();
                // The size is clamped to what qint32 holds: a file of 3221225472 bytes is stored
                // as 2147483647.
                img->setOrigFileSize(qint32(qBound<qint64>(0, size, qint64(std::numeric_limits<qint32>::max()))));
            });
        }
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        // An empty batch returns before the output settings are asked for. On either false the
        // unique_ptr discards the new batch.
        if (batch->Images().Count() == 0 || !batch->GetBatchOutputSettings())
            return false;
        m_window.setClsBatch(std::move(batch));
        return true;
    } catch (const std::exception &e) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        showOpenError(e);
        return false;
    }
}

void BatchOperations::CloseBatch()
{
    // Starts as false so that an exception in ConfirmLeaveBatch keeps the batch open.
    bool goOn = false;
    ignoreErrors([&] {
        QString action = u"close the batch"_s;
        goOn = ConfirmLeaveBatch(action);
    });
    if (!goOn)
        return;
    // goOn is true by now, so an exception here lets the close go ahead; only a returned false
    // stops it.
    ignoreErrors([&] {
        QString title;
        goOn = BackupBatch(BackupOnClose, title);
    });
    if (!goOn)
        return;
    // The shell steps are wrapped one by one so that a failing one does not skip the others. They
    // come before setClsBatch(nullptr), while the batch still exists.
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->ClearView();
    });
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->EnableBatchUI(nullptr);
    });
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->setCurrImage(nullptr);
    });
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->ClearBatchList();
    });
    m_window.setClsBatch(nullptr);
    m_window.Window()->setWindowTitle(SettingsStore::programTitle());
}
