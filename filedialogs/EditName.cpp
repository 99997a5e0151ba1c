/*
 * Opens the name dialog over the active window and hands back its answer; the dialog lives only
 * for the call.
 */
#include "filedialogs/EditName.h"

#include <QApplication>

#include "filedialogs/frmEditName.h"

QString EditName::GetValidName(const QString &NameToEdit, const QString &Path, const QString &Caption, bool bIsFile,
                               EValidateNameOptions ValidateOption)
{
    frmEditName dlg(QApplication::activeWindow());
    return dlg.GetValidName(NameToEdit, Path, Caption, bIsFile, ValidateOption);
}
