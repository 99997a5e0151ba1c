#pragma once
#include "zxfiledialogsv3_export.h"

#include "filedialogs/FileDialogWindow.h"

class QCheckBox;

// The save dialog: asks for the folder and name under which a picture is saved and checks the choice
// before it accepts it.
class ZXFILEDIALOGSV3_EXPORT frmSaveDialog : public FileDialogWindow
{
    Q_OBJECT
public:
    explicit frmSaveDialog(QWidget *parent = nullptr);
    ~frmSaveDialog() override;

    void setDefaultSaveFileName(const QString &v) { m_DefaultSaveFileName = v; }
    bool CreateThumbNail() const { return m_CreateThumbNail; }
    void setCreateThumbNail(bool v) { m_CreateThumbNail = v; }

    // Loads the window with the settings and shows it modally.
    void showModal();

protected:
    void okAction() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void cmdCancel_Click();
    void PathView1_DriveChange(const QString &sDrive);

    QLabel *lblSaveIn = nullptr;
    QCheckBox *chkCreateThumbNail = nullptr;
    QPushButton *cmdSave = nullptr;
    QLabel *lblSaveAsType = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *lblFreeDiskSpace = nullptr;

    QString m_DefaultSaveFileName;
    bool m_CreateThumbNail = false;
};
