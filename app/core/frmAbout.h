#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The About box: the program's title with its shadow, the version of the build, the copyright notice
// and the web-site address (bold while the pointer is over it, opened by a click), with buttons for
// the support and attributions help topics and the system-information program. The caller creates one
// for each showing and runs it modally with the main window as its parent; OK, Enter and Esc close it.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    // The help context number of the window.
    qint32 HelpContextID() const { return m_HelpContextID; }

    // Starts the system-information program named by the machine-wide store, or says that it is
    // unavailable (always so on Linux, where the store names none).
    void StartSysInfo();
    // Reads the text value SubKeyRef of the key KeyName ("SOFTWARE\Maker\Key\Sub") under KeyRoot from
    // the settings store, read only: HKEY_LOCAL_MACHINE is the machine-wide store, any other root the
    // user's. KeyVal receives the text, or empty; true when the value was found.
    static bool GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);

    static constexpr qint32 HKEY_CURRENT_USER = qint32(0x80000001);
    static constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void Form_Load();
    void tmrMouseOver_Timer();
    void lblWebSiteUrl_Click();

    QLabel *lblTitle = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblWebSiteUrl = nullptr;
    QTimer *tmrMouseOver = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdContactInfo = nullptr;
    QPushButton *cmdAttributions = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    qint32 m_HelpContextID = 1100;
};
