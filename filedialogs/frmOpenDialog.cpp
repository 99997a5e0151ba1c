/*
 * Runs a modal window for opening pictures, with a folder list, a name box and a preview with
 * image properties. The constructor builds the controls once; showModal then either loads the
 * settings through Form_Load or, if the window was kept loaded, lists the last folder again.
 * Selecting an item runs itemSelected, which loads the preview and remembers its path in
 * m_PreviewFile. Open runs okAction, which fills the return members and calls finish; Cancel and
 * the close button empty them. m_loaded links one showing to the next: it is cleared on the way
 * out unless HideDoNotUnload_ofd is set.
 */
#include "filedialogs/frmOpenDialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "filedialogs/DialogLayout.h"
#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/FileDialogServices.h"
#include "filedialogs/PreviewViewer.h"
#include "filedialogs/TypedNames.h"
#include "filedialogs/basFileDialog.h"
#include "filedialogs/frmPreview.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using namespace DialogLayout;
namespace svc = FileDialogServices;

namespace {

// A handler that calls this has to call defaultPointer on its ways out. Both return void, so an
// early exit can be written as "return defaultPointer();".
void hourglass() { ScreenPointer::setMousePointer(ScreenPointer::vbHourglass); }
void defaultPointer() { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); }

} // namespace

// The order matters: the frames must exist before their labels, all controls before they are
// placed or connected, and the menu before its entries are used. PathView1, FolderView1 and the
// other controls not created here must already exist when the base constructor returns.
frmOpenDialog::frmOpenDialog(QWidget *parent)
    : FileDialogWindow(parent)
{
    setObjectName(u"frmOpenDialog"_s);
    createControls();
    createPropertyFrames();
    setUpControls();
    placeControls();
    buildOrientationMenu();
    connectControls();
    wireControls();
    ShowPropertyLabels(false);
    ImagingCtl1->hide();
}

void frmOpenDialog::createControls()
{
    lblLookIn = named(new QLabel(u"Look in:"_s, this), "lblLookIn");
    // Its own borderless frame keeps the check-box button out of the view buttons' exclusive group.
    fraCheckBoxes = named(new QWidget(this), "fraCheckBoxes");
    tglCheckBoxes = named(new ToggleButton2(fraCheckBoxes), "tglCheckBoxes");
    tglCheckBoxes->InitProperties();
    cmdOrientation = named(new QToolButton(this), "cmdOrientation");
    lblFileName = named(new QLabel(u"File name:"_s, this), "lblFileName");
    cmdOpen = named(new QPushButton(u"Open"_s, this), "cmdOpen");
    lblFileOfType = named(new QLabel(u"Files of Type:"_s, this), "lblFileOfType");
    Frames_0 = named(new QGroupBox(u"Properties:"_s, this), "Frames_0");
    Frames_1 = named(new QGroupBox(this), "Frames_1");
    lblSelectionCnt = named(new QLabel(u"0 Items Selected"_s, this), "lblSelectionCnt");
    lblNamesLeftOut = named(new QLabel(this), "lblNamesLeftOut");
    lblNamesLeftOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNamesLeftOut->hide();
    Frames_0->setProperty("Index", 0);
    Frames_1->setProperty("Index", 1);
}

// The properties of the selected picture (frame 0) and its preview (frame 1).
void frmOpenDialog::createPropertyFrames()
{
    lblImageFormatCaption = named(new QLabel(u"Format:"_s, Frames_0), "lblImageFormatCaption");
    lblImageFormat = named(new QLabel(Frames_0), "lblImageFormat");
    lblFileSizeCaption = named(new QLabel(u"File Size:"_s, Frames_0), "lblFileSizeCaption");
    lblFileSize = named(new QLabel(Frames_0), "lblFileSize");
    lblImageSizeCaption = named(new QLabel(u"Image Size:"_s, Frames_0), "lblImageSizeCaption");
    lblImageSize = named(new QLabel(Frames_0), "lblImageSize");
    lblColorDepthCaption = named(new QLabel(u"Color Depth:"_s, Frames_0), "lblColorDepthCaption");
    lblColorDepth = named(new QLabel(Frames_0), "lblColorDepth");
    lblIResXCaption = named(new QLabel(u"Resolution:"_s, Frames_0), "lblIResXCaption");
    lblResX = named(new QLabel(Frames_0), "lblResX");
    lblWarningMsg_0 = named(new QLabel(Frames_0), "lblWarningMsg_0");
    ImagingCtl1 = named(new PreviewViewer(Frames_1), "ImagingCtl1");
    lblWarningMsg_1 = named(new QLabel(Frames_1), "lblWarningMsg_1");
    lblWarningMsg_0->setProperty("Index", 0);
    lblWarningMsg_1->setProperty("Index", 1);
    // palette() gives a const reference, so a copy is changed and set back. Both warning labels
    // get red text.
    for (QLabel *w : {lblWarningMsg_0, lblWarningMsg_1}) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        w->setPalette(p);
    }
}

void frmOpenDialog::setUpControls()
{
    tglCheckBoxes->setButtonStyle(ZxFileCtlsV3::ClickOnAndOff_tgl);
    tglCheckBoxes->setToolTipText(u"Display Check Boxes"_s);
    tglCheckBoxes->setToolTip(u"Display Check Boxes"_s);
    tglCheckBoxes->setIconUp(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    tglCheckBoxes->setIconDn(tglCheckBoxes->IconUp());
    cmdOrientation->setToolTip(u"Rotate Picture"_s);
    cmdOrientation->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdOrientation->hide();
    cmdOpen->setDefault(true);
    cmdOpen->setAutoDefault(false);
    FolderView1->setSelectionStyle(MultiSelectZx);
    FolderView1->setCannotCheckFolders(true);
    FolderView1->setCalcSelFileSize(false);
}

void frmOpenDialog::placeControls()
{
    placeTextTw(lblLookIn, 120, 95, 720, 255);
    placeTw(PathView1, 840, 60, 3280, 330);
    placeTw(pbnUpOneLevel, 4310, 60, 345, 330);
    placeTw(pbnCreateNewFolder, 4740, 60, 345, 330);
    placeTw(tglView_0, 5170, 60, 345, 330);
    placeTw(tglView_1, 5530, 60, 345, 330);
    placeTw(fraCheckBoxes, 5960, 60, 345, 330);
    tglCheckBoxes->setGeometry(0, 0, fraCheckBoxes->width(), fraCheckBoxes->height());
    placeTw(cmdWhatsThisHelp, 6390, 60, 345, 330);
    // Takes the same rectangle as cmdWhatsThisHelp, so the two cannot be visible side by side;
    // setUpControls has hidden this one.
    placeTw(cmdOrientation, 6390, 60, 345, 330);
    placeTw(FolderView1, 120, 480, 6615, 2175);
    placeTextTw(lblFileName, 120, 2810, 1080, 255);
    placeTw(txtFileName, 1200, 2810, 3975, 330);
    placeTw(cmdOpen, 5520, 2810, 1215, 330);
    placeTextTw(lblFileOfType, 120, 3240, 1080, 255);
    placeTw(FilterView1, 1200, 3240, 3975, 330);
    placeTw(cmdCancel, 5520, 3240, 1215, 330);
    placeTw(Frames_0, 120, 3680, 3975, 2335);
    placeTw(Frames_1, 4200, 3680, 2535, 2335);
    placeAutoTw(lblSelectionCnt, 120, 6120);
    placeTw(lblNamesLeftOut, 2400, 6120, 4335, 255);
    placeAutoTw(lblImageFormatCaption, 120, 360);
    placeAutoTw(lblFileSizeCaption, 120, 600);
    placeAutoTw(lblImageSizeCaption, 120, 840);
    placeAutoTw(lblColorDepthCaption, 120, 1080);
    placeAutoTw(lblIResXCaption, 120, 1320);
    // Has to follow the placing of the captions and of Frames_0, because it reads their geometry.
    layoutPropertyValues();
    placeAutoTw(lblWarningMsg_0, 120, 1560);
    placeTw(ImagingCtl1, 120, 240, 2295, 1975);
    placeAutoTw(lblWarningMsg_1, 120, 0);
    // Remembers the full preview rectangle in pixels. itemSelected later moves the viewer for
    // small pictures and needs this area to centre them and to restore the viewer.
    m_PreviewArea = ImagingCtl1->geometry();
    ImagingCtl1->setDecodeTarget(m_PreviewArea.size());
    keepRightOf(lblLookIn, PathView1);
    keepRightOf(lblFileName, txtFileName);
    keepRightOf(lblFileOfType, FilterView1);
    fitClient(this, Twips::toPixelsX(6870 - 90), Twips::toPixelsY(6390 - 390));
}

// Builds the popup with the picture commands. The data strings, not the captions, tell
// mnuOrientation_Click what to do, so a caption may change freely while a data string must match
// the one tested there.
void frmOpenDialog::buildOrientationMenu()
{
    mnuPopup = named(new QMenu(u"Popup"_s, this), "mnuPopup");
    mnuOrientation_0 = named(mnuPopup->addAction(u"&Mirror"_s), "mnuOrientation_0");
    mnuOrientation_0->setCheckable(true);
    mnuOrientation_0->setData(u"MIRROR"_s);
    mnuOrientation_2 = named(mnuPopup->addAction(u"&Rotate 90 degrees"_s), "mnuOrientation_2");
    mnuOrientation_2->setData(u"ROTATE90DEGREES"_s);
    connect(mnuPopup, &QMenu::triggered, this, &frmOpenDialog::mnuOrientation_Click);
    connect(cmdOrientation, &QToolButton::clicked, this, [this] {
        ignoreErrors([&] {
            // Lines up the right edges of menu and button: with the button's right edge at 440 and
            // a menu 150 wide, the menu starts at 290. The button's geometry is relative to the
            // dialog, hence mapToGlobal.
            mnuPopup->popup(mapToGlobal(QPoint(cmdOrientation->geometry().right() - mnuPopup->sizeHint().width(),
                                               cmdOrientation->geometry().bottom())));
        });
        SetFolderViewFocus(false, false);
    });
}

void frmOpenDialog::connectControls()
{
    connect(cmdOpen, &QPushButton::clicked, this, &frmOpenDialog::okAction);
    // Goes through finish and not straight to reject, so the results are emptied and the preview
    // picture is released first.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(true); });
    connect(tglCheckBoxes, &ToggleButton2::Click, this, &frmOpenDialog::tglCheckBoxes_Click);
    // The signal passes size and style by reference; the lambda hands them on by value, so the
    // sender's variables stay as they are.
    connect(FolderView1, &FolderView::SelectionCount, this,
            [this](qint16 iCount, qint32 &size, ESelectionStyleQyr &style) { SelectionCount(iCount, size, style); });
    connect(FolderView1, &FolderView::ItemOutOfDate, this, [this] { PathView1->setFocus(); });
    connect(FolderView1, &FolderView::leftOutCountChanged, this, &frmOpenDialog::showNamesLeftOut);
    connect(ImagingCtl1, &PreviewViewer::DblClick, this, &frmOpenDialog::showFullSize);
}

frmOpenDialog::~frmOpenDialog() = default;

void frmOpenDialog::layoutPropertyValues()
{
    // The values stand right of the widest caption, so no caption runs under its value.
    int left = Twips::toPixelsX(1080);
    // If the widest caption ends at pixel 90, the values start at 96, and their width shrinks to
    // match. The resolution caption takes no part; ShowPropertyLabels keeps it hidden.
    for (QLabel *c : {lblImageFormatCaption, lblFileSizeCaption, lblImageSizeCaption, lblColorDepthCaption})
        left = qMax(left, c->geometry().right() + 6);
    const int width = Frames_0->width() - left - Twips::toPixelsX(120);
    // The row height is at least what the caption's font asks for, so a large font is not cut off.
    const int height = qMax(Twips::toPixelsY(255), lblImageFormatCaption->sizeHint().height());
    const std::pair<QLabel *, double> rows[] = {
        {lblImageFormat, 360}, {lblFileSize, 600}, {lblImageSize, 840}, {lblColorDepth, 1080}, {lblResX, 1320}};
    for (const auto &[label, top] : rows)
        label->setGeometry(left, Twips::toPixelsY(top), width, height);
}

// Shows the dialog and returns once it is closed. The stored settings are applied in Form_Load
// only, so a setting changed while the window is kept loaded is not applied by the second branch.
// Errors while listing the folder again are ignored there, so a folder that has vanished does not
// keep the dialog from opening.
void frmOpenDialog::showModal()
{
    if (!m_loaded)
        Form_Load();
    else
        // The list lists its start folder whenever it is shown: a window kept loaded starts again
        // where the user left it.
        ignoreErrors([&] { FolderView1->InitFileAndFolder(FolderView1->CurrFolder(), FolderView1->SelectedFile()); });
    centreOnScreen(this);
    exec();
}

// Puts the view buttons, the check-box mode, the name box and the counter back to their starting
// state. The two guarded blocks are separate, so an error in the first does not skip the second.
void frmOpenDialog::restoreDesignState()
{
    ignoreErrors([&] {
        tglView_0->setValue(true);
        tglView_1->setValue(false);
        FolderView1->setView(2);
    });
    ignoreErrors([&] {
        tglCheckBoxes->setValue(false);
        FolderView1->setSelectionStyle(MultiSelectZx);
    });
    txtFileName->clear();
    lblSelectionCnt->setText(u"0 Items Selected"_s);
    lblSelectionCnt->adjustSize();
}

// Applies the stored settings to the controls before a showing. Most steps are guarded one by one,
// so a setting that fails leaves the later ones in force. The first load skips restoreDesignState,
// because the constructor has just set that state up.
void frmOpenDialog::Form_Load()
{
    // A window unloaded after its last show is loaded again as designed, not as the user left it.
    if (m_loadedBefore)
        restoreDesignState();
    m_loadedBefore = true;
    m_loaded = true;
    // itemSelected returns early for the path held here. Were it kept, choosing the same picture
    // after a reload would not load it again, although finish has released it.
    m_PreviewFile.clear();
    m_FolderViewHasFocus = false;
    ResetImageOrientation();
    ignoreErrors([&] { ClearPreview(); HidePreview(); });
    InitHelp({{PathView1, 10100}, {lblLookIn, 10100}, {FolderView1, 10101}, {txtFileName, 10102},
              {lblFileName, 10102}, {FilterView1, 10103}, {lblFileOfType, 10103}, {cmdOpen, 10104},
              {cmdCancel, 10105}, {Frames_1, 10106}, {ImagingCtl1, 10106}, {lblSelectionCnt, 10107},
              {tglView_1, 10108}, {tglView_0, 10109}, {pbnCreateNewFolder, 10110}, {pbnUpOneLevel, 10111},
              {lblImageFormatCaption, 10112}, {lblImageFormat, 10112}, {lblFileSizeCaption, 10113},
              {lblFileSize, 10113}, {lblImageSizeCaption, 10114}, {lblImageSize, 10114},
              {lblColorDepthCaption, 10115}, {lblColorDepth, 10115}, {lblIResXCaption, 10116}, {lblResX, 10116},
              {lblWarningMsg_0, 10117}, {lblWarningMsg_1, 10117}, {tglCheckBoxes, 10118}, {Frames_0, 0}});
    m_FormatNames = basFileDialog::PictureFormatNames();
    setWindowTitle(m_CaptionText);
    ignoreErrors([&] {
        FilterView1->setFileFilterFlag(1);
        FilterView1->setFilterIndex(m_FilterIndex);
        FilterView1->setFilter(m_Filter);
    });
    // Reads the filter back from FilterView1, so it has to come after the block that sets the
    // index and filter there.
    ignoreErrors([&] { FolderView1->setFilter(FilterView1->Filter()); });
    ignoreErrors([&] { FolderView1->setAttrExclusionMask(m_AttrExclusionMask); });
    // Comes after the filter and the exclusion mask, so the list already has both when it receives
    // its folder and file.
    ignoreErrors([&] { FolderView1->InitFileAndFolder(m_InitialFolder, m_InitialOpenFileName); });
    ignoreErrors([&] { FolderView1->setHideSelection(m_FileDialogFlags != HideDoNotUnload_ofd); });
    m_PreviewArea = ImagingCtl1->geometry();
    ignoreErrors([&] { txtFileName->setFocus(); });
}

// Shows the number of chosen items and enables Open only if there is at least one. A style of 2 is
// the check-box mode and changes the wording to "Checked".
void frmOpenDialog::SelectionCount(qint16 iCount, qint32 SelFileSizeInK, qint32 SelStyle)
{
    cmdOpen->setEnabled(iCount > 0);
    QString size;
    // A negative size leaves out the size text and the title stays as it is. With 3 items and
    // 1200, an English locale gives "3 Item(s) Selected (1,200k)" in the title. The title is
    // rebuilt from m_CaptionText each time, so counts do not pile up.
    if (SelFileSizeInK >= 0) {
        size = u" ("_s + QLocale().toString(SelFileSizeInK) + u"k)"_s;
        setWindowTitle(m_CaptionText + QString(19, u' ') + QString::number(iCount) + u" Item(s) Selected"_s + size);
    }
    lblSelectionCnt->setText(QString::number(iCount) + u" Item(s) "_s + (SelStyle == 2 ? u"Checked "_s : u"Selected "_s)
                             + size);
    lblSelectionCnt->adjustSize();
}

void frmOpenDialog::tglCheckBoxes_Click()
{
    try {
        FolderView1->setSelectionStyle(tglCheckBoxes->Value() ? CheckBoxesZx : MultiSelectZx);
        SetFolderViewFocus(false, false);
    } catch (...) {
        defaultPointer();
        // If the switch fails, the button is set from the list's actual style, so the two cannot
        // disagree.
        tglCheckBoxes->setValue(FolderView1->SelectionStyle() == 2);
    }
}

// Turns the selection into the return members and closes the dialog. Check boxes or several items
// yield a list of names; otherwise takeChoice and checkOpenFile settle on one file. An exit before
// finish restores the pointer and leaves the dialog open for another try.
void frmOpenDialog::okAction()
{
    hourglass();
    m_Cancel = false;
    clearResults();
    m_ReturnFileNames.clear();
    Choice c;
    c.folder = FolderView1->CurrFolder();
    // A reference into c, so the folder returned by setAndTestCurrDir also reaches c, which
    // runStep receives with each step.
    QString &folder = c.folder;
    const qint32 count = FolderView1->GetSelectionCnt();
    auto step = [&](const std::function<void()> &f) { return runStep(f, c, true); };
    // The limit itself is allowed: with a maximum of 100, 100 items pass and 101 bring up the
    // message. The pointer is reset first, so the message box does not appear under an hourglass.
    if (count > m_MaxMultiSelect) {
        defaultPointer();
        MessageBoxService::msgBox(u"Too many items selected. The maximum is "_s + QString::number(m_MaxMultiSelect)
                                      + u".\r\n\r\nPlease select fewer items."_s,
                                  MsgBox::vbExclamation | MsgBox::vbOKOnly, m_CaptionText);
        return;
    }
    const bool checkBoxes = FolderView1->SelectionStyle() == 2;
    // In check-box mode even a single checked item takes this path, so the result is then a list
    // with one name. Nothing checked leaves the dialog open.
    if (checkBoxes || count > 1) {
        if (checkBoxes && FolderView1->NoneChecked())
            return defaultPointer();
        if (!step([&] { folder = svc::setAndTestCurrDir(folder); }))
            return defaultPointer();
        // The list gets the supported formats before it is asked for its names.
        FolderView1->setSupportedFmts(FilterView1->AllSupportedFmts());
        if (!step([&] { m_ReturnFileName = FolderView1->FileNameList(); }))
            return defaultPointer();
        // "a.jpg|b.png" becomes two entries, and empty pieces, such as one after a final "|", are
        // dropped. Splitting is unambiguous because the list leaves out names that contain "|".
        m_ReturnFileNames = m_ReturnFileName.split(u'|', Qt::SkipEmptyParts);
        m_ReturnFolder = FolderView1->CurrFolder();
        // Several files have no single extension, so none is returned on this path.
        m_ReturnFileExt.clear();
        finish(false);
        return;
    }
    if (!takeChoice(c, true))
        return defaultPointer();
    if (!step([&] { TypedNames::checkOpenFile(c.folder, c.file, c.ext, FilterView1->AllSupportedFmts(), c.typed); }))
        return defaultPointer();
    // The members are filled only after both steps have succeeded; until then they stay as
    // clearResults left them.
    m_ReturnFileName = c.file;
    m_ReturnFileExt = c.ext;
    m_ReturnFolder = c.folder;
    finish(false);
}

// Common exit for Open and Cancel. The results, the preview and m_loaded are settled before accept
// or reject, because those end the exec call in showModal and give control back to the caller.
void frmOpenDialog::finish(bool cancelled)
{
    if (cancelled) {
        m_Cancel = true;
        clearResults();
        m_ReturnFileNames.clear();
    }
    defaultPointer();
    ReleasePreviewPicture();
    // With m_loaded cleared, the next showModal runs Form_Load again; with the flag set, the
    // window keeps its state.
    if (!(m_FileDialogFlags & HideDoNotUnload_ofd))
        m_loaded = false;
    if (cancelled)
        reject();
    else
        accept();
}

// Closing the window counts as cancelling. The steps match finish(true), but the dialog is ended
// by QDialog::closeEvent, so finish is not called here.
void frmOpenDialog::closeEvent(QCloseEvent *event)
{
    m_Cancel = true;
    clearResults();
    m_ReturnFileNames.clear();
    ReleasePreviewPicture();
    if (!(m_FileDialogFlags & HideDoNotUnload_ofd))
        m_loaded = false;
    defaultPointer();
    QDialog::closeEvent(event);
}

// The check mark and the rotation count describe the current picture and are reset together, since
// a new picture starts unmirrored and unrotated.
void frmOpenDialog::ResetImageOrientation()
{
    mnuOrientation_0->setChecked(false);
    m_RotationCount = 0;
}

// The check mark itself holds the state; Qt toggles it on each click because the entry is
// checkable.
bool frmOpenDialog::Mirror() const { return mnuOrientation_0->isChecked(); }

// Reacts to a new selection: updates the name box, drops the old preview, then loads the file and
// shows the picture with its properties, or a warning. A repeated call for the same path returns
// early, which spares a second load, unless bDirError is set: then the preview must be cleared.
void frmOpenDialog::itemSelected(const QString &sFolder, const QString &sFile, bool, bool bDirError)
{
    SetFolderViewFocus(false, !(sFolder + sFile).trimmed().isEmpty());
    if (m_FolderViewHasFocus)
        FolderView1->setFocus();
    // Names are compared exactly: img.jpg and IMG.JPG are two files.
    if (!bDirError && m_PreviewFile == sFolder + sFile)
        return;
    try {
        hourglass();
        m_PreviewFile = sFolder + sFile;
        // A folder without a file keeps the text in the name box, so a typed name survives a
        // change of folder. The box is emptied only if folder and file are both blank.
        if (m_PreviewFile.trimmed().isEmpty() || !sFile.trimmed().isEmpty())
            txtFileName->setText(sFile);
        HidePreview();
        ResetImageOrientation();
        if (sFolder.trimmed().isEmpty() || sFile.trimmed().isEmpty() || bDirError) {
            ClearPreview();
            return defaultPointer();
        }
        const QString ext = clsFileTool::GetFileExt(sFile);
        if (!FolderView1->FmtIsSupported(ext, FilterView1->AllSupportedFmts())) {
            ShowPreviewWarning(1, 0);
            return defaultPointer();
        }
        ClearImageProperties();
        if (IsGifExt(ext) && (m_FileDialogFlags & DoNotDisplayGifs_ofd)) {
            ShowPreviewWarning(0, 0);
            return defaultPointer();
        }
        // A failed load is thrown so that it ends in the handler below, which resets the pointer
        // and shows "Error In Image.".
        if (ImagingCtl1->loadFile(m_PreviewFile) != 0)
            throw ZxError(modErrors::ObjError(750), u"frmOpenDialog.ItemSelected"_s);
        const qint16 format = ImagingCtl1->formatNumber();
        const qint32 colors = ImagingCtl1->colorValue();
        const qint64 size = ImagingCtl1->fileSize();
        const qint32 height = ImagingCtl1->pictureHeight();
        const qint32 width = ImagingCtl1->pictureWidth();
        // There are three outcomes: a known format with a real size is shown; a format below 1
        // gives the unknown-format warning; a known format without a usable width or height shows
        // its properties, with the error in the preview frame.
        if (format > 0 && width > 0 && height > 0) {
            if (width >= m_PreviewArea.width() || height >= m_PreviewArea.height()) {
                // An earlier small picture may have moved the viewer, so the full area is restored
                // before fitting.
                ImagingCtl1->setGeometry(m_PreviewArea);
                ImagingCtl1->setSizingMode(PreviewViewer::Fit);
            } else {
                ImagingCtl1->setSizingMode(PreviewViewer::ActualSize);
                // Centres a picture smaller than the area in both directions. In an area of 150 by
                // 130, a picture of 100 by 80 is moved 25 pixels right and 25 down; one of 150 by
                // 80 would have been fitted instead.
                ImagingCtl1->move(m_PreviewArea.left() + (m_PreviewArea.width() - width) / 2,
                                  m_PreviewArea.top() + (m_PreviewArea.height() - height) / 2);
            }
            ShowImageProperties(width, height, size, colors, format);
            ShowPropertyLabels(true);
            ImagingCtl1->show();
            cmdOrientation->setEnabled(true);
        } else if (format < 1) {
            ShowPreviewWarning(1, 0);
        } else {
            ShowImageProperties(width, height, size, colors, format);
            // Must come before the warning, because ShowPropertyLabels hides both warning labels.
            ShowPropertyLabels(true);
            ShowPreviewWarning(2, 1);
        }
        defaultPointer();
    } catch (...) {
        defaultPointer();
        // Frame 0 also clears m_PreviewFile through ClearPreview, so selecting the same file again
        // makes a new attempt.
        ShowPreviewWarning(2, 0);
    }
}

void frmOpenDialog::ReleasePreviewPicture()
{
    ImagingCtl1->releasePicture();
}

// Hides the viewer and frees its picture, but keeps m_PreviewFile and the property labels;
// ClearPreview deals with those.
void frmOpenDialog::HidePreview()
{
    ImagingCtl1->hide();
    ImagingCtl1->releasePicture();
}

// Forgetting the path lets itemSelected load the same file again later.
void frmOpenDialog::ClearPreview()
{
    cmdOrientation->setEnabled(false);
    ShowPropertyLabels(false);
    m_PreviewFile.clear();
}

// Puts a message in the middle of one of the two frames. Frame 0 replaces the properties and
// forgets the file; frame 1 hides only the viewer, so the properties stay readable.
void frmOpenDialog::ShowPreviewWarning(int msgNo, int frame)
{
    static const QString messages[] = {u"Unsupported Format."_s, u"Unknown Format."_s, u"Error In Image."_s};
    QLabel *label = frame == 0 ? lblWarningMsg_0 : lblWarningMsg_1;
    QGroupBox *box = frame == 0 ? Frames_0 : Frames_1;
    // Done before the label is shown, since ClearPreview hides both warnings.
    if (frame == 0)
        ClearPreview();
    else
        ImagingCtl1->hide();
    // The number is clamped to the table: -1 gives the first message and 5 the last.
    label->setText(messages[qBound(0, msgNo, 2)]);
    // The label takes the size of its new text first, because the centring uses it: a label 100
    // wide in a box of 260 starts at 80.
    label->adjustSize();
    label->move((box->width() - label->width()) / 2, (box->height() - label->height()) / 2);
    label->show();
}

void frmOpenDialog::ClearImageProperties()
{
    for (QLabel *l : {lblImageSize, lblFileSize, lblColorDepth, lblImageFormat, lblResX})
        l->clear();
}

// Switches the captions and values together. Both warnings are hidden whatever bVisible is, so a
// warning has to be shown after this call. The resolution row stays hidden either way.
void frmOpenDialog::ShowPropertyLabels(bool bVisible)
{
    lblWarningMsg_0->hide();
    lblWarningMsg_1->hide();
    for (QLabel *l : {lblImageFormat, lblFileSize, lblImageSize, lblColorDepth, lblImageFormatCaption,
                      lblFileSizeCaption, lblImageSizeCaption, lblColorDepthCaption})
        l->setVisible(bVisible);
    lblIResXCaption->hide();
    lblResX->hide();
}

void frmOpenDialog::ShowImageProperties(qint32 width, qint32 height, qint64 size, qint32 colors, qint16 format)
{
    const QLocale loc;
    // The numbers follow the user's locale: 1920 by 1080 reads "1,920w x 1,080h Pixels" in
    // English.
    lblImageSize->setText(loc.toString(width) + u"w x "_s + loc.toString(height) + u"h Pixels"_s);
    lblFileSize->setText(loc.toString(size) + u" Bytes"_s);
    lblColorDepth->setText(QString::number(colors) + u" Colors"_s);
    lblImageFormat->setText(FormatName(format));
}

QString frmOpenDialog::FormatName(qint16 format) const
{
    // A number outside the table gives an empty name instead of an invalid access: with 3 names, 2
    // is the last valid number.
    if (format < 0 || format >= m_FormatNames.size())
        return {};
    return m_FormatNames.at(format);
}

bool frmOpenDialog::IsGifExt(const QString &ext)
{
    // Looks for ext inside ".gif", so "gif" and ".GIF" both match, with or without the dot. The
    // empty case is tested apart, because every string contains the empty one.
    return !ext.isEmpty() && u".gif"_s.contains(ext, Qt::CaseInsensitive);
}

// Opens the selected picture in a modal window of its own, loaded from m_PreviewFile.
void frmOpenDialog::showFullSize()
{
    hourglass();
    ImagingCtl1->setCursor(Qt::WaitCursor);
    ignoreErrors([&] {
        if (!ImagingCtl1->hasPicture())
            return;
        frmPreview preview(this);
        preview.setWindowTitle(svc::parsePath(m_PreviewFile).FName);
        if (!preview.setPicture(m_PreviewFile))
            return;
        preview.exec();
    });
    ImagingCtl1->unsetCursor();
    defaultPointer();
}

void frmOpenDialog::mnuOrientation_Click(QAction *entry)
{
    ignoreErrors([&] {
        const QString tag = entry->data().toString();
        if (tag == u"MIRROR"_s) {
            // After an odd number of quarter turns the picture's own left-right axis runs up and
            // down, so flip takes the place of mirror.
            if (m_RotationCount % 2 == 0)
                ImagingCtl1->mirror();
            else
                ImagingCtl1->flip();
        } else if (tag == u"ROTATE90DEGREES"_s) {
            ImagingCtl1->rotate90();
            // Counts quarter turns from 0 to 3; a fourth turn gives (3 + 1) % 4 = 0. It follows
            // rotate90, so a turn that throws is not counted.
            m_RotationCount = qint16((m_RotationCount + 1) % 4);
        }
    });
}

bool frmOpenDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A small picture leaves part of the frame uncovered; a double-click there acts like one on
    // the viewer. Other events go on to the base class filter.
    if (watched == Frames_1 && event->type() == QEvent::MouseButtonDblClick) {
        showFullSize();
        return true;
    }
    return FileDialogWindow::eventFilter(watched, event);
}

// The list leaves out names it can't show (a line break, "|", bytes that are not UTF-8); say how
// many, so that the folder does not look as if they were not there.
void frmOpenDialog::showNamesLeftOut(int count)
{
    lblNamesLeftOut->setText(count == 1 ? u"1 name in this folder cannot be shown"_s
                                        : u"%1 names in this folder cannot be shown"_s.arg(count));
    // A count of 0 also writes a text above, but the label is hidden then.
    lblNamesLeftOut->setVisible(count > 0);
}
