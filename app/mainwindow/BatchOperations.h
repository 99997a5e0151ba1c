#pragma once
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class abiBatchShell;
class abiBatchWindow;
class abiImage;
class abiPreferences;
class clsBatch;
class clsImage;
class QTimer;

// The images a batch run goes through (first to last, 1-based) and the option's words for its log
// and progress window; showSavings: the progress window shows the savings of the run.
struct BatchRunRange
{
    qint16 first = 1;
    qint16 last = 0;
    bool showSavings = true;
    QString optionText;
};

// The range of a run with the execute option (0 Execute / Finish, 2 Re-execute Previous, 3 Re-execute
// All, 5 Reset All to Defaults, other options run nothing of their own) over Count images, Start
// being the current one. PrintRange is the print options' page range of a print run of option 0
// (none for other runs). A range with last < 1 or first > last runs nothing.
BatchRunRange chooseBatchRunRange(qint16 Option, qint16 Count, qint16 Start,
                                  std::optional<std::pair<qint16, qint16>> PrintRange);

// The main window's batch operations: opening and closing a batch, saving the current image,
// running the batch, its backups (also the quiet one after a save) and its restore. They reach the
// window only through abiBatchWindow; its view side may be replaced (setBatchShell). The window
// owns the operations and keeps its members of the same names as entries to them.
class BatchOperations
{
public:
    explicit BatchOperations(abiBatchWindow &window);
    ~BatchOperations();
    BatchOperations(const BatchOperations &) = delete;
    BatchOperations &operator=(const BatchOperations &) = delete;

    // Backs the open batch up on opening, closing, exit, the Backup command or after a run.
    enum BackupMode : qint16 {
        BackupOnOpen = 0,
        BackupOnClose = 1,
        BackupOnExit = 2,
        BackupCommand = 3,
        BackupAfterRun = 4,
    };

    // Opening and closing (BatchOperations_Open.cpp).
    void OpenBatch();
    // The open dialog with the caption; True when a new batch was made the open batch.
    bool OpenBatchDialog(QString &Caption);
    void CloseBatch();
    // The window's view side by default; not owned, may be null (then the steps that need it are skipped).
    void setBatchShell(abiBatchShell *shell) { m_batchShell = shell; }

    // Backup and restore (BatchOperations_Backup.cpp).
    // An empty Title becomes the application title and is written back. True: the caller may go on.
    bool BackupBatch(qint16 Mode, QString &Title);
    void RestoreBatch();
    // The batch of the backup file, checked against the files on disk, or null after its message.
    std::unique_ptr<clsBatch> ReadBatchBackup();
    // True when the restored batch may be used; missing inputs are marked as image errors, and an
    // output or thumbnail name that lies outside the batch's own folders (or names an input) is
    // dropped and counted as missing.
    bool ValidateRestoredBatch(std::unique_ptr<clsBatch> &RestoredBatch);

    // Execution (BatchOperations_Execute.cpp). True when the run went to its end without Cancel (and
    // for option 7, Display Log).
    bool ExecuteBatch(qint16 Option, bool bPrint);
    // True while a run writes its log and runs its image loop.
    bool BatchRunning() const { return m_bBatchRunning; }
    // The clock of the log's start time; empty for the real one.
    void setBatchLogClock(std::function<QDateTime()> clock) { m_batchLogClock = std::move(clock); }

    // Saving (BatchOperations_Save.cpp); the window's members of the same names tell what each does.
    // Each returns "go on": True lets the caller proceed.
    // Before the batch or the current image is left:
    bool ConfirmLeaveBatch(QString &sAction, bool bProceedAfterFinish = false);
    bool SaveCurrentImageIfNeeded(bool bReload);
    bool AskSaveChangedImage(bool bAutoSave, bool bReload);
    // File > Save Image and Save Image As, and the saves they and the questions above make:
    void SaveImageCommand();
    bool SaveImageAuto(bool bReload, bool bBatch);
    bool SaveImageManual(bool bReload);
    bool SaveImageAs(bool bReload);
    bool SaveDialog(QString &sOutFname, QString &sOutFolder, const QString &sCaption);
    bool ReportSaveError(qint32 errImage, qint32 errThumbNail, bool bReload);

    // A picture saved outside a run asks for a backup of the pending batch, so that a crash loses
    // none of the pictures the user saved. It is written without a word once the window is idle
    // (after the move to the next picture), at most once a second; a failure leaves the batch
    // pending, so the next Backup, close or exit writes it and reports as always.
    // While a hold lives (a navigation, a save, an edit) the quiet backup waits; the last one to go
    // queues it again.
    class QuietBackupHold
    {
    public:
        explicit QuietBackupHold(BatchOperations &ops) : m_ops(ops) { ++m_ops.m_quietBackupHolds; }
        ~QuietBackupHold()
        {
            if (--m_ops.m_quietBackupHolds == 0 && m_ops.m_quietBackupWanted)
                m_ops.QueueQuietBackup();
        }
        QuietBackupHold(const QuietBackupHold &) = delete;
        QuietBackupHold &operator=(const QuietBackupHold &) = delete;

    private:
        BatchOperations &m_ops;
    };

private:
    struct BatchRun;

    // The steps of a run.
    enum class RunStart { Run, Declined, LogShown };
    RunStart chooseRun(BatchRun &run);
    bool openRun(BatchRun &run);
    void prepareImage(BatchRun &run, abiImage &img);
    void prefetchAfter(BatchRun &run, qint16 i);
    void runImage(BatchRun &run, qint16 i);
    void printRunImage(BatchRun &run, clsImage &img, bool bLastPage, bool bAlreadySaved);
    bool endRun(BatchRun &run);
    void failRun(BatchRun &run, const std::exception &e);

    // The backup's write, asking to retry a device error outside a run; the failure's message.
    bool writeBackup(qint16 Mode, const QString &Title, abiPreferences &prefs, clsBatch &batch);

    void QueueQuietBackup();
    void tmrQuietBackup_Timer();
    bool QuietBackupMayRun() const;
    void QuietBackup();

    abiBatchWindow &m_window;
    abiBatchShell *m_batchShell = nullptr;
    bool m_bBatchRunning = false;
    std::function<QDateTime()> m_batchLogClock;

    // Quiet backup; the timer is the window's child.
    QTimer *tmrQuietBackup = nullptr;
    bool m_quietBackupWanted = false;
    int m_quietBackupHolds = 0;
    QElapsedTimer m_lastQuietBackup;
};
