#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The results of the saved part of the open batch: counts, sizes, savings and averages of the output
// pictures and thumbnails written so far. A new window for each call of ShowForm; it only formats the
// figures the batch counted.
class frmBatchResults : public QDialog
{
    Q_OBJECT
public:
    explicit frmBatchResults(QWidget *parent = nullptr);
    ~frmBatchResults() override;

    // Sizes in kilobytes of 1024 bytes. With no saved image only the box "No images have been saved
    // yet." shows; else the window shows modally and returns when the user closes it.
    void ShowForm(float FileSizeInput, float FileSizeOutput, float FileSizeInputForTn, float FileSizeThumbNail,
                  qint32 SavedICnt, qint32 UnSavedICnt, qint32 ErroredICnt, qint32 SavedTNCnt, qint32 UnSavedTnCnt,
                  qint32 ErroredTnCnt);
    // A whole number of kilobytes with thousands separators and "k"; "N/A" for 0 or less.
    static QString FormatSizeK(float x);
    qint32 HelpContextID() const { return m_HelpContextID; }

    QLabel *lblBatchStatus_0 = nullptr;
    QLabel *lblBatchStatus_1 = nullptr;
    QLabel *lblSavedICnt = nullptr;
    QLabel *lblSavedTnCnt = nullptr;
    QLabel *lblTotalSavedCnt = nullptr;
    QLabel *lblFileSizeInput = nullptr;
    QLabel *lblFileSizeOutput = nullptr;
    QLabel *lblFileSizeThumbNail = nullptr;
    QLabel *lblFileSizeTotalOutput = nullptr;
    QLabel *lblSavingsOutput = nullptr;
    QLabel *lblSavingsThumbNail = nullptr;
    QLabel *lblSavingsTotal = nullptr;
    QLabel *lblAvgFileSizeInput = nullptr;
    QLabel *lblAvgFileSizeOutput = nullptr;
    QLabel *lblAvgFileSizeThumbNail = nullptr;
    QPushButton *cmdOk = nullptr;
    QLabel *imgLeftCornerGrip = nullptr;
    QLabel *imgRightCornerGrip = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Form_Load();
    void layoutValues();

    float m_FileSizeInput = 0;
    float m_FileSizeOutput = 0;
    float m_FileSizeInputForTn = 0;
    float m_FileSizeThumbNail = 0;
    qint32 m_SavedICnt = 0;
    qint32 m_UnSavedICnt = 0;
    qint32 m_ErroredICnt = 0;
    qint32 m_SavedTNCnt = 0;
    qint32 m_UnSavedTnCnt = 0;
    qint32 m_ErroredTnCnt = 0;
    qint32 m_HelpContextID = 0;
    QList<QLabel *> m_captions;
};
