/*
 * Asks the delete questions and, after consent, makes a read-only item writable so that it can be
 * deleted. ConfirmDeleteAttr reads the item's attributes, asks through MsgBoxEx or a plain Yes/No
 * box, and records the old mode in a PreparedItem, whose restore() undoes the change if the delete
 * fails. The Yes-to-all answer lives in the single shared instance, so a multiple delete must pass
 * its items in order, starting with ItemNo 1.
 */
#include "visitools/clsMsgBoxEx.h"

#include <QCoreApplication>

#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "visitools/FileAttr.h"
#include "visitools/frmMsgBoxEx.h"
#include "visitools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

// Tests answer every box through the service; without a test handler the library's own window shows.
bool serviceAnswersBoxes()
{
    // Setting a handler hands back the previous one, which is how its presence is found out.
    // Between the two calls no handler is installed, so no box may be shown there.
    MessageBoxService::Handler h = MessageBoxService::setHandler(nullptr);
    const bool installed = bool(h);
    MessageBoxService::setHandler(std::move(h));
    return installed;
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Larger combinations are tested before single flags. With no flag set the text would be
// "read-only", so the caller asks only when at least one is set.
QString attributeText(bool S, bool H, bool R)
{
    if (S && H && R)
        return u"system, hidden, and read-only"_s;
    if (S && H)
        return u"system and hidden"_s;
    if (S && R)
        return u"system and read-only"_s;
    if (H && R)
        return u"hidden and read-only"_s;
    if (S)
        return u"system"_s;
    if (H)
        return u"hidden"_s;
    return u"read-only"_s;
}

} // namespace

// Does nothing for an item whose mode was not changed, so it can be called after any failed
// delete.
void PreparedItem::restore() const
{
    if (changed)
        ZxVisiToolsV3::FileAttr::restoreMode(path, originalMode);
}

clsMsgBoxEx &clsMsgBoxEx::instance()
{
    static clsMsgBoxEx one;
    return one;
}

EMsgBoxExResults clsMsgBoxEx::MsgBoxEx(const QString &Prompt, qint32 Buttons, const QString &Title,
                                       const QString &HelpFile, qint32 Context)
{
    if (!serviceAnswersBoxes()) {
        frmMsgBoxEx frm;
        return EMsgBoxExResults(frm.ShowMsg(Prompt, Buttons, Title, HelpFile, Context));
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    MsgBoxRequest r;
    r.prompt = Prompt;
    r.title = Title;
    // 48 contains the bit of 16, so the exclamation icon is tested first and on both bits: 48
    // gives exclamation, 16 gives critical, and 32 alone gives no icon.
    r.style = (Buttons & 48) == 48 ? qint32(MsgBox::vbExclamation) : (Buttons & 16) ? qint32(MsgBox::vbCritical) : 0;
    r.buttons = {{u"&Yes"_s, Yeszx}, {u"Yes To &All"_s, YesToAllzx}, {u"&No"_s, Nozx}, {u"Cancel"_s, Cancelzx}};
    // Both indexes count into the button list above, 0 being Yes and 3 Cancel; they must follow if
    // the buttons are reordered.
    r.defaultIndex = 0;
    r.escapeIndex = 3;
    return EMsgBoxExResults(MessageBoxService::show(std::move(r)));
}

bool clsMsgBoxEx::ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    // Lets pending repaints finish before the box appears. Other event handlers can run here too,
    // so the caller's state may change during this call.
    QCoreApplication::processEvents();
    QString kind;
    QString prompt;
    if (bMultiSelected) {
        kind = u"Multiple File"_s;
        prompt = u"Are you sure you want to permanently delete the selected items?"_s;
    } else {
        kind = bIsFile ? u"file"_s : u"folder"_s;
        prompt = u"Are you sure you want to permanently delete the "_s + kind + u" '"_s + sName.trimmed() + u"'?"_s;
    }
    return MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation,
                                     u"Confirm "_s + kind + u" Delete"_s) == MsgBox::vbYes;
}

EMsgBoxExResults clsMsgBoxEx::ConfirmDeleteAttr(const QString &sName, QString &sFolder, bool bIsFile,
                                                bool bMultiSelected, qint32 ItemNo, bool bOkToDelSystem,
                                                PreparedItem *prepared)
{
    using namespace ZxVisiToolsV3;
    const QString kind = bIsFile ? u"file"_s : u"folder"_s;
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    // A new operation starts clean before anything can fail, so an earlier "Yes To All" never
    // carries into a later delete.
    if (ItemNo == 1)
        m_bYesToAll = false;
    sFolder = withSlash(sFolder);
    const QString path = sFolder + sName;
    const FileAttr::Attributes a = FileAttr::read(path, sName);
    const bool S = a.system, H = a.hidden, R = a.readOnly;
    // Stays at No when no question is asked; the tests below then tell a plain item and an earlier
    // Yes-to-all from a refusal.
    qint32 answer = Nozx;
    if (!m_bYesToAll && (S || H || R) && (!S || bOkToDelSystem)) {
        const QString prompt = u"The "_s + kind + u" '"_s + sName + u"' is "_s + attributeText(S, H, R)
                               + u".\r\n\r\nAre you sure you want to delete it?"_s;
        if (bMultiSelected) {
            answer = MsgBoxEx(prompt, 48, u"Confirm Multiple File Delete"_s, QString(), 0);
            m_bYesToAll = answer == YesToAllzx;
        } else {
            // vbYes and vbNo have the values 6 and 7, the same as Yeszx and Nozx, so both kinds of
            // box can share one variable.
            answer = MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation,
                                               u"Confirm "_s + kind + u" Delete"_s);
        }
    }
    if (S && !bOkToDelSystem) {
        MessageBoxService::msgBox(u"The "_s + kind + u" '"_s + sName + u"' is a system "_s + kind
                                      + u".\r\n\r\nYou can not delete it with this application."_s,
                                  MsgBox::vbExclamation, u"System "_s + kind);
        return Nozx;
    }
    // Cancel is passed on as its own result, so that the caller can tell stopping the whole
    // operation from skipping one item.
    if (answer == Cancelzx)
        return Cancelzx;
    if (!S && !H && !R)
        return Yeszx;
    // After Yes-to-all on item 1, item 2 is not asked about and its answer is still No; the flag
    // is what lets it through.
    if (answer != Yeszx && !m_bYesToAll)
        return Nozx;
    FileAttr::clearReadOnly(path, a);
    // Filled in only after the mode change succeeded, so an error raised there leaves the caller's
    // record untouched.
    if (prepared) {
        prepared->path = path;
        prepared->originalMode = a.mode;
        prepared->changed = R && !a.isLink;
    }
    return Yeszx;
}
