#pragma once
#include <QDialog>

class FocusValidator;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsPrintDialog;

// The print dialog of the Print command: centring, the print range, the page header and its parts, and
// the printer and page set-up. The caller makes a new one for each Print command, with the options'
// FromPage and ToPage set to the batch's first and last image, and runs ShowDialog. The choices reach
// the options only through "Print"; any other way of closing leaves them as they were (but for what the
// set-up dialogs changed).
class frmPrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintDialog(QWidget *parent = nullptr);
    ~frmPrintDialog() override;

    // Loads the options, runs the dialog modally and, after "Print", makes the chosen printer the
    // current printer (UpdatePrinterToSession). True when printing should follow. Raises what that
    // raises (484).
    bool ShowDialog(clsPrintDialog &clsPrintDlg);
    qint32 HelpContextID() const { return m_HelpContextID; }
    // The help file of the What's-This texts of the controls.
    static QString WhatsThisHelpFile();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Form_Load();
    void SetHelpIds();
    void ShowPrinterInCaption();
    void EnablePageTextChecks();
    void EnableFirstPageOnly();
    void EnableRangeBoxes();
    bool ValidateBox(QLineEdit *box);
    bool ValidatePageRange();
    void cmdPrint_Click();
    void cmdPrinterSetup_Click();
    void cmdPageSetup_Click();
    void cmdHelp_Click();
    void showSetupError(qint32 errNo, const QString &title);

    clsPrintDialog *m_clsPrintDlg = nullptr;
    qint16 m_firstImage = 0, m_lastImage = 0;
    // Only "Print" clears it, so that every other way of closing prints nothing.
    bool m_bCancelled = true;
    qint32 m_HelpContextID = 3100;
    FocusValidator *m_validator = nullptr;

    QGroupBox *fraAlignment = nullptr, *fraRange = nullptr, *fraPageText = nullptr, *fraPrinterZoom = nullptr;
    QCheckBox *chkCenterImage = nullptr;
    QList<QRadioButton *> optPrintRange, optPageText, optPrinterZoom;
    QList<QCheckBox *> chkPageText;
    QCheckBox *chkFirstPageOnly = nullptr;
    QLabel *lblFrom = nullptr, *lblTo = nullptr;
    QLineEdit *txtFrom = nullptr, *txtTo = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdCancel = nullptr, *cmdPrinterSetup = nullptr, *cmdHelp = nullptr,
                *cmdPageSetup = nullptr;
};
