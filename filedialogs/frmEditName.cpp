/*
 * Prompts for one name in a small modal window and hands back the accepted text. GetValidName
 * stores the name, folder, kind and validation rule in members and then runs the dialog;
 * cmdOk_Click checks the text against them. m_Name is both input and result: it keeps the old name
 * until a check succeeds, and reject empties it.
 */
#include "filedialogs/frmEditName.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "filedialogs/DialogLayout.h"
#include "filedialogs/FileDialogServices.h"
#include "platform/MessageBoxService.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using namespace DialogLayout;
namespace svc = FileDialogServices;

frmEditName::frmEditName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmEditName"_s);
    makeFixedDialog(this);
    setWindowTitle(u"New Name"_s);
    txtName = named(new QLineEdit(this), "txtName");
    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    placeTw(txtName, 120, 240, 2895, 375);
    placeTw(cmdOk, 3120, 240, 1215, 375);
    placeTw(cmdCancel, 3120, 720, 1215, 375);
    // Ok stays the default button when the focus moves to Cancel, since an auto-default button
    // would take that role over.
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // The width is 4350 twips; the buttons end at 3120 + 1215 = 4335, so 15 twips remain to their
    // right.
    fitClient(this, Twips::toPixelsX(4440 - 90));
    txtName->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmEditName::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditName::reject);
}

frmEditName::~frmEditName() = default;

QString frmEditName::GetValidName(const QString &NameToEdit, const QString &Path, const QString &Caption,
                                  bool bIsFile, EValidateNameOptions ValidateOption)
{
    setWindowTitle(Caption);
    m_Name = NameToEdit;
    m_Folder = clsFileTool::PreparePath(Path);
    m_bIsFile = bIsFile;
    m_ValidateOption = ValidateOption;
    // The text goes in before the selection, because setText drops any selection. With the whole
    // name selected, the first key typed replaces it.
    txtName->setText(m_Name);
    txtName->setSelection(0, int(m_Name.size()));
    txtName->setFocus();
    centreOnScreen(this);
    exec();
    // The result code of exec is not needed: m_Name already tells an accepted name from a
    // cancelled one.
    return m_Name;
}

bool frmEditName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtName && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        // Only a single printable character is tested. Arrow keys carry no text and Backspace a
        // control character, so editing keys still reach the field.
        if (t.size() == 1 && t.at(0).isPrint() && !svc::fileNameFilter(t.at(0), true)) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditName::reject()
{
    // Cleared here and not in a Cancel handler, because Escape ends in reject too.
    m_Name.clear();
    QDialog::reject();
}

void frmEditName::cmdOk_Click()
{
    const QString text = txtName->text().trimmed();
    txtName->setText(text);
    const QString title = u"Rename Error"_s;
    try {
        if (m_ValidateOption == ValidateNewNamezx)
            clsFileTool::ValidateNewName(m_Folder, text, m_bIsFile, true);
        else
            clsFileTool::ValidateReName(m_Folder, m_Name, text, m_bIsFile, true);
    } catch (const ZxError &e) {
        // The code is read together with the IsObjError flag, since the branches below match on
        // both.
        const qint32 code = modErrors::GetErrorCode(e.number());
        const bool obj = modErrors::IsObjError(e.number());
        if (obj && code == enuobeNotAccessibleBecauseMovedOrRemoved)
            MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(m_Folder + m_Name, m_bIsFile),
                                      MsgBox::vbCritical, title);
        else if (!obj && code == enuvbeFileAlreadyExists)
            MessageBoxService::msgBox(u"Cannot rename '"_s + m_Name + u"' to '"_s + text
                                          + u"', the name already exists.\r\n\r\nSpecify a different name."_s,
                                      MsgBox::vbCritical, title);
        else if (obj && code == enuobePathIsTooLong)
            MessageBoxService::msgBox(m_Folder + text + u"\r\n\r\nThe Path Name is too long"_s, MsgBox::vbCritical,
                                      title);
        else
            gclQyrVisiToolErrors::instance().DirErrors(e.number(), m_Folder, text, title, OkOnly_qyr);
        // Leaves the dialog open with m_Name unchanged, so the next attempt is again compared with
        // the old name.
        return;
    }
    m_Name = text;
    accept();
}
