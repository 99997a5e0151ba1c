#pragma once
#include <QDialog>
#include <QRect>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class FocusValidator;
class clsCompFactors;

// "Edit Compression Factors": the 128 luminance and chrominance factors of the quality indexes, edited
// in place over a list. The shared table (the options container's) changes only on "Ok": the edits are
// applied to a copy and the copy replaces the table whole, so a failure leaves it as it was.
// The application object (gApp) must exist while the dialog lives.
class frmEditCompFactors : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditCompFactors(QWidget *parent = nullptr);
    ~frmEditCompFactors() override;

    qint32 HelpContextID() const { return m_HelpContextID; }
    // Shows the dialog modally; true when "Ok" changed a factor (also when the save then failed).
    bool ShowDialog();
    // Checks the edit box against 0 to 255; an invalid text beeps twice and turns the box light red,
    // and unless bQuiet shows the range message.
    bool EditTextIsValid(bool bQuiet);
    // The hooked list's events: true swallows the event. A scroll while the edit box holds an
    // invalid value is swallowed; a valid one closes the box and lets the list scroll.
    bool FactorListWndProc(QObject *watched, QEvent *event);

    static constexpr QRgb InvalidColor = 0xFF8080;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void Form_Load();
    void Form_Unload();
    void LoadFactorList(const clsCompFactors &table);
    void ApplyFactorList();
    void ListView1_MouseDown(const QPoint &pos);
    void ListView1_MouseUp();
    void txtEdit_Change(const QString &text);
    void cmdReset_Click();
    void cmdHelp_Click();
    void hideEditBox();

    QTableWidget *ListView1 = nullptr;
    QLabel *lblQualIndex = nullptr;
    QLabel *lblLumFactor = nullptr;
    QLabel *lblChromFactor = nullptr;
    QFrame *Shape1 = nullptr;
    QLineEdit *txtEdit = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdHelp = nullptr;
    FocusValidator *m_validator = nullptr;

    clsCompFactors *m_Factors = nullptr;
    qint32 m_HelpContextID = 1700;
    bool m_Changed = false;
    bool m_ListFilled = false;
    bool m_EditPending = false;
    bool m_SuppressChange = false;
    bool m_Activated = false;
    bool m_Unloaded = false;
    int m_SelectedRow = -1;
    QTableWidgetItem *m_EditCell = nullptr;
    QRect m_EditRect;
    QRect m_FrameRect;
    int m_IndexWidth = 0;    // the columns' widths: the design's, or what their headings need
    int m_FactorWidth = 0;
};
