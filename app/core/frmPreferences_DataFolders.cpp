// The Data Folders tab of the Preferences window: the candidates, the checks of a choice, the
// removable-volume and creation questions, browsing and the preview.
#include "app/core/frmPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/core/modSubMain.h"
#include "filedialogs/DialogLayout.h"
#include "filedialogs/FolderDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/VolumeTable.h"
#include "tools/KeyFilters.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

// Builds the page where the user picks the user data folder and the temporary data folder, fills
// it from the preferences object and writes the choice back once it has passed the checks.
// LoadDataFolders keeps the candidate folders and the choices it found in members; validation,
// preview and the deferred-change warning work later from these and from the controls.
// ApplyDataFolderChoice validates, asks about a removable disk, creates the folder and sets the
// three values last, so a refusal leaves the object's folder values as they were.
// buildDataFoldersTab has to run first, because the other methods use the controls it creates.
const QString crlf = u"\r\n"_s;
// Must keep its first two characters: the preview recognises an unavailable user folder by the
// prefix "-<". It must also never look like a full path, or the preview would ask for its free
// disk space.
const QString unavailableFolder = u"-<Unavailable>"_s;
// The three captions are shared by the building of the tab and by LoadDataFolders, which sets them
// again with or without the unavailable mark.
const QString appDataCaption = u"Use the \\Current-User\\Application-Data folder."_s;
const QString appFolderCaption = u"Use the Application's install folder."_s;
const QString sysTempCaption = u"Use the System Temp Folder."_s;
// Zero-based position of this page in TabStrip1. The refusals use it to bring the page to the
// front, so it has to follow any change in the order of the tabs.
const int dataFoldersTab = 4;

// Pairs separated by "|": the text to show, then the extensions that belong to it. A new entry
// needs both halves, or all later pairs shift by one.
const QString folderFilter =
    u"Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
    u"Tagged Image File (*.tif;*.tiff)|.TIFF|Portable Network Graphics (*.png)|.PNG|PaintBrush (*.pcx)|.PCX|"
    u"PIC (*.pic;*.epic)|.PIC.EPIC|Truevision Targa (*.tga)|.TGA|Word Perfect (*.wpg)|.WPG|"
    u"Portable Pixmap (*.ppm)|.PPM|Lossless Jpeg (*.ljp)|.LJP|All Files (*.*)|*.*"_s;

} // namespace

// Captions of options that depend on a folder lookup are provisional here; LoadDataFolders
// replaces them when it knows which folders exist.
QFrame *frmPreferences::buildDataFoldersTab()
{
    auto *f = named(new QFrame(this), "fraTabs_4");
    f->setProperty("Index", dataFoldersTab);
    auto *l = new QVBoxLayout(f);
    auto *head = new QHBoxLayout;
    head->addWidget(heading(u"User Data Folder:"_s, f));
    head->addWidget(new QLabel(u"(Location for user setting files)"_s, f));
    head->addStretch();
    cmdDataFolderPreview = named(new QPushButton(u"Preview"_s, f), "cmdDataFolderPreview");
    // Without this, Preview would become the default button while it has the focus, and Enter
    // would open the preview instead of pressing OK.
    cmdDataFolderPreview->setAutoDefault(false);
    head->addWidget(cmdDataFolderPreview);
    l->addLayout(head);

    auto *userGroup = new QButtonGroup(f);
    // The array index is the value stored as the folder type, while the rows are shown in the
    // order 1, 0, 2. Rows can be moved by changing the addWidget calls, but renumbering the
    // options would change the meaning of stored settings.
    for (int i = 0; i < 3; ++i)
        optUserDataFolder[i] = option(f, userGroup, "optUserDataFolder", i, {});
    optUserDataFolder[1]->setText(appFolderCaption);
    optUserDataFolder[0]->setText(appDataCaption);
    optUserDataFolder[2]->setText(u"&Specify"_s);
    l->addWidget(optUserDataFolder[1]);
    l->addWidget(optUserDataFolder[0]);
    auto *specify = new QHBoxLayout;
    specify->addWidget(optUserDataFolder[2]);
    txtSpecifiedDataFolder = named(new QLineEdit(f), "txtSpecifiedDataFolder");
    KeyFilter::install(txtSpecifiedDataFolder, KeyFilter::FolderName);
    // Lets eventFilter choose the Specify option when the box is clicked and select the text when
    // it gets the focus.
    txtSpecifiedDataFolder->installEventFilter(this);
    specify->addWidget(txtSpecifiedDataFolder, 1);
    cmdBrowseForDataFolder = named(new QToolButton(f), "cmdBrowseForDataFolder");
    cmdBrowseForDataFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowseForDataFolder->setToolTip(u"Browse For Folder"_s);
    // A tool button takes the focus by Tab only unless told otherwise; with this a mouse click
    // moves the focus to it as well.
    cmdBrowseForDataFolder->setFocusPolicy(Qt::StrongFocus);
    specify->addWidget(cmdBrowseForDataFolder);
    l->addLayout(specify);

    auto *sub = named(new QFrame(f), "fraTmpDataFolder");
    sub->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *sl = new QVBoxLayout(sub);
    auto *subHead = new QHBoxLayout;
    subHead->addWidget(heading(u"Temporary Data Folder:"_s, sub));
    subHead->addWidget(new QLabel(u" (Location for backup, log, and other temporary files.)"_s, sub));
    subHead->addStretch();
    sl->addLayout(subHead);
    // A second group, so that choosing a temporary folder does not clear the choice of the user
    // data folder.
    auto *tmpGroup = new QButtonGroup(sub);
    for (int i = 0; i < 2; ++i)
        optTmpDataFolder[i] = option(sub, tmpGroup, "optTmpDataFolder", i, {});
    optTmpDataFolder[0]->setText(u"Create a 'Temp' sub-folder in the User-Data-Folder selected above."_s);
    optTmpDataFolder[1]->setText(sysTempCaption);
    sl->addWidget(optTmpDataFolder[0]);
    sl->addWidget(optTmpDataFolder[1]);
    l->addWidget(sub);
    l->addStretch();
    return f;
}

// The values at load are kept apart from the preferences object, because applying overwrites the
// object and WarnDataFolderChangeDeferred still has to compare with the start.
void frmPreferences::LoadDataFolders()
{
    abiPreferences *p = m_Preferences.get();
    m_UserDataFolderTypeAtLoad = p->UserDataFolderTypeNew();
    m_TmpDataFolderTypeAtLoad = p->TmpDataFolderTypeNew();
    choose("optUserDataFolder", m_UserDataFolderTypeAtLoad);
    // The temporary folder has no option number of its own in the store. A type equal to the user
    // folder's type means the sub-folder option (0); a different type means the system Temp folder
    // (1). ApplyDataFolderChoice writes the same coding.
    choose("optTmpDataFolder", m_TmpDataFolderTypeAtLoad == m_UserDataFolderTypeAtLoad ? 0 : 1);
    // Each lookup is guarded on its own, so that a failure in one does not keep the next
    // candidates from being looked up.
    ignoreErrors([&] {
        m_SysTempFolder = p->SysTempFolder();
        SetFolderOptionCaption(optTmpDataFolder[1], m_SysTempFolder, sysTempCaption);
    });
    ignoreErrors([&] {
        m_AppDataFolder = p->AppDataFolder(UserDataFolder_dfc);
        SetFolderOptionCaption(optUserDataFolder[0], m_AppDataFolder, appDataCaption);
    });
    ignoreErrors([&] {
        m_AppFolder = p->AppFolder(UserDataFolder_dfc);
        SetFolderOptionCaption(optUserDataFolder[1], m_AppFolder, appFolderCaption);
    });
    m_SpecifiedFolderAtLoad = p->SpecifiedUserDataFolderNew();
    txtSpecifiedDataFolder->setText(m_SpecifiedFolderAtLoad);
}

// An empty folder marks the option as unavailable: "Use the System Temp Folder." then reads "Use
// the System Temp Folder. <Unavailable>." and cannot be clicked.
void frmPreferences::SetFolderOptionCaption(QAbstractButton *option, const QString &folder, const QString &caption)
{
    // A disabled option can still be the chosen one; applying it is refused then.
    option->setText(folder.isEmpty() ? caption + u" <Unavailable>."_s : caption);
    option->setEnabled(!folder.isEmpty());
}

qint16 frmPreferences::SelectedUserDataFolderOpt() const
{
    return selected("optUserDataFolder");
}

qint16 frmPreferences::SelectedTmpDataFolderOpt() const
{
    return selected("optTmpDataFolder");
}

// Tests the controls, not the stored values, so it also needs the three check boxes that decide
// whether a temporary folder is used. The first reason found is the only one reported, and a
// missing Temp folder is reported before the specified folder is looked at.
bool frmPreferences::ValidateDataFolderChoice()
{
    QString refusal;
    // A missing system Temp folder matters only if backups, logging or temporary input will write
    // there; with all three unchecked the choice is accepted.
    const bool needsTemp = chkEnableBatchBackups->isChecked() || chkEnableBatchLogging->isChecked()
                           || chkTempInputEnabled->isChecked();
    if (m_SysTempFolder.isEmpty() && optTmpDataFolder[1]->isChecked() && needsTemp)
        refusal = u"The system Temp folder is unavailable, choose a different folder."_s;
    else if (m_AppDataFolder.isEmpty() && optUserDataFolder[0]->isChecked())
        refusal = u"The Current-User Application-Data folder is unavailable, choose a different folder."_s;
    else if (m_AppFolder.isEmpty() && optUserDataFolder[1]->isChecked())
        refusal = u"The Application folder is unavailable, choose a different folder."_s;
    else if (optUserDataFolder[2]->isChecked())
        return ValidateSpecifiedFolder(false);
    else
        return true;
    // The page comes to the front before the message, so that the user sees the options it speaks
    // of. The specified folder never gets here: ValidateSpecifiedFolder shows its own message.
    ignoreErrors([&] { TabStrip1->setCurrentIndex(dataFoldersTab); });
    MessageBoxService::msgBox(refusal, MsgBox::vbCritical, SettingsStore::programTitle(), {}, 0, this);
    return false;
}

// Works on a copy and writes it back only if it differs, since setText would move the cursor and
// drop the selection and the undo history even for the same text.
void frmPreferences::cleanSpecifiedText()
{
    QString text = txtSpecifiedDataFolder->text();
    clsFileTool::FixDoubleSlashes(text);
    clsFileTool::PrepareUserEnteredPath(text);
    if (text != txtSpecifiedDataFolder->text())
        txtSpecifiedDataFolder->setText(text);
}

// Gives true at once when Specify is not chosen, so text left in the box cannot block another
// choice. With bFromTextBox the tab is not switched; the check on OK or Apply may start from
// another tab and has to switch.
bool frmPreferences::ValidateSpecifiedFolder(bool bFromTextBox)
{
    if (!optUserDataFolder[2]->isChecked())
        return true;
    ignoreErrors([&] { cleanSpecifiedText(); });
    QString title = u"?"_s;
    QString prompt;
    // Starts as false, so a check that fails with an error counts as a refusal.
    bool valid = false;
    ignoreErrors([&] { valid = modSubMain::ValidatePathEntry(txtSpecifiedDataFolder->text(), title, false, true, prompt); });
    if (valid)
        return true;
    if (!bFromTextBox)
        ignoreErrors([&] { TabStrip1->setCurrentIndex(dataFoldersTab); });
    ignoreErrors([&] {
        MessageBoxService::msgBox(prompt, MsgBox::vbExclamation, u"Specified Folder"_s, {}, 0, this);
    });
    clsUtilityTool::SelectText(txtSpecifiedDataFolder);
    return false;
}

// False means that nothing was written to the preferences object, and the caller has to keep the
// window open.
bool frmPreferences::ApplyDataFolderChoice()
{
    abiPreferences *p = m_Preferences.get();
    if (!ValidateDataFolderChoice())
        return false;
    // Read after validation, which may have cleaned the text in the box.
    const qint16 u = SelectedUserDataFolderOpt();
    const qint16 t = SelectedTmpDataFolderOpt();
    const QString text = txtSpecifiedDataFolder->text();
    // Paths are compared exactly: the file system tells case apart.
    const bool changed = u == SpecifiedFolder_dfc
                         && (p->UserDataFolderTypeNew() != SpecifiedFolder_dfc
                             || (t == UseSubFolderOfUserDataFolder_dfc && p->TmpDataFolderTypeNew() == TempFolder_dfc)
                             || text != p->SpecifiedUserDataFolderNew());
    // The question is asked only for a new specified choice, so applying the same folder again
    // does not repeat it. Going from another type to Specify, moving the temporary files from the
    // system Temp folder into it, or editing the path each count as new.
    if (changed) {
        VolumeTable::Volume volume;
        // A volume that cannot be determined is not treated as removable, and the question is
        // skipped.
        if (VolumeTable::volumeOf(text, volume) == 0 && VolumeTable::driveType(volume) == VolumeTable::Removable) {
            const QString drive = clsFileTool::PreparePath(volume.mountPoint);
            const QString prompt = u"'"_s + drive
                                   + u"'  is a removable disk. Using a removable disk for the data folder is not recommended."_s
                                   + crlf + crlf + u"Do you want to continue anyway?"_s;
            // No is the default button, and any answer but Yes leads back to the box.
            if (MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton2,
                                          u"Data Folder"_s, {}, 0, this)
                != MsgBox::vbYes)
                return backToSpecifiedFolder();
        }
    }
    // Runs for an unchanged path too, not just after the question above.
    if (u == SpecifiedFolder_dfc
        && !clsVisiFileTool::instance().CreateFolderEx(text, {}, nullptr, false, true, true, false, u"Specified Folder"_s))
        return backToSpecifiedFolder();
    // The text is kept even when another option is chosen, so the box shows it again when the
    // window is next loaded.
    p->setSpecifiedUserDataFolderNew(text);
    p->setUserDataFolderTypeNew(u);
    // With Specify chosen, the sub-folder option stores SpecifiedFolder_dfc for both types, while
    // the system option stores TempFolder_dfc for the temporary one.
    p->setTmpDataFolderTypeNew(t == UseSysTempFolder_dfc ? qint32(TempFolder_dfc) : qint32(u));
    return true;
}

bool frmPreferences::backToSpecifiedFolder()
{
    ignoreErrors([&] {
        TabStrip1->setCurrentIndex(dataFoldersTab);
        txtSpecifiedDataFolder->setFocus(Qt::OtherFocusReason);
        clsUtilityTool::SelectText(txtSpecifiedDataFolder);
    });
    return false;
}

// Compares the object with the values at load, so it has to be called after the choice is applied.
// An edited path counts only while Specify is the stored type, and without an open batch nothing
// is shown.
void frmPreferences::WarnDataFolderChangeDeferred()
{
    abiPreferences *p = m_Preferences.get();
    const bool changed = p->UserDataFolderTypeNew() != m_UserDataFolderTypeAtLoad
                         || p->TmpDataFolderTypeNew() != m_TmpDataFolderTypeAtLoad
                         || (p->UserDataFolderTypeNew() == SpecifiedFolder_dfc
                             && p->SpecifiedUserDataFolderNew() != m_SpecifiedFolderAtLoad);
    if (!changed || !gApp || !gApp->MainForm() || !gApp->MainForm()->clsBatch())
        return;
    MessageBoxService::msgBox(u"Data Folder changes can not be made to an open batch. Your "_s + crlf
                                  + u"changes will be applied to the next batch you open."_s,
                              MsgBox::vbInformation, windowTitle(), {}, 0, this);
}

QString frmPreferences::FolderOrUnavailable(QString &folder)
{
    // A relative path would be tested against the process's current folder: it is no data folder.
    if (!clsFileTool::IsFullPath(folder))
        return unavailableFolder;
    // Anything but 0 means unavailable, so the start value also covers a test that ends in an
    // error.
    qint32 result = -1;
    ignoreErrors([&] { result = clsFileTool::TestDeviceAndPermission(folder, false); });
    return result == 0 ? folder : unavailableFolder;
}

// Puts the cursor in the path box as soon as Specify is chosen; the other options leave the focus
// alone.
void frmPreferences::optUserDataFolder_Click(int index)
{
    if (index == SpecifiedFolder_dfc)
        ignoreErrors([&] { txtSpecifiedDataFolder->setFocus(Qt::OtherFocusReason); });
}

// Only watches: each event is passed on, so the box still handles its own clicks and focus
// changes.
bool frmPreferences::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == txtSpecifiedDataFolder) {
        if (e->type() == QEvent::MouseButtonRelease && !optUserDataFolder[2]->isChecked())
            optUserDataFolder[2]->setChecked(true);
        else if (e->type() == QEvent::FocusIn)
            // After the press that gave the focus has placed the cursor.
            QTimer::singleShot(0, txtSpecifiedDataFolder, [this] { clsUtilityTool::SelectText(txtSpecifiedDataFolder); });
    }
    return QDialog::eventFilter(watched, e);
}

// Browsing implies the Specify option, so it is chosen first and stays chosen even if the dialog
// is cancelled. A cancelled dialog leaves the cleaned text in place.
void frmPreferences::cmdBrowseForDataFolder_Click()
{
    optUserDataFolder[2]->setChecked(true);
    ignoreErrors([&] { cleanSpecifiedText(); });
    // Noted before the dialog opens, because LockFolder is given this folder once the dialog is
    // done.
    const QString current = QDir::currentPath();
    FolderDialog fd;
    // Follows the stored preference, not a check box changed in this window but not yet applied.
    fd.setAttrExclusionMask(m_Preferences && m_Preferences->ShowHiddenAndSysFiles() ? 0 : 6);
    fd.setFilter(folderFilter);
    fd.setFilterIndex(0);
    fd.setInitialFolder(txtSpecifiedDataFolder->text());
    fd.setCaption(u"Select User Data Folder"_s);
    fd.setHelpFile(modSubMain::HelpFilePath());
    fd.setHelpContextId(3775);
    ignoreErrors([&] {
        fd.BrowseForFolder();
        if (!fd.Cancel())
            txtSpecifiedDataFolder->setText(fd.ReturnFolder());
    });
    clsUtilityTool::SelectText(txtSpecifiedDataFolder);
    ignoreErrors([&] { clsFileTool::LockFolder(current); });
    ignoreErrors([] { QCoreApplication::processEvents(); });
}

// Shows what the present controls would give, applied or not, and writes nothing to the
// preferences object.
void frmPreferences::cmdDataFolderPreview_Click()
{
    QString user;
    switch (SelectedUserDataFolderOpt()) {
    case AppDataFolder_dfc: {
        // FolderOrUnavailable takes a reference it could change, so it gets a copy and the folder
        // found at load stays intact.
        QString f = m_AppDataFolder;
        user = FolderOrUnavailable(f);
        break;
    }
    case AppFolder_dfc: {
        QString f = m_AppFolder;
        user = FolderOrUnavailable(f);
        break;
    }
    default: {
        QString f = txtSpecifiedDataFolder->text();
        user = FolderOrUnavailable(f);
        break;
    }
    }
    QString tmp;
    if (SelectedTmpDataFolderOpt() == UseSysTempFolder_dfc) {
        QString f = m_SysTempFolder;
        tmp = FolderOrUnavailable(f);
    } else {
        // An unavailable user folder makes its sub-folder unavailable too, so the mark is repeated
        // rather than extended with a folder name. Only the user folder is tested, not the
        // sub-folder.
        tmp = user.startsWith(u"-<"_s) ? user : user + m_Preferences->TmpClassSubFolderName();
    }
    // Adds the free space as a second line. The unavailable mark is not a full path and gets no
    // line, and neither does a folder whose space cannot be read.
    const auto spaceLine = [](const QString &path) {
        if (!clsFileTool::IsFullPath(path))
            return QString();
        QString space;
        ignoreErrors([&] { space = clsFileTool::DiskSpaceStr(path); });
        return space.isEmpty() ? QString() : crlf + u"  (Free Disk Space: "_s + space + u")"_s;
    };
    MessageBoxService::msgBox(u"User Data Folder:"_s + crlf + u">"_s + user + spaceLine(user) + crlf + crlf
                                  + u"Temporary Data Folder:"_s + crlf + u">"_s + tmp + spaceLine(tmp),
                              MsgBox::vbInformation, u"Selected Folders"_s, {}, 0, this);
}
