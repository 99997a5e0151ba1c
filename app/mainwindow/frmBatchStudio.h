#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

class abiBatchShell;
class clsBatch;

// The program's main window. StartApp creates it unloaded; the splash loads it (Load) while the
// splash shows, and shows it when the splash ends.
class frmBatchStudio : public QMainWindow
{
    Q_OBJECT
public:
    // Creates the window object without loading it; nothing else happens.
    explicit frmBatchStudio(QWidget *parent = nullptr);
    ~frmBatchStudio() override;

    // The window's load, once: places the window in the work area and fills ZoomLevels; every failing
    // step is skipped and nothing is raised. The window stays hidden. Called by name by the splash.
    Q_INVOKABLE void Load();
    bool IsLoaded() const;

    bool UIEnabled() const;
    // False lets pending window messages run, then disables the commands that need a free user
    // interface; True enables them again. Failing steps are ignored.
    void setUIEnabled(bool v);
    // The open batch; null while no batch is open.
    class clsBatch *clsBatch() const;
    // Makes the batch the open one (opening or restoring a batch); null closes it.
    void setClsBatch(std::unique_ptr<class clsBatch> batch);
    // Refills and shows the Batch List window when it exists (selecting the current image when asked),
    // then puts the window's mouse pointer back to the default.
    void RefreshBatchList(bool bSelectCurrImage);

    // ---- Batches: opening and closing (frmBatchStudio_Open.cpp), backup and restore
    // (frmBatchStudio_Batches.cpp), execution (frmBatchStudio_Execute.cpp), saving
    // (frmBatchStudio_Save.cpp) ----
    void OpenBatch();
    // The open dialog with the caption; True when a new batch was made the open batch.
    bool OpenBatchDialog(QString &Caption);
    void CloseBatch();
    // What the batch operations reach of the rest of the window; not owned, may be null (then the
    // steps that need it are skipped).
    void setBatchShell(abiBatchShell *shell);
    // Backs the open batch up in mode 0 open, 1 close, 2 exit, 3 the Backup command, 4 after a run.
    // An empty Title becomes the application title and is written back. True: the caller may go on.
    bool BackupBatch(qint16 Mode, QString &Title);
    void RestoreBatch();
    // The batch of the backup file, checked against the files on disk, or null after its message.
    std::unique_ptr<class clsBatch> ReadBatchBackup();
    // True when the restored batch may be used; missing inputs are marked as image errors.
    bool ValidateRestoredBatch(std::unique_ptr<class clsBatch> &RestoredBatch);
    // Runs the batch with the execute option (0 Execute / Finish, 2 Re-execute Previous, 3 Re-execute
    // All, 5 Reset All to Defaults, 7 Display Log), printing each image with bPrint. True when the run
    // went to its end without Cancel (and for option 7).
    bool ExecuteBatch(qint16 Option, bool bPrint = false);
    // True while a run writes its log and runs its image loop.
    bool BatchRunning() const { return m_bBatchRunning; }
    // Tests: the clock of the log's start time; empty for the real one.
    void setBatchLogClockForTests(std::function<QDateTime()> clock) { m_batchLogClock = std::move(clock); }

    // Saving (frmBatchStudio_Save.cpp). Each returns "go on": True lets the caller proceed.
    // Asks before the open batch is left with unfinished work; sAction names what the user asked for.
    bool ConfirmLeaveBatch(QString &sAction, bool bProceedAfterFinish = false);
    bool SaveCurrentImageIfNeeded(bool bReload);
    bool AskSaveChangedImage(bool bAutoSave, bool bReload);
    // Saves the current image under the batch's automatic names. With bBatch errors are left to the run.
    bool SaveImageAuto(bool bReload, bool bBatch);
    bool ReportSaveError(qint32 errImage, qint32 errThumbNail, bool bReload);
    // The manual save: to the stored output path, or through Save As when that file is gone.
    bool SaveImageManual(bool bReload);
    bool SaveImageAs(bool bReload);
    // The save dialog; True when the user confirmed, with the choice in sOutFname and sOutFolder.
    bool SaveDialog(QString &sOutFname, QString &sOutFolder, const QString &sCaption);
    // File > Save Image.
    void SaveImageCommand();
    // ---- end of Batches ----

protected:
    bool event(QEvent *e) override;

private:
    void Form_Load();
    void Form_Activate();

    bool m_loaded = false;
    bool m_UIEnabled = true;
    std::unique_ptr<class clsBatch> m_clsBatch;
    // ---- Batches ----
    abiBatchShell *m_batchShell = nullptr;
    bool m_bBatchRunning = false;
    std::function<QDateTime()> m_batchLogClock;
};
