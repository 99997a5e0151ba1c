/*
 * Builds the save window, loads it with the caller's settings and turns the user's choice into a
 * folder, file name and extension. Showing the window runs Form_Load first, then the modal loop.
 * Save leads to okAction, which takes the choice, completes the name and puts it through a chain
 * of checks; the first one that fails ends the attempt with the dialog still open. The results are
 * set only at the end of that chain, while Cancel and closing the window clear them and set
 * m_Cancel.
 */
#include "filedialogs/frmSaveDialog.h"

#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "filedialogs/DialogLayout.h"
#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/TypedNames.h"
#include "filedialogs/basFileDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using namespace DialogLayout;

frmSaveDialog::frmSaveDialog(QWidget *parent)
    : FileDialogWindow(parent)
{
    setObjectName(u"frmSaveDialog"_s);
    lblSaveIn = named(new QLabel(u"Save in:"_s, this), "lblSaveIn");
    lblFileName = named(new QLabel(u"File Name:"_s, this), "lblFileName");
    chkCreateThumbNail = named(new QCheckBox(u"Create ThumbNail"_s, this), "chkCreateThumbNail");
    cmdSave = named(new QPushButton(u"Save"_s, this), "cmdSave");
    lblSaveAsType = named(new QLabel(u"Save as type"_s, this), "lblSaveAsType");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    lblFreeDiskSpace = named(new QLabel(this), "lblFreeDiskSpace");
    cmdSave->setDefault(true);
    // With auto-default off, giving Help the focus does not make it the button that Enter presses;
    // Save stays the default.
    cmdSave->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);

    // Positions and sizes are given in twips as left, top, width and height. At 15 twips to the
    // pixel, PathView1 at 840, 90 starts 56 pixels in and 6 down.
    placeTextTw(lblSaveIn, 120, 90, 615, 255);
    placeTw(PathView1, 840, 90, 4950, 330);
    placeTw(pbnUpOneLevel, 5970, 90, 350, 330);
    placeTw(pbnCreateNewFolder, 6440, 90, 350, 330);
    placeTw(tglView_0, 6900, 90, 345, 330);
    placeTw(tglView_1, 7260, 90, 345, 330);
    placeTw(cmdWhatsThisHelp, 7725, 90, 330, 330);
    placeTw(FolderView1, 120, 480, 7935, 2175);
    placeTextTw(lblFileName, 120, 2810, 1080, 255);
    placeTw(txtFileName, 1200, 2810, 3615, 330);
    placeTextTw(chkCreateThumbNail, 5040, 2810, 1695, 255);
    placeTw(cmdSave, 6840, 2810, 1215, 330);
    placeTextTw(lblSaveAsType, 120, 3240, 1080, 255);
    placeTw(FilterView1, 1200, 3205, 3615, 330);
    placeTw(cmdCancel, 6840, 3205, 1215, 330);
    placeTw(cmdHelp, 6840, 3600, 1215, 330);
    placeTextTw(lblFreeDiskSpace, 120, 3735, 3480, 195);
    keepRightOf(lblSaveIn, PathView1);
    keepRightOf(lblFileName, txtFileName);
    keepRightOf(lblSaveAsType, FilterView1);
    keepLeftOf(chkCreateThumbNail, cmdSave);
    endBefore(txtFileName, chkCreateThumbNail);
    fitClient(this, Twips::toPixelsX(8160 - 90), Twips::toPixelsY(4035 - 390));

    connect(cmdSave, &QPushButton::clicked, this, &frmSaveDialog::okAction);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSaveDialog::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSaveDialog::showHelp);
    // clicked comes from the user's action and not from setChecked, so loading the stored setting
    // in Form_Load does not run this handler.
    connect(chkCreateThumbNail, &QCheckBox::clicked, this, [this] {
        m_CreateThumbNail = chkCreateThumbNail->isChecked();
        SetFolderViewFocus(false, false);
    });
    connect(PathView1, &PathView::DriveChange, this, [this](QString &sDrive) { PathView1_DriveChange(sDrive); });
    // Once the user edits the name, the typed name is what Save uses, not the list's earlier
    // selection: otherwise a file the user never named could be replaced.
    connect(txtFileName, &QLineEdit::textEdited, this, [this] { SetFolderViewFocus(true, false); });
    wireControls();
}

frmSaveDialog::~frmSaveDialog() = default;

// Form_Load runs on every call, so changed settings take effect at the next showing. exec returns
// once the dialog is accepted or rejected.
void frmSaveDialog::showModal()
{
    Form_Load();
    centreOnScreen(this);
    exec();
}

void frmSaveDialog::Form_Load()
{
    cmdHelp->setVisible(m_FileDialogFlags & UseClientHelpFile);
    // A control and its label share one help number, as txtFileName and lblFileName do with 10002,
    // so a new control needs its label listed too.
    InitHelp({{PathView1, 10000}, {lblSaveIn, 10000}, {FolderView1, 10001}, {txtFileName, 10002},
              {lblFileName, 10002}, {FilterView1, 10003}, {lblSaveAsType, 10003}, {cmdSave, 10004},
              {cmdCancel, 10005}, {chkCreateThumbNail, 10006}, {lblFreeDiskSpace, 10007}, {tglView_1, 10008},
              {tglView_0, 10009}, {pbnCreateNewFolder, 10010}, {pbnUpOneLevel, 10011}});
    setWindowTitle(m_CaptionText);
    // Each setting has its own ignoreErrors, so an error in one does not keep the later ones from
    // being applied. The filter control is filled first because the folder list takes its filter
    // from it.
    ignoreErrors([&] {
        FilterView1->setFilterIndex(m_FilterIndex);
        FilterView1->setFilter(m_Filter);
    });
    ignoreErrors([&] { FolderView1->setFilter(FilterView1->Filter()); });
    ignoreErrors([&] { FolderView1->InitFileAndFolder(m_InitialFolder); });
    ignoreErrors([&] { FolderView1->setAttrExclusionMask(m_AttrExclusionMask); });
    chkCreateThumbNail->setChecked(m_CreateThumbNail);
    if (m_FileDialogFlags & HideThumbNailCtls_ofd)
        chkCreateThumbNail->hide();
    ignoreErrors([&] {
        // setText does not emit textEdited, so proposing the default name does not count as
        // typing. The name is selected so that the first key typed replaces it.
        txtFileName->setText(m_DefaultSaveFileName);
        txtFileName->selectAll();
        txtFileName->setFocus();
    });
    SetFolderViewFocus(false, false);
}

void frmSaveDialog::PathView1_DriveChange(const QString &sDrive)
{
    const QString text = clsFileTool::DiskSpaceStr(sDrive);
    // A drive without a size text hides the label instead of showing empty brackets; the next
    // drive that has one brings it back.
    if (text.isEmpty()) {
        lblFreeDiskSpace->hide();
        return;
    }
    lblFreeDiskSpace->setText(u"(Free Disk Space:"_s + text + u')');
    placeTextTw(lblFreeDiskSpace, 120, 3735, 3480, 195);
    lblFreeDiskSpace->show();
}

void frmSaveDialog::okAction()
{
    m_Cancel = false;
    clearResults();
    Choice c;
    // A false result from step means that the save must not go on, so each caller returns through
    // stop.
    auto step = [&](const std::function<void()> &f) { return runStep(f, c, false); };
    // Every way out of this method calls stop, so the pointer returns to its default after a
    // refusal as well as after a success.
    auto stop = [] { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); };
    if (!takeChoice(c, false))
        return stop();
    // These are references into c, so when the name is completed below, the choice that step hands
    // to runStep changes with them.
    QString &folder = c.folder;
    QString &file = c.file;
    QString &ext = c.ext;
    // Only a typed name needs the validity check; a choice that was not typed skips it.
    if (c.typed && !step([&] {
            if (!clsFileTool::PathNameIsValid(file, true))
                throw ZxError(RuntimeErrors::BadFileNameOrNumber, u"frmSaveDialog.Save"_s);
        }))
        return stop();
    // The completed name and extension replace the typed ones here, before the checks that follow,
    // so those judge the name that will be returned.
    const TypedNames::SaveName name = TypedNames::completeSaveName(file, ext, FilterView1->SelSaveType(), false);
    file = name.file;
    ext = name.ext;
    // The second button, No, is the default, so a hasty Enter does not accept a name without an
    // extension. Any answer but Yes ends the attempt.
    if (name.askNoExtension
        && MessageBoxService::msgBox(u"You have not specified a file extension. Without an extension, the file may "
                                     "unusable.\r\n\r\nDo you want to continue anyway?"_s,
                                     MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton2,
                                     windowTitle())
            != MsgBox::vbYes)
        return stop();
    if (!step([&] { TypedNames::checkSaveName(folder, file, ext, FilterView1->AllSupportedFmts()); }))
        return stop();
    // An existing file is raised as an error inside the step, so the result of runStep decides
    // whether the save may continue.
    if (!step([&] {
            if (clsFileTool::FileExists(folder + file))
                throw ZxError(RuntimeErrors::FileAlreadyExists, u"frmSaveDialog.Save"_s);
        }))
        return stop();
    // The write test comes last, so the folder is tried only for a name that has passed the other
    // checks. std::as_const keeps the test from altering the folder returned below.
    if (!step([&] { clsFileTool::TestWrite(std::as_const(folder)); }))
        return stop();
    m_ReturnFileName = file;
    m_ReturnFileExt = ext;
    m_ReturnFolder = folder;
    stop();
    accept();
}

void frmSaveDialog::cmdCancel_Click()
{
    m_Cancel = true;
    clearResults();
    reject();
}

// Closing the window by its title bar does not pass through cmdCancel_Click, so the cancel flag
// and the clearing are repeated here.
void frmSaveDialog::closeEvent(QCloseEvent *event)
{
    m_Cancel = true;
    clearResults();
    QDialog::closeEvent(event);
}
