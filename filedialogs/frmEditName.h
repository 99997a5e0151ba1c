#pragma once
#include "zxfiledialogsv3_export.h"

#include <QDialog>

#include "filedialogs/FileDialogEnums.h"

class QLineEdit;
class QPushButton;

// Asks for the name of a file or folder and checks it against the folder it is meant for. The dialog
// neither creates nor renames anything; its caller acts on the returned name.
class ZXFILEDIALOGSV3_EXPORT frmEditName : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditName(QWidget *parent = nullptr);
    ~frmEditName() override;

    // Shows the window modally; returns the accepted name, trimmed, or "" when the user cancelled.
    QString GetValidName(const QString &NameToEdit, const QString &Path, const QString &Caption,
                         bool bIsFile = false, EValidateNameOptions ValidateOption = ValidateRenamezx);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void cmdOk_Click();

    QLineEdit *txtName = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    QString m_Name;
    QString m_Folder;
    bool m_bIsFile = false;
    EValidateNameOptions m_ValidateOption = ValidateRenamezx;
};
