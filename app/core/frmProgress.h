#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a batch run: "Processing Image n of m" with a bar, the total saving in the caption,
// a Cancel button that becomes "&Ok" after the last image, and a Log button that opens the batch log.
//
// The run creates one window per run (parent: the main window), shows it modeless and calls
// ShowProgress, then Progress after each image. The window deletes itself when it is unloaded (keep a
// QPointer): after Cancel (at the next Progress), after "&Ok", or by CloseFromOwner. It has no close box;
// Esc and the window manager's close are ignored while the run is going and act as "&Ok" once it is
// complete. Each update repaints only the label, the bar and the caption.
class frmProgress : public QDialog
{
    Q_OBJECT
public:
    explicit frmProgress(QWidget *parent = nullptr);
    ~frmProgress() override;

    qint32 HelpContextID() const { return m_HelpContextID; }

    // Lets pending events run, sets the caption, the bar (0 to iMax) and the count 0.
    void ShowProgress(qint16 iMax, const QString &sCaption);
    // Shows the text in place of the counter and lets pending events run.
    void StandByMsg(const QString &sMsgText);
    // After image count of the run: shows the count and lets every pending event run, so that a click
    // on Cancel is seen here. A cancel request sets Cancel, unloads the window and ends the call.
    // With bShowSavings the caption shows the saving; from the last image on, "&Ok" and the Log button.
    void Progress(qint16 count, qint32 &lTotalSavingsInKbs, bool &Cancel, bool bShowSavings);
    // The owner's close in any state (a run that ended through an error): unloads the window as "&Ok"
    // does and refreshes the Batch List, selecting the current image.
    void CloseFromOwner();

    bool CancelRequested() const { return m_bCancel; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void UpdateCounter(qint16 n);
    void cmdCancel_Click();
    void cmdLog_Click();
    bool isComplete() const;
    void unload(bool bSelectCurrImage);
    void setTitle(const QString &title, const QString &roomFor);

    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdLog = nullptr;
    bool m_bCancel = false;
    bool m_unloading = false;
    qint16 m_iMax = 0;
    QString m_sCaption;
    qint32 m_HelpContextID = 3200;
};
