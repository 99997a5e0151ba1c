#pragma once
#include <QDialog>
#include <QRect>
#include <memory>

class abiImageSettings;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The default thumbnail compression settings: the compression index, the sub-sampling and the
// progressive flag of the stored default image settings. The window reads the stored defaults into a
// settings object of its own when it is made; Ok stores them again (also when nothing changed) and
// gives the same three values to the application's shared default settings, so that a later store of
// the whole shared object does not put the old ones back. Cancel, Esc and the close box store nothing.
// The caller makes one window for each showing.
class frmThumbNailSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmThumbNailSettings(QWidget *parent = nullptr);
    ~frmThumbNailSettings() override;

    // Shows the window modally; true after Ok. bSettingsChanged: Ok stored values that differ from
    // those the window had read.
    bool ShowForm(bool &bSettingsChanged);

protected:
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void Form_Load();
    void ReloadThumbSettings();
    void ThumbSettingsToControls(abiImageSettings &settings);
    bool SettingsDiffer() const;
    void StoreThumbSettings();
    void ResetThumbSettings();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdReset_Click();
    void cmdHelp_Click();

    std::unique_ptr<abiImageSettings> ThumbSettings;
    QRect EditRect; // pixels
    bool Cancelled = true;
    bool m_settingsChanged = false;

    QLabel *Label15 = nullptr;
    QComboBox *cmbCompressLevel = nullptr;
    QLabel *Label16 = nullptr;
    QComboBox *cmbCompSubSampling = nullptr;
    QCheckBox *chkTNProgressive = nullptr;
    QFrame *Shape1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdHelp = nullptr;
};
