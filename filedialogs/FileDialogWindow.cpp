/*
 * Builds the controls that the open and save dialogs share and keeps them in step. The folder list
 * drives the path list and the Up button, while the path and type lists drive the folder list in
 * turn. m_FolderViewHasFocus is the shared state that matters most: it tells an OK action whether
 * to read the list's selection or the typed name. A derived window's okAction can call takeChoice
 * to get the folder and file, then run its further steps through runStep. wireControls must run
 * once the derived window has made its own controls, and InitHelp after the help file and context
 * have been set.
 */
#include "filedialogs/FileDialogWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "filedialogs/DialogLayout.h"
#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/FileDialogServices.h"
#include "filedialogs/TypedNames.h"
#include "filedialogs/basFileDialog.h"
#include "platform/HelpService.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using namespace DialogLayout;
namespace svc = FileDialogServices;

FileDialogWindow::FileDialogWindow(QWidget *parent)
    : QDialog(parent)
{
    makeFixedDialog(this);
    PathView1 = named(new PathView(this), "PathView1");
    pbnUpOneLevel = named(new QToolButton(this), "pbnUpOneLevel");
    pbnCreateNewFolder = named(new QToolButton(this), "pbnCreateNewFolder");
    tglView_0 = named(new ToggleButton2(this), "tglView_0");
    tglView_1 = named(new ToggleButton2(this), "tglView_1");
    cmdWhatsThisHelp = named(new QPushButton(u"?"_s, this), "cmdWhatsThisHelp");
    FolderView1 = named(new FolderView(this), "FolderView1");
    txtFileName = named(new QLineEdit(this), "txtFileName");
    FilterView1 = named(new FilterView(this), "FilterView1");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    PathView1->InitProperties();
    FolderView1->InitProperties();
    FilterView1->InitProperties();
    tglView_0->InitProperties();
    tglView_1->InitProperties();

    pbnUpOneLevel->setToolTip(u"Up One Level"_s);
    pbnUpOneLevel->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    pbnCreateNewFolder->setToolTip(u"Create New Folder"_s);
    pbnCreateNewFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    // The Tag, not the Index, is what tglView_Click reads to pick the view, so the text here must
    // match the text compared there.
    tglView_0->setProperty("Index", 0);
    tglView_0->setProperty("Tag", u"LISTVIEW"_s);
    tglView_0->setToolTipText(u"List View"_s);
    tglView_0->setToolTip(u"List View"_s);
    tglView_0->setIconUp(style()->standardIcon(QStyle::SP_FileDialogListView).pixmap(16, 16));
    tglView_0->setIconDn(tglView_0->IconUp());
    // The handlers are connected later, in wireControls, so this first value cannot reach
    // tglView_Click.
    tglView_0->setValue(true);
    tglView_1->setProperty("Index", 1);
    tglView_1->setProperty("Tag", u"DETAILVIEW"_s);
    tglView_1->setToolTipText(u"Detail View"_s);
    tglView_1->setToolTip(u"Detail View"_s);
    tglView_1->setIconUp(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    tglView_1->setIconDn(tglView_1->IconUp());
    cmdWhatsThisHelp->setToolTip(u"Whats This Help"_s);
    QFont f(u"Tahoma"_s);
    f.setPointSizeF(9.75);
    f.setBold(true);
    cmdWhatsThisHelp->setFont(f);
    // Push buttons in a QDialog are auto-default, so without this Return could press Cancel or the
    // help button instead of the intended one.
    cmdCancel->setAutoDefault(false);
    cmdWhatsThisHelp->setAutoDefault(false);
}

FileDialogWindow::~FileDialogWindow()
{
    // The override cursor belongs to the whole application, so a window destroyed during
    // What's-This mode would otherwise leave that cursor behind.
    if (m_whatsThisActive)
        QApplication::restoreOverrideCursor();
}

void FileDialogWindow::wireControls()
{
    connect(FolderView1, &FolderView::FolderChange, this,
            [this](bool &bIsRootFolder, bool &bError) { FolderView1_FolderChange(bIsRootFolder, bError); });
    connect(PathView1, &PathView::PathChange, this, [this](bool &) { PathView1_PathChange(); });
    connect(FilterView1, &FilterView::Change, this, &FileDialogWindow::FilterView1_Change);
    connect(FolderView1, &FolderView::ItemSelected, this,
            [this](QString &sFolder, QString &sFile, bool changed, bool dirError) {
                itemSelected(sFolder, sFile, changed, dirError);
            });
    // A click that selects no item hands the next OK back to the name box.
    connect(FolderView1, &FolderView::Click, this, [this](bool &bItemSelected) {
        if (!bItemSelected)
            SetFolderViewFocus(false, false);
    });
    connect(FolderView1, &FolderView::DblClick, this, [this](bool &bIsFile, bool &) {
        if (!bIsFile)
            return;
        // The flag has to be set before okAction, because takeChoice would otherwise read the name
        // box instead of the double-clicked file.
        SetFolderViewFocus(false, true);
        okAction();
    });
    connect(tglView_0, &ToggleButton2::Click, this, [this] { tglView_Click(tglView_0); });
    connect(tglView_1, &ToggleButton2::Click, this, [this] { tglView_Click(tglView_1); });
    connect(pbnUpOneLevel, &QToolButton::clicked, this, [this] { ignoreErrors([&] { FolderView1->UpOneLevel(); }); });
    connect(pbnCreateNewFolder, &QToolButton::clicked, this, [this] {
        FolderView1->setFocus();
        ignoreErrors([&] { FolderView1->CreateNewFolder(); });
    });
    connect(cmdWhatsThisHelp, &QPushButton::clicked, this, &FileDialogWindow::cmdWhatsThisHelp_Click);
    // findChildren also returns the nested widgets, such as the inner combo boxes, but only those
    // that exist now. A control made after this call gets no filter, so its keys and focus changes
    // would not pass through eventFilter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// bHasFocus records which source the next OK uses, and it can differ from the real keyboard focus.
// Use listHasKeyFocus for the latter.
void FileDialogWindow::SetFolderViewFocus(bool bHideSelection, bool bHasFocus)
{
    m_FolderViewHasFocus = bHasFocus;
    FolderView1->setHideSelection(bHideSelection);
}

void FileDialogWindow::SetFileCtlsWhatsThis(bool bOn)
{
    PathView1->setbWhatsThisHelp(bOn);
    FolderView1->setbWhatsThisHelp(bOn);
    FilterView1->setbWhatsThisHelp(bOn);
}

void FileDialogWindow::InitHelp(const QHash<QWidget *, qint32> &topics)
{
    // The help file and context are copied and passed on here, so values set after this call do
    // not reach showHelp's context, the What's-This path or the three lists.
    m_HelpContextID = m_HelpContextId2;
    m_WhatsThisFile = m_HelpFile + u"::/filedialogwhatsthishelp.txt"_s;
    m_topics = topics;
    PathView1->StdHelp(m_HelpFile, m_HelpContextId2);
    PathView1->WhatsThisHelp(m_WhatsThisFile, topics.value(PathView1));
    FolderView1->StdHelp(m_HelpFile, m_HelpContextId2);
    FolderView1->WhatsThisHelp(m_WhatsThisFile, topics.value(FolderView1));
    FilterView1->StdHelp(m_HelpFile, m_HelpContextId2);
    FilterView1->WhatsThisHelp(m_WhatsThisFile, topics.value(FilterView1));
}

void FileDialogWindow::showHelp() { clsFileTool::ShowHelpForId(0, m_HelpFile, m_HelpContextID); }

void FileDialogWindow::clearResults()
{
    m_ReturnFileName.clear();
    m_ReturnFileExt.clear();
    m_ReturnFolder.clear();
}

void FileDialogWindow::openListFolder(const QString &folder, bool bUserEntered)
{
    // The list gets a pointer to a copy, so nothing done through it can change m_CaptionText.
    QString title = m_CaptionText;
    FolderView1->setCurrFolder(folder, &title, false, bUserEntered);
}

bool FileDialogWindow::listHasKeyFocus() const
{
    const QWidget *f = QApplication::focusWidget();
    return f && f->objectName() == u"lvwDirectoryList"_s && FolderView1->isAncestorOf(f);
}

// Calls f until it succeeds or the user's answer ends the loop. A Retry runs f again from its
// start, so f must bear being repeated. Only ZxError is handled here; other exceptions pass to the
// caller. Because c is held by reference, a message names the folder and file as they stand when
// the error occurs, including changes f has made.
bool FileDialogWindow::runStep(const std::function<void()> &f, const Choice &c, bool objReportsAll)
{
    for (;;) {
        try {
            f();
            return true;
        } catch (const ZxError &e) {
            // A failed step may have left a busy pointer, so it is reset before a message appears.
            ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
            const qint32 n = e.number();
            // With objReportsAll false, ApiError(19) skips this branch and reaches DirErrors,
            // where the user can choose to retry. Other object errors are reported and stop the
            // action.
            if (modErrors::IsObjError(n) && (objReportsAll || n != modErrors::ApiError(19))) {
                basFileDialog::ReportDialogError(n, c.folder, c.file, m_CaptionText, svc::errorDescription(e));
                return false;
            }
            const qint32 r = gclQyrVisiToolErrors::instance().DirErrors(e.number(), c.folder, c.file, m_CaptionText,
                                                                        AllChoices_qyr);
            if (r == Resume_fop)
                continue;
            // Going on counts as success although f did not finish, so callers must not assume
            // that f's results were set.
            return r == ResumeNext_fop;
        }
    }
}

bool FileDialogWindow::takeChoice(Choice &c, bool objReportsAll)
{
    auto step = [&](const std::function<void()> &f) { return runStep(f, c, objReportsAll); };
    if (m_FolderViewHasFocus) {
        // The flag is used up here: a second OK reads the name box unless the list has been
        // selected in again.
        SetFolderViewFocus(false, false);
        c.folder = FolderView1->SelectedFolder();
        c.file = FolderView1->SelectedFile();
        c.ext = clsFileTool::GetFileExt(c.file);
        // A selected folder without a file is opened in the list, and the action stops, so OK on a
        // folder only navigates.
        if (!c.folder.isEmpty() && c.file.isEmpty()) {
            step([&] { openListFolder(clsFileTool::PreparePath(c.folder), false); });
            return false;
        }
        if (c.folder.isEmpty() && c.file.isEmpty())
            return false;
        // The assignment happens only if the test succeeds; on an error c.folder still holds the
        // selected folder for the message.
        return step([&] { c.folder = svc::setAndTestCurrDir(c.folder); });
    }
    c.typed = true;
    const QString text = txtFileName->text();
    if (text.trimmed().isEmpty()) {
        txtFileName->setText(text.trimmed());
        return false;
    }
    std::optional<TypedNames::Split> split;
    // Until the text is split, the whole of it stands in as the folder, so an error message can
    // show what was typed.
    c.folder = text;
    // The second test is needed because runStep also returns true when the user goes on after an
    // error, which leaves split empty.
    if (!step([&] { split = TypedNames::splitTypedName(text, FolderView1->CurrFolder()); }) || !split)
        return false;
    c.folder.clear();
    c.file = split->file;
    c.ext = split->ext;
    // A relative folder is taken from the folder shown, not from the process's current folder.
    const QString dir = split->dir.isEmpty() ? QString() : TypedNames::resolveFolder(FolderView1->CurrFolder(), split->dir);
    if (!step([&] { openListFolder(dir, true); }))
        return false;
    // The folder is read back from the list, so the result is the one actually shown rather than
    // the text that was typed.
    c.folder = FolderView1->CurrFolder();
    // Without a file name the typed text has only changed the folder, and the action stops there.
    return !c.file.trimmed().isEmpty();
}

void FileDialogWindow::itemSelected(const QString &sFolder, const QString &sFile, bool, bool)
{
    // An empty selection gives the choice back to the name box. A selected folder sets the flag
    // but leaves the typed name alone, since only a file name is copied below.
    SetFolderViewFocus(false, !(sFolder + sFile).trimmed().isEmpty());
    if (m_FolderViewHasFocus)
        FolderView1->setFocus();
    if (!sFile.isEmpty())
        txtFileName->setText(sFile);
}

void FileDialogWindow::FolderView1_FolderChange(bool bIsRootFolder, bool)
{
    pbnUpOneLevel->setEnabled(!bIsRootFolder);
    ignoreErrors([&] { PathView1->setCurrPath(FolderView1->CurrFolder()); });
}

void FileDialogWindow::PathView1_PathChange()
{
    ignoreErrors([&] { FolderView1->setCurrFolder(PathView1->CurrPath()); });
}

void FileDialogWindow::FilterView1_Change()
{
    try {
        FolderView1->setFilter(FilterView1->Filter());
    } catch (...) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        // The folder list refused the new filter, so the type list is set back to the entry
        // matching the filter the folder list still reports.
        ignoreErrors([&] { FilterView1->setFilterIndex(FilterView1->IndexOfFilter(FolderView1->Filter())); });
    }
}

void FileDialogWindow::tglView_Click(ToggleButton2 *button)
{
    const QString tag = button->property("Tag").toString();
    ignoreErrors([&] {
        if (tag == u"LISTVIEW"_s)
            FolderView1->setView(2);
        else if (tag == u"DETAILVIEW"_s)
            FolderView1->setView(3);
    });
    SetFolderViewFocus(false, false);
}

void FileDialogWindow::cmdWhatsThisHelp_Click()
{
    SetFileCtlsWhatsThis(true);
    m_whatsThisActive = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    // The filter goes on the application so that the next mouse press is caught before the control
    // under it can act.
    qApp->installEventFilter(this);
}

// Leaves the mode first, then climbs from the clicked widget towards the window looking for a
// topic. A widget without an entry yields -1 and the search moves to its parent, so a click on the
// inner combo box of FilterView1 finds FilterView1's topic. A topic of 0 ends the search with no
// help shown.
void FileDialogWindow::endWhatsThis(QWidget *clicked)
{
    m_whatsThisActive = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    for (QWidget *w = clicked; w && w != this; w = w->parentWidget()) {
        const qint32 topic = m_topics.value(w, -1);
        if (topic > 0) {
            HelpService::show({m_WhatsThisFile, HelpService::WhatsThis, topic});
            break;
        }
        if (topic == 0)
            break;
    }
    SetFileCtlsWhatsThis(false);
}

void FileDialogWindow::keyPressEvent(QKeyEvent *event)
{
    // No key closes the window: Esc does nothing here.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would treat Esc as a reject and close the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FileDialogWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_whatsThisActive && event->type() == QEvent::MouseButtonPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // The application filter also sees presses for other windows and for receivers that are
        // not widgets. Those pass through and the mode stays on; a press on this window ends it
        // and is swallowed.
        if (w && w->window() == this) {
            endWhatsThis(w);
            return true;
        }
        return false;
    }
    // This test also makes the static casts below valid.
    if (qobject_cast<QWidget *>(watched) == nullptr || static_cast<QWidget *>(watched)->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == txtFileName)
            SetFolderViewFocus(true, false);
        break;
    case QEvent::FocusIn: {
        // The look-in and type lists take the focus in their inner combo boxes.
        auto *w = static_cast<QWidget *>(watched);
        if (w == PathView1 || w == FilterView1 || PathView1->isAncestorOf(w) || FilterView1->isAncestorOf(w))
            SetFolderViewFocus(false, false);
        break;
    }
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(event);
        // When F1 acts on the press, help needs the UseClientHelpFile flag, but the key is
        // swallowed either way. The release branch below does not test the flag.
        if (k->key() == Qt::Key_F1 && !f1OnRelease()) {
            if (m_FileDialogFlags & UseClientHelpFile)
                showHelp();
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *k = static_cast<QKeyEvent *>(event);
        // A held key can send repeated releases; skipping them makes one long press act once.
        if (k->isAutoRepeat())
            break;
        if (k->key() == Qt::Key_F1 && f1OnRelease()) {
            showHelp();
            return true;
        }
        if (k->key() == Qt::Key_F2 && m_FolderViewHasFocus) {
            ignoreErrors([&] { FolderView1->ReName(); });
            return true;
        }
        // Delete acts on the list only while the list itself has the focus and no name is being
        // edited in it; Del typed anywhere else stays a key of that control.
        if (k->key() == Qt::Key_Delete && m_FolderViewHasFocus && listHasKeyFocus()) {
            ignoreErrors([&] { FolderView1->Delete(); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
