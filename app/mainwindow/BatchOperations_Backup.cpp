#include "app/mainwindow/BatchOperations.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/mainwindow/BatchBackupFile.h"
#include "app/engine/clsImageEditor.h"
#include "app/mainwindow/abiBatchWindow.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"
#include "platform/MessageBoxService.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;

namespace {

const QString crlf2 = u"\r\n\r\n"_s;

std::shared_ptr<abiPreferences> preferences()
{
    return gApp ? gApp->clsOptions().Preferences() : nullptr;
}

bool isDeviceError(qint32 number)
{
    return number == modErrors::ApiError(19) || number == RuntimeErrors::DeviceIOError
        || number == RuntimeErrors::DeviceUnavailable || number == RuntimeErrors::PermissionDenied
        || number == RuntimeErrors::DiskNotReady;
}

// The hourglass for the life of the guard.
class Hourglass
{
public:
    Hourglass() { ScreenPointer::setMousePointer(ScreenPointer::vbHourglass); }
    ~Hourglass() { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

PropertyBag batchBag(clsBatch &batch)
{
    PropertyBag inner;
    batch.WriteProperties(inner);
    PropertyBag bag;
    bag.WriteProperty(u"Batch"_s, PropValue(std::move(inner)));
    return bag;
}

// The batch's properties with the current image as its undo snapshot holds it: what was selected or
// last saved. The live image, its panel and view keep their unsaved changes. An image with an error is
// stored as it is, since undoing it would delete its partial output files.
PropertyBag batchAsLastSaved(clsBatch &batch)
{
    clsImages &images = batch.Images();
    // Item, not GetCurrImage: selecting the image again would take a new snapshot of the live edits.
    abiImage *current = images.Item(images.ImageNo());
    if (!current || current->ImageError() != 0 || current->ThumbNailError() != 0)
        return batchBag(batch);
    clsImage live;
    live.Equals(*current);
    const auto putBack = [&] {
        // The undo registered the image: its states and the list's counters now agree on the undone
        // outcome. The live values come back over those states, and registering moves the counters on.
        live.setImageState(current->ImageState());
        live.setThumbNailState(current->ThumbNailState());
        current->Equals(live);
        ignoreErrors([&] { images.RegisterImage(); });
    };
    images.UndoUnsavedChanges();
    PropertyBag bag;
    try {
        bag = batchBag(batch);
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
    return bag;
}

// Writes the backup: only under the names the program gives its backup files (it replaces the one and
// removes the other), once the volume and the folder have passed their tests; raises as they do. spec
// is the backup's parsed name, for the caller's retry questions.
void writeBackupFile(const abiPreferences &prefs, const QString &backupName, const QString &tmpName,
                     const PropertyBag &bag, TPath_Spec &spec)
{
    if (!prefs.isDataFileName(EDataFiles::Backup, backupName) || !prefs.isDataFileName(EDataFiles::BackupTmp, tmpName))
        throw ZxError(RuntimeErrors::CannotCreateTempFile, u"frmBatchStudio.BackupBatch"_s,
                      RuntimeErrors::standardText(RuntimeErrors::CannotCreateTempFile));
    spec = clsFileTool::parsePath(backupName);
    clsFileTool::TestDeviceAndPermission(spec.Dir, true);
    clsFileTool::TestWrite(spec.Dir, QString(), true);
    BatchBackupFile::write(tmpName, backupName, bag);
}

QString plural(qint32 n, const QString &one, const QString &many)
{
    return QString::number(n) + (n == 1 ? one : many);
}

QString missingFilesSentence(qint32 outputs, qint32 thumbs)
{
    const QString o = plural(outputs, u" output file"_s, u" output files"_s);
    const QString t = plural(thumbs, u" thumbnail"_s, u" thumbnails"_s);
    if (outputs > 0 && thumbs > 0)
        return o + u" and "_s + t + u" are missing."_s;
    if (outputs > 0)
        return o + (outputs == 1 ? u" is missing."_s : u" are missing."_s);
    if (thumbs > 0)
        return t + (thumbs == 1 ? u" is missing."_s : u" are missing."_s);
    return {};
}

bool fileThere(const QString &path)
{
    return !path.isEmpty() && clsFileTool::FileExists(path);
}

// The places where the batch's own naming puts outputs and thumbnails. A name read back from a
// backup is used only there, and never when it is one of the batch's inputs: the file can be edited
// (its checksum is no seal), and a run would replace whatever file such a name gives.
class OwnNames
{
public:
    explicit OwnNames(class clsBatch &batch)
    {
        const QString in = batch.InputFolder();
        m_outFolders << batch.OutPutFolder();
        if (batch.BatchOutputSettings().OutFolderOpt() == SameAsInputFolder_ops)
            m_outFolders << in;
        // Manual saves put the thumbnail beside the output.
        m_tnFolders = m_outFolders;
        m_tnFolders << batch.TNOutPutFolder();
        clsImages &images = batch.Images();
        for (qint32 i = 1; i <= images.Count(); ++i) {
            const abiImage *img = images.Item(qint16(i));
            if (!img)
                continue;
            ignoreErrors([&] { remember(img->InputFName(in)); });
            remember(in + img->OriginalInputFileName(false));
        }
    }
    bool outputOk(const QString &path) const { return fits(path, m_outFolders); }
    bool thumbnailOk(const QString &path) const { return fits(path, m_tnFolders); }

private:
    using Identity = std::pair<dev_t, ino_t>;
    static bool identity(const QString &path, Identity &id)
    {
        struct stat st {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        id = {st.st_dev, st.st_ino};
        return true;
    }
    void remember(const QString &path)
    {
        Identity id;
        if (identity(path, id))
            m_inputs.insert(id);
    }
    // A plain name right in one of the folders, as written: no "." or ".." on the way (through a
    // link they lead elsewhere than they read), no sub-folder.
    bool fits(const QString &path, const QStringList &folders) const
    {
        if (path.isEmpty())
            return true;
        if (!path.startsWith(u'/') || path.contains(QChar(0)))
            return false;
        const QStringList parts = path.mid(1).split(u'/');
        for (const QString &part : parts)
            if (part.isEmpty() || part == u"."_s || part == u".."_s)
                return false;
        if (!folders.contains(path.left(path.lastIndexOf(u'/') + 1)))
            return false;
        Identity id;
        return !identity(path, id) || !m_inputs.count(id);
    }

    QStringList m_outFolders;
    QStringList m_tnFolders;
    std::set<Identity> m_inputs;
};

} // namespace

namespace {

// Leaving the batch (close or exit) removes what the preferences no longer want kept: the log and
// the backup files.
void dropUnwantedFiles(abiPreferences &prefs)
{
    ignoreErrors([&] {
        if (!prefs.EnableBatchLogging() && gBatchLog)
            gBatchLog->DeleteLog();
    });
    ignoreErrors([&] {
        if (!prefs.EnableBatchBackups()) {
            prefs.DeleteTempFiles();
            if (prefs.isOwnDataFile(EDataFiles::Backup, prefs.BackupFName()))
                QFile::remove(prefs.BackupFName());
        }
    });
}

// Tells of a failed backup as the mode wants it; the caller may go on when True.
bool reportBackupFailure(qint16 Mode, const QString &Title, const QString &prompt)
{
    bool result = false;
    ignoreErrors([&] {
        switch (Mode) {
        case BatchOperations::BackupOnOpen:
        case BatchOperations::BackupCommand:
            MessageBoxService::msgBox(prompt + u"."_s, MsgBox::vbOKOnly | MsgBox::vbCritical | MsgBox::vbMsgBoxHelpButton,
                                      Title, modSubMain::HelpFilePath(), 2005);
            result = true;
            break;
        case BatchOperations::BackupOnClose:
        case BatchOperations::BackupOnExit: {
            const QString action = Mode == BatchOperations::BackupOnClose ? u"close the batch"_s
                                                                          : u"exit the application"_s;
            result = MessageBoxService::msgBox(prompt + u", do you want to "_s + action + u" without a backup?"_s,
                                               MsgBox::vbYesNo | MsgBox::vbDefaultButton2 | MsgBox::vbCritical
                                                   | MsgBox::vbMsgBoxHelpButton,
                                               Title, modSubMain::HelpFilePath(), 2005)
                == MsgBox::vbYes;
            break;
        }
        default:
            result = false;
            break;
        }
    });
    return result;
}

} // namespace

bool BatchOperations::BackupBatch(qint16 Mode, QString &Title)
{
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->SetSelectionMode(false);
    });
    if (Title.isEmpty())
        Title = SettingsStore::programTitle();
    const std::shared_ptr<abiPreferences> prefs = preferences();
    if (!prefs)
        return true;
    if (Mode == BackupOnClose || Mode == BackupOnExit)
        dropUnwantedFiles(*prefs);
    class clsBatch *batch = m_window.clsBatch();
    if (!batch)
        return true;
    if (Mode >= BackupOnClose && Mode <= BackupAfterRun && !batch->BackupPending())
        return true;
    if (Mode == BackupCommand) {
        bool goOn = true;
        ignoreErrors([&] { goOn = SaveCurrentImageIfNeeded(true); });
        if (!goOn)
            return false;
    }
    if (!prefs->EnableBatchBackups()) {
        batch->setBackupPending(false);
        return true;
    }
    return writeBackup(Mode, Title, *prefs, *batch);
}

bool BatchOperations::writeBackup(qint16 Mode, const QString &Title, abiPreferences &prefs, clsBatch &batch)
{
    QString backupName, tmpName;
    ignoreErrors([&] {
        backupName = prefs.BackupFName();
        tmpName = prefs.BackupFNameTmp();
    });
    Hourglass busy;
    TPath_Spec spec;
    for (;;) {
        try {
            writeBackupFile(prefs, backupName, tmpName,
                            Mode == BackupAfterRun ? batchBag(batch) : batchAsLastSaved(batch), spec);
            batch.setBackupPending(false);
            return true;
        } catch (const std::exception &e) {
            const auto *zx = dynamic_cast<const ZxError *>(&e);
            const qint32 number = zx ? zx->number() : RuntimeErrors::OutOfMemory;
            const QString description = zx ? zx->description() : QString::fromLocal8Bit(e.what());
            // After a run nothing is asked: the progress window is up, and the run's log tells of
            // the failure.
            if (Mode != BackupAfterRun && isDeviceError(number)) {
                EErrorReturnCodes answer = UnrecoverableError_fop;
                ignoreErrors([&] {
                    answer = gclQyrVisiToolErrors::instance().DirErrors(number, spec.Dir, spec.FName,
                                                                        u"Batch Backup"_s, AllChoices_qyr);
                });
                if (answer == Resume_fop)
                    continue;
            }
            const bool result = reportBackupFailure(
                Mode, Title, description + crlf2 + backupName + crlf2 + u"A Batch-Backup could not be created"_s);
            // A failed write leaves the batch pending, whatever the user chose.
            batch.setBackupPending(true);
            return result;
        }
    }
}

namespace {
// The least time between two quiet backups: one costs some 40 ms at 5,000 pictures.
constexpr qint64 kQuietBackupSpacingMs = 1000;
// How soon a quiet backup that found the window busy tries again.
constexpr int kQuietBackupRetryMs = 250;
} // namespace

void BatchOperations::QueueQuietBackup()
{
    if (!tmrQuietBackup) {
        tmrQuietBackup = new QTimer(m_window.Window());
        tmrQuietBackup->setObjectName(u"tmrQuietBackup"_s);
        tmrQuietBackup->setSingleShot(true);
        QObject::connect(tmrQuietBackup, &QTimer::timeout, tmrQuietBackup, [this] { tmrQuietBackup_Timer(); });
    }
    m_quietBackupWanted = true;
    qint64 wait = 0;
    if (m_lastQuietBackup.isValid())
        wait = std::max<qint64>(0, kQuietBackupSpacingMs - m_lastQuietBackup.elapsed());
    // One backup for any number of saves: a backup already due as soon stays as it is.
    if (tmrQuietBackup->isActive() && tmrQuietBackup->remainingTime() <= wait)
        return;
    tmrQuietBackup->start(int(wait));
}

bool BatchOperations::QuietBackupMayRun() const
{
    if (m_quietBackupHolds > 0 || m_bBatchRunning || !m_window.UIEnabled() || m_window.LoadingNewImage())
        return false;
    // A box or a dialog may be up over a step half done; a timer fires in its event loop too.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    bool busy = false;
    ignoreErrors([&] {
        const clsImageEditor *mclsImageEditor = m_window.clsImageEditor();
        busy = mclsImageEditor && mclsImageEditor->GetCacheBusy();
    });
    return !busy;
}

void BatchOperations::tmrQuietBackup_Timer()
{
    if (!m_quietBackupWanted)
        return;
    if (!QuietBackupMayRun()) {
        tmrQuietBackup->start(kQuietBackupRetryMs);
        return;
    }
    m_quietBackupWanted = false;
    QuietBackup();
    m_lastQuietBackup.start();
}

void BatchOperations::QuietBackup()
{
    class clsBatch *batch = m_window.clsBatch();
    const std::shared_ptr<abiPreferences> prefs = preferences();
    if (!batch || !prefs || !batch->BackupPending())
        return;
    try {
        if (!prefs->EnableBatchBackups())
            return;
        // As the Backup command stores it: the current image as selected or last saved.
        TPath_Spec spec;
        writeBackupFile(*prefs, prefs->BackupFName(), prefs->BackupFNameTmp(), batchAsLastSaved(*batch), spec);
        batch->setBackupPending(false);
    } catch (...) {
        // Only remembered: the batch stays pending.
        batch->setBackupPending(true);
    }
}

void BatchOperations::RestoreBatch()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    ignoreErrors([&] {
        if (m_batchShell) {
            m_batchShell->ShowBatchList(false);
            m_batchShell->SelectFirstSettingsTab();
        }
    });
    std::unique_ptr<class clsBatch> restored;
    ignoreErrors([&] { restored = ReadBatchBackup(); });
    if (restored) {
        const QString folder = restored->InputFolder();
        m_window.setClsBatch(std::move(restored));
        ignoreErrors([&] { clsFileTool::LockFolder(folder); });
        ignoreErrors([&] {
            if (m_batchShell)
                m_batchShell->StartNewBatch(abiBatchShell::NavCurrent);
        });
    }
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->ShowBatchList(true);
    });
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

std::unique_ptr<clsBatch> BatchOperations::ReadBatchBackup()
{
    const std::shared_ptr<abiPreferences> prefs = preferences();
    const QString path = prefs ? prefs->BackupFName() : QString();
    const QString title = u"Restore Batch"_s;
    for (;;) {
        try {
            clsFileTool::TestDriveReadiness2(path);
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                MessageBoxService::msgBox(u"The backup file is missing, the batch cannot be restored."_s,
                                          MsgBox::vbExclamation, title);
                return nullptr;
            }
            std::unique_ptr<class clsBatch> batch;
            try {
                const PropertyBag bag = BatchBackupFile::read(path);
                const PropValue value = bag.ReadProperty(u"Batch"_s);
                if (value.type() != PropValue::Type::Bag)
                    throw ZxError(RuntimeErrors::InvalidFileFormat, u"frmBatchStudio.ReadBatchBackup"_s,
                                  RuntimeErrors::standardText(RuntimeErrors::InvalidFileFormat));
                // The batch reports its own out-of-date keys and gives null.
                batch = clsBatch::ReadProperties(value.toBag());
                if (!batch)
                    return nullptr;
            } catch (const ZxError &e) {
                if (e.number() != RuntimeErrors::InvalidFileFormat && e.number() != RuntimeErrors::TypeMismatch)
                    throw;
                MessageBoxService::msgBox(u"A backup file exists, but it cannot be restored."_s,
                                          MsgBox::vbExclamation, title);
                return nullptr;
            }
            return ValidateRestoredBatch(batch) ? std::move(batch) : nullptr;
        } catch (const std::exception &e) {
            const auto *zx = dynamic_cast<const ZxError *>(&e);
            const qint32 number = zx ? zx->number() : RuntimeErrors::OutOfMemory;
            EErrorReturnCodes answer = UnrecoverableError_fop;
            ignoreErrors([&] {
                const TPath_Spec spec = clsFileTool::parsePath(path);
                answer = gclQyrVisiToolErrors::instance().DirErrors(number, spec.Dir, spec.FName, title,
                                                                    AllChoices_qyr);
            });
            if (answer != Resume_fop)
                return nullptr;
        }
    }
}

bool BatchOperations::ValidateRestoredBatch(std::unique_ptr<class clsBatch> &RestoredBatch)
{
    const QString title = u"Restore Backup"_s;
    auto say = [&](const QString &text, qint32 style) {
        qint32 answer = MsgBox::vbNo;
        ignoreErrors([&] { answer = MessageBoxService::msgBox(text, style | MsgBox::vbExclamation, title); });
        return answer;
    };
    qint32 count = 0, missingIn = 0, missingOut = 0, missingTN = 0;
    try {
        if (RestoredBatch) {
            class clsBatch &batch = *RestoredBatch;
            const QString inFolder = batch.InputFolder();
            const QString outFolder = batch.OutPutFolder();
            const QString tnFolder = batch.TNOutPutFolder();
            clsImages &images = batch.Images();
            images.setUndoEnabled(false);
            count = images.Count();
            const OwnNames own(batch);
            for (qint16 pos = qint16(count); pos >= 1; --pos) {
                ignoreErrors([&] {
                    abiImage *img = images.Item(pos);
                    if (!img)
                        return;
                    // A name outside the batch's own places is dropped: the image is named anew,
                    // as one never saved, and its output counts as missing.
                    const bool outDropped = !own.outputOk(img->OutputFName(outFolder));
                    if (outDropped)
                        img->setOutputFName(QString());
                    const bool tnDropped = !own.thumbnailOk(img->ThumbnailFName(tnFolder));
                    if (tnDropped)
                        img->setThumbnailFName(QString());
                    QString outPath = img->OutputFName(outFolder);
                    bool tnError = false;
                    const ERegistryState state = batch.ImageState(pos, tnError);
                    bool changed = outDropped;
                    bool tnCounted = false;
                    if (state == Saved_reg) {
                        if (!fileThere(outPath)) {
                            ++missingOut;
                            changed = true;
                        }
                        const abiImageSettings *settings = img->ImageSettings();
                        if (!tnError && settings && settings->ThumbNail() && !fileThere(img->ThumbnailFName(tnFolder))) {
                            ++missingTN;
                            tnCounted = true;
                        }
                    } else if (outDropped) {
                        ++missingOut;
                    }
                    if (tnDropped && !tnCounted)
                        ++missingTN;
                    bool isTemp = false;
                    const QString input = img->InputFName(inFolder, &isTemp);
                    if (!fileThere(input)) {
                        ++missingIn;
                        img->setImageError(modSubMain::MakeAppErrNo(33, img->IsTempInput() ? 9 : 8));
                        changed = true;
                    }
                    if (changed) {
                        qint16 p = pos;
                        batch.RegisterImage(p, outPath);
                    }
                });
            }
            images.setUndoEnabled(true);
        }
    } catch (const std::exception &) {
        if (RestoredBatch)
            RestoredBatch->Images().setUndoEnabled(true);
        say(u"The backup batch can not be restored."_s, MsgBox::vbOKOnly);
        return false;
    }
    if (count == 0) {
        say(u"The backup file is corrupted, the batch cannot be restored."_s, MsgBox::vbOKOnly);
        return false;
    }
    if (missingIn == 0 && missingOut == 0 && missingTN == 0)
        return true;
    if (missingIn >= count) {
        say(u"The backup batch can not be restored, the input files are no longer available."_s, MsgBox::vbOKOnly);
        return false;
    }
    QString first;
    const QString sentence = missingFilesSentence(missingOut, missingTN);
    if (missingIn > 0) {
        first = u"The backup batch can not be fully restored, "_s
            + plural(missingIn, u" input file is missing."_s, u" input files are missing."_s);
        if (!sentence.isEmpty())
            first += u"\r\nAlso "_s + sentence;
    } else {
        first = u"Not all output files can be found,\r\n"_s + sentence;
    }
    return say(first + crlf2 + u"Do you want to restore the available files?"_s,
               MsgBox::vbYesNo | MsgBox::vbDefaultButton2)
        == MsgBox::vbYes;
}
