/*
 * Builds the two-line text of an unexpected error and shows it in a message box;
 * ShowGenericErrorBox settles the title first, then takes its text from GenericErrorText.
 */
#include "visitools/modDeclares.h"

#include "platform/MessageBoxService.h"

using namespace Qt::StringLiterals;

namespace modDeclares {

QString GenericErrorText(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj, const QString &ErrMod,
                         const QString &ErrProc)
{
    return ErrDesc + u" ("_s + ErrNo + u")\r\n("_s + ErrProj + u'.' + ErrMod + u'.' + ErrProc + u')';
}

void ShowGenericErrorBox(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj, const QString &ErrMod,
                         const QString &ErrProc, QString &Title, qint32 MBStyle)
{
    // A title of nothing but spaces counts as blank too, and the caller's string is changed.
    if (Title.trimmed().isEmpty())
        Title = ErrProj;
    MessageBoxService::msgBox(GenericErrorText(ErrNo, ErrDesc, ErrProj, ErrMod, ErrProc), MBStyle, Title);
}

} // namespace modDeclares
