/*
 * Lets the user pick a folder from a directory list, with a drive box and an optional file list
 * beside it, and create, rename or delete folders on the way. showModal loads the settings and
 * runs the window; cmdOK_Click and reject leave the outcome in m_ReturnFolder and m_Cancel. Most
 * steps that can fail on a folder run through retryStep, where a negative result means success,
 * while display updates run under ignoreErrors. Nothing ties the lists together by itself: the
 * handlers carry Dir1's folder over to the file list and drive box.
 */
#include "filedialogs/frmBrowseForFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "filectls/FilterView.h"
#include "filedialogs/DialogLayout.h"
#include "filedialogs/EditName.h"
#include "filedialogs/FileDialogServices.h"
#include "filedialogs/FolderBrowserLists.h"
#include "filedialogs/StepRetry.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "tools/FileToolTypes.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

using namespace Qt::StringLiterals;
using namespace DialogLayout;
namespace svc = FileDialogServices;

frmBrowseForFolder::frmBrowseForFolder(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmBrowseForFolder"_s);
    makeFixedDialog(this);
    Label2 = named(new QLabel(u"Directory List:"_s, this), "Label2");
    Dir1 = named(new DirListBox(this), "Dir1");
    lblFilesInSelectedDir = named(new QLabel(u"File List:  (Read-Only)"_s, this), "lblFilesInSelectedDir");
    File1 = named(new FileListBox(this), "File1");
    cmdOK = named(new QPushButton(u"OK"_s, this), "cmdOK");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdNew = named(new QPushButton(u"New"_s, this), "cmdNew");
    cmdRefresh = named(new QPushButton(u"Refresh"_s, this), "cmdRefresh");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    chkShowFileList = named(new QCheckBox(u"Show Files"_s, this), "chkShowFileList");
    Label1 = named(new QLabel(u"Drive:"_s, this), "Label1");
    Drive1 = named(new DriveListBox(this), "Drive1");
    lblFileFilters = named(new QLabel(u"Filters:"_s, this), "lblFileFilters");
    FilterView1 = named(new FilterView(this), "FilterView1");
    lblFreeDiskSpace = named(new QLabel(u"(Free Disk Space:)"_s, this), "lblFreeDiskSpace");
    FilterView1->InitProperties();

    cmdNew->setToolTip(u"Create New Folder"_s);
    cmdRefresh->setToolTip(u"Refresh the File and Directory Lists."_s);
    cmdOK->setDefault(true);
    // With auto-default off, a focused button doesn't take over as the default, so Enter stays
    // with OK.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdNew, cmdRefresh, cmdHelp})
        b->setAutoDefault(false);

    // Positions are in twips. ShowFileList later moves the button column and sets the window size,
    // so the left edges given for the buttons here don't last.
    placeAutoTw(Label2, 120, 120);
    placeTw(Dir1, 120, 360, 3375, 3240);
    placeAutoTw(lblFilesInSelectedDir, 3600, 120);
    placeTw(File1, 3600, 360, 3375, 3210);
    placeTw(cmdOK, 7080, 360, 1095, 375);
    placeTw(cmdCancel, 7080, 840, 1095, 375);
    placeTw(cmdNew, 7080, 1560, 1095, 375);
    placeTw(cmdRefresh, 7080, 2040, 1095, 375);
    placeTw(cmdHelp, 7080, 2520, 1095, 375);
    placeTextTw(chkShowFileList, 7080, 3120, 1095, 195);
    placeAutoTw(Label1, 120, 3720);
    placeTw(Drive1, 720, 3720, 2775, 315);
    placeAutoTw(lblFileFilters, 3600, 3720);
    placeTw(FilterView1, 4080, 3720, 2895, 315);
    placeTextTw(lblFreeDiskSpace, 120, 4200, 3360, 195);
    keepRightOf(Label1, Drive1);
    keepRightOf(lblFileFilters, FilterView1);

    mnuFile = named(new QMenu(u"&File"_s, this), "mnuFile");
    mnuFileNew = named(mnuFile->addMenu(u"&New"_s), "mnuFileNew");
    mnuFileNewFolder = named(mnuFileNew->addAction(u"&Folder"_s), "mnuFileNewFolder");
    mnuFileRenameFolder = named(mnuFile->addAction(u"&Rename"_s), "mnuFileRenameFolder");
    sepFile1 = named(mnuFile->addSeparator(), "sepFile1");
    mnuFileDeleteFolder = named(mnuFile->addAction(u"&Delete"_s), "mnuFileDeleteFolder");
    sepFile2 = named(mnuFile->addSeparator(), "sepFile2");
    mnuFileRefresh = named(mnuFile->addAction(u"Refresh"_s), "mnuFileRefresh");

    connect(Dir1, &DirListBox::Click, this, &frmBrowseForFolder::Dir1_Click);
    connect(Dir1, &DirListBox::RightButtonReleased, this, &frmBrowseForFolder::showFileMenu);
    connect(Drive1, &DriveListBox::Change, this, &frmBrowseForFolder::Drive1_Change);
    connect(chkShowFileList, &QCheckBox::toggled, this, &frmBrowseForFolder::chkShowFileList_Click);
    connect(FilterView1, &FilterView::Change, this, &frmBrowseForFolder::FilterView1_Change);
    // The buttons and the context menu entries share their slots, so both ways run the same code.
    connect(cmdRefresh, &QPushButton::clicked, this, &frmBrowseForFolder::cmdRefresh_Click);
    connect(mnuFileRefresh, &QAction::triggered, this, &frmBrowseForFolder::cmdRefresh_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmBrowseForFolder::cmdNew_Click);
    connect(mnuFileNewFolder, &QAction::triggered, this, &frmBrowseForFolder::cmdNew_Click);
    connect(mnuFileRenameFolder, &QAction::triggered, this, &frmBrowseForFolder::RenameFolder);
    connect(mnuFileDeleteFolder, &QAction::triggered, this, &frmBrowseForFolder::DeleteFolder);
    connect(cmdOK, &QPushButton::clicked, this, &frmBrowseForFolder::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBrowseForFolder::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmBrowseForFolder::cmdHelp_Click);

    // Key preview: the window sees every key before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

frmBrowseForFolder::~frmBrowseForFolder() = default;

// Blocks until the window closes. The settings are loaded on each call, so values changed since
// the last showing take effect; the caller reads the result from the members afterwards.
void frmBrowseForFolder::showModal()
{
    Form_Load();
    centreOnScreen(this);
    exec();
}

// Each group has its own ignoreErrors, so a bad filter or folder doesn't keep the rest from
// loading. The order counts: the pattern is read from FilterView1 after its filter is set, and the
// folder comes last, when attributes and pattern are in place.
void frmBrowseForFolder::Form_Load()
{
    setWindowTitle(m_CaptionText);
    ignoreErrors([&] {
        // The mask names what to leave out, hence the negation.
        File1->setShowHidden(!(m_AttrExclusionMask & Hiddenzx));
        File1->setShowSystem(!(m_AttrExclusionMask & Systemzx));
    });
    ignoreErrors([&] { ShowFileList(chkShowFileList->isChecked()); });
    ignoreErrors([&] {
        FilterView1->setFileFilterFlag(1);
        FilterView1->setFilterIndex(m_FilterIndex);
        FilterView1->setFilter(m_Filter);
    });
    ignoreErrors([&] { File1->setPattern(FilterView1->VBFilter()); });
    ignoreErrors([&] { SetBrowsePath(m_InitialFolder); });
}

// Moves the whole window to a folder. The steps after the first use Dir1->Path() rather than path,
// so if Dir1 refuses the folder, the other controls still agree with what it shows.
void frmBrowseForFolder::SetBrowsePath(const QString &path)
{
    // While this is set, Drive1_Change returns at once; otherwise setting the drive box here could
    // make it choose a folder of its own.
    m_SettingPath = true;
    ignoreErrors([&] { Dir1->setPath(path); });
    ignoreErrors([&] { Drive1->setDrive(Dir1->Path()); });
    ignoreErrors([&] { File1->setPath(Dir1->Path()); });
    ignoreErrors([&] { clsFileTool::LockFolder(Dir1->Path()); });
    ignoreErrors([&] { ShowFreeDiskSpace(Dir1->Path()); });
    m_SettingPath = false;
}

void frmBrowseForFolder::ShowFreeDiskSpace(const QString &path)
{
    const QString text = clsFileTool::DiskSpaceStr(path);
    // No text for this folder: hide the label rather than leave the figure of another volume
    // standing.
    if (text.isEmpty()) {
        lblFreeDiskSpace->hide();
        return;
    }
    lblFreeDiskSpace->setText(u"(Free Disk Space:"_s + text + u')');
    placeTextTw(lblFreeDiskSpace, 120, 4200, 3360, 195);
    lblFreeDiskSpace->show();
}

// Shows or hides the right half and fits the window to what is left. With files the lists end at
// 6975 twips, the buttons start at 7075 and the window is 8370 wide; without them the figures are
// 3495, 3595 and 4890.
void frmBrowseForFolder::ShowFileList(bool bShow)
{
    for (QWidget *w : std::initializer_list<QWidget *>{File1, lblFilesInSelectedDir, lblFileFilters, FilterView1})
        w->setVisible(bShow);
    const double rightTw = bShow ? 3600 + 3375 : 120 + 3375;
    const double okLeft = rightTw + 100;
    const int left = Twips::toPixelsX(okLeft);
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOK, cmdCancel, cmdNew, cmdRefresh, chkShowFileList, cmdHelp})
        w->move(left, w->y());
    setFixedSize(Twips::toPixelsX(okLeft + 1095 + 200), Twips::toPixelsY(4515));
    centreOnScreen(this);
}

void frmBrowseForFolder::showFileMenu(const QPoint &pos)
{
    // The root "/" is one character long; it gets no Rename or Delete.
    const bool notRoot = Dir1->Path().size() > 1;
    mnuFileNew->menuAction()->setVisible(true);
    mnuFileNewFolder->setVisible(true);
    mnuFileRenameFolder->setVisible(notRoot);
    sepFile1->setVisible(notRoot);
    mnuFileDeleteFolder->setVisible(notRoot);
    mnuFile->popup(Dir1->viewport()->mapToGlobal(pos));
}

// Brings the file list and the folder lock to Dir1's folder, so Dir1 must have been set before.
void frmBrowseForFolder::showFilesInDirList()
{
    ignoreErrors([&] { File1->setPath(Dir1->Path()); });
    ignoreErrors([&] { clsFileTool::LockFolder(Dir1->Path()); });
}

// Opens the folder of the selected row. It has its own loop instead of retryStep because a missing
// folder gets its own message and a move to the parent.
void frmBrowseForFolder::Dir1_Click()
{
    const QString path = Dir1->List(Dir1->ListIndex());
    if (path.isEmpty())
        return;
    for (;;) {
        try {
            // Tested before Dir1 changes: if it raises, the list still shows the old folder.
            svc::setAndTestCurrDir(path);
            Dir1->setPath(path);
            showFilesInDirList();
            return;
        } catch (const ZxError &e) {
            if (e.number() == enuvbePathNotFound) {
                MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(path, false), MsgBox::vbCritical,
                                          m_CaptionText);
                // The folder is gone, so trying again is pointless; show its parent, read anew.
                ignoreErrors([&] { Dir1->setPath(clsFileTool::ParentFolder(path)); });
                ignoreErrors([&] { Dir1->Refresh(); });
                return;
            }
            // Resume_fop goes round the loop again; with another answer the window stays as it is.
            if (gclQyrVisiToolErrors::instance().DirErrors(e.number(), path, {}, m_CaptionText, RetryCancel_qyr)
                != Resume_fop)
                return;
        }
    }
}

void frmBrowseForFolder::Drive1_Change()
{
    if (m_SettingPath)
        return;
    const QString old = Dir1->Path();
    const QString drive = Drive1->Drive();
    // One current folder for the process: on its own volume it stays, elsewhere the volume's root.
    const QString cwd = QDir::currentPath();
    // With the current folder "/mnt/usb/pics" on volume "/mnt/usb/", choosing drive "/mnt/usb"
    // opens "pics"; choosing a different drive opens that drive's own path.
    const QString path = svc::volumeOf(cwd) == clsFileTool::PreparePath(drive) ? cwd : drive;
    // Free space belongs to the volume, so it is asked for again only when the volume changes.
    if (svc::volumeOf(old) != svc::volumeOf(path))
        ShowFreeDiskSpace(path);
    const qint32 r = retryStep(
        [&] {
            svc::setAndTestCurrDir(path);
            Dir1->setPath(path);
        },
        path, {}, m_CaptionText, RetryCancel_qyr);
    // On failure the drive box already shows the new drive; SetBrowsePath(old) takes it, the lists
    // and the free space back.
    if (r < 0)
        showFilesInDirList();
    else
        ignoreErrors([&] { SetBrowsePath(old); });
}

void frmBrowseForFolder::chkShowFileList_Click()
{
    const bool bShow = chkShowFileList->isChecked();
    if (bShow) {
        const QString path = Dir1->Path();
        if (retryStep([&] { svc::setAndTestCurrDir(path); }, path, {}, m_CaptionText, RetryCancel_qyr) >= 0) {
            // Unchecking raises toggled, which runs this slot again with bShow false and sets the
            // narrow layout; so returning here is enough.
            ignoreErrors([&] { chkShowFileList->setChecked(false); });
            return;
        }
        ignoreErrors([&] { File1->Refresh(); });
    }
    ShowFileList(bShow);
}

// Applies the chosen filter to the file list. The old index comes from m_FilterIndex because the
// control has already moved on; if the step is given up, control, pattern and member are all put
// back.
void frmBrowseForFolder::FilterView1_Change()
{
    const qint16 oldIndex = m_FilterIndex;
    const QString oldPattern = File1->Pattern();
    m_FilterIndex = FilterView1->FilterIndex();
    const QString path = Dir1->Path();
    const qint32 r = retryStep(
        [&] {
            svc::setAndTestCurrDir(path);
            File1->setPattern(FilterView1->VBFilter());
        },
        path, {}, m_CaptionText, RetryCancel_qyr);
    if (r >= 0) {
        ignoreErrors([&] { FilterView1->setFilterIndex(oldIndex); });
        ignoreErrors([&] { File1->setPattern(oldPattern); });
        // Set last, so it ends with the old index even if the control reports a change while being
        // put back.
        m_FilterIndex = oldIndex;
    }
}

void frmBrowseForFolder::cmdRefresh_Click()
{
    // Dir1 goes first, since the drive box is then set from its path.
    ignoreErrors([&] { Dir1->Refresh(); });
    ignoreErrors([&] { Drive1->Refresh(); Drive1->setDrive(Dir1->Path()); });
    ignoreErrors([&] { File1->Refresh(); });
    Dir1->setFocus();
}

// Creates a folder in the one shown: test that it can be written to, propose a free name, let the
// user edit it, create it, then select it in the list. Each disk step has its own retry, so
// repeating one doesn't ask for the name again.
void frmBrowseForFolder::cmdNew_Click()
{
    QString path = clsFileTool::PreparePath(Dir1->Path());
    QString name;
    const qint32 r = retryStep(
        [&] {
            svc::setAndTestCurrDir(path);
            // as_const keeps the call from binding path to a non-const reference, so path stays
            // unchanged for the steps below.
            clsFileTool::TestWrite(std::as_const(path));
        },
        path, {}, m_CaptionText, RetryCancel_qyr);
    if (r >= 0)
        return;
    if (retryStep([&] { name = clsFileTool::GetUniqueName(u"New Folder"_s, path, false); }, path, {}, m_CaptionText,
                  RetryCancel_qyr)
        >= 0)
        return;
    name = EditName().GetValidName(name, path, u"New Folder"_s, false, ValidateNewNamezx);
    // An empty name means there is nothing to create; no message is shown.
    if (name.isEmpty()) {
        Dir1->setFocus();
        return;
    }
    // Carries an end slash, as in "/home/u/New Folder/". mkdir and the search in the list below
    // use the form without it.
    const QString folder = clsFileTool::PreparePath(path + name);
    const qint32 made = retryStep(
        [&] {
            svc::setAndTestCurrDir(path);
            // The system's reason decides the message (permission, disk full, name taken meanwhile).
            if (::mkdir(QFile::encodeName(clsFileTool::UnPreparePath(folder)).constData(), 0777) != 0)
                modErrors::RaiseErrno(errno, clsFileTool::UnPreparePath(folder));
        },
        path, {}, m_CaptionText, RetryCancel_qyr);
    if (made >= 0)
        return;
    ignoreErrors([&] { Dir1->Refresh(); });
    const QString target = clsFileTool::UnPreparePath(folder);
    // Entries are compared as full paths. If the new folder isn't listed, the selection stays
    // where the refresh left it.
    for (int i = 0; i < Dir1->ListCount(); ++i)
        if (Dir1->List(i) == target) {
            Dir1->setListIndex(i);
            break;
        }
    Dir1->setFocus();
}

// Renames the folder shown. Reached from the menu and from F2; F2 also works at the root, where
// the menu hides the entry, so an error in finding the parent is reported here.
void frmBrowseForFolder::RenameFolder()
{
    const QString path = Dir1->Path();
    QString parent, name;
    try {
        parent = clsFileTool::ParentFolder(path, &name);
    } catch (const ZxError &e) {
        MessageBoxService::msgBox(svc::errorDescription(e) + u" ("_s + QString::number(modErrors::GetErrorCode(e.number()))
                                      + u')',
                                  MsgBox::vbCritical, m_CaptionText);
        return;
    }
    ignoreErrors([&] {
        const QString newName = EditName().GetValidName(name, parent, u"Rename Folder"_s, false, ValidateRenamezx);
        if (!newName.isEmpty() && clsVisiFileTool::instance().Rename(parent, name, newName, false, false)) {
            // Reached only after a successful rename: the old path no longer exists, so Dir1 has
            // to move to the new one. The plain joining relies on parent ending in "/".
            Dir1->setPath(parent + newName);
            Dir1->Refresh();
        }
    });
}

// Deletes the folder shown after a confirmation and moves to its parent. Every way out must set
// the pointer back to default, the early returns included, or the hourglass would stay.
void frmBrowseForFolder::DeleteFolder()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    const QString path = clsFileTool::PreparePath(Dir1->Path());
    QString parent, name;
    if (retryStep([&] { parent = clsFileTool::ParentFolder(path, &name); }, path, {}, m_CaptionText, RetryCancel_qyr)
        >= 0) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        return;
    }
    if (!clsMsgBoxEx::instance().ConfirmDelete(name, false, false)) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        return;
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    const qint32 r = retryStep(
        [&] {
            svc::setAndTestCurrDir(path);
            clsFileTool::TestWrite(std::as_const(path));
        },
        path, {}, m_CaptionText, RetryCancel_qyr);
    // The test of r comes first, so nothing is deleted when the folder could not be entered or
    // written to. Only vbYes moves the window to the parent; after another answer it stays on the
    // folder.
    if (r < 0 && qint32(clsVisiFileTool::instance().DeleteItemEx(name, parent)) == MsgBox::vbYes) {
        ignoreErrors([&] { Dir1->setPath(parent); });
        ignoreErrors([&] { Dir1->Refresh(); });
        ignoreErrors([&] { showFilesInDirList(); });
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

// Accepts the folder shown if it can still be entered.
void frmBrowseForFolder::cmdOK_Click()
{
    m_ReturnFolder = Dir1->Path();
    // m_ReturnFolder is both input and result: on success it takes the path that setAndTestCurrDir
    // returns.
    const qint32 r = retryStep([&] { m_ReturnFolder = svc::setAndTestCurrDir(m_ReturnFolder); }, m_ReturnFolder, {},
                               m_CaptionText, RetryCancel_qyr);
    // The window stays open for another choice, so no half-accepted folder may remain in the
    // member.
    if (r >= 0) {
        m_ReturnFolder.clear();
        return;
    }
    m_Cancel = false;
    accept();
}

// Cancel, Escape and closing the window all end here, so each of them clears the folder and marks
// the dialog as cancelled.
void frmBrowseForFolder::reject()
{
    m_Cancel = true;
    m_ReturnFolder.clear();
    QDialog::reject();
}

void frmBrowseForFolder::cmdHelp_Click() { clsFileTool::ShowHelpForId(0, m_HelpFile, m_HelpContextID); }

// Handles F1 on the press and F2, Delete and Escape on the release. Returning true keeps the key
// from the control it was meant for.
bool frmBrowseForFolder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F1) {
            cmdHelp_Click();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A key held down sends repeated releases; acting on them could start a rename or delete
        // several times.
        if (k->isAutoRepeat())
            return false;
        if (k->key() == Qt::Key_F2) {
            RenameFolder();
            return true;
        }
        // Delete only while the directory list itself has the focus: Del typed elsewhere stays a key.
        if (k->key() == Qt::Key_Delete && watched == Dir1 && Dir1->hasFocus()) {
            DeleteFolder();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // QDialog itself rejects on the press of Escape, so the window may be hidden by the
            // time of the release; the test prevents a second cancel.
            if (isVisible())
                cmdCancel->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
