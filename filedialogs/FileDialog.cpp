/*
 * Runs the open and save windows and copies their answers into the FileDialog. Each show method
 * clears the old results, hands over the settings, resolves the initial folder and shows the
 * window, then reads the results unless it was cancelled. The save window lives for one call,
 * while the open window is kept for later ones. m_Cancel starts as true, so a step that throws
 * before the window closes counts as a cancel.
 */
#include "filedialogs/FileDialog.h"

#include <QApplication>

#include "filedialogs/FileDialogEnums.h"
#include "filedialogs/frmOpenDialog.h"
#include "filedialogs/frmSaveDialog.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"


namespace {

// The settings both windows take before their initial folder is validated.
template <typename W>
void handSettings(W &frm, qint32 helpContextId, qint32 flags, const QString &helpFile, const QString &caption,
                  qint16 filterIndex, const QString &filter)
{
    frm.setHelpContextId2(helpContextId);
    // Tests one bit: flags 10 (8 + 2) pass the help file on, flags 2 do not.
    if (flags & UseClientHelpFile)
        frm.setHelpFile(helpFile);
    frm.setCaptionText(caption);
    frm.setFilterIndex(filterIndex);
    frm.setFilter(filter);
}

} // namespace

FileDialog::FileDialog() = default;
// The pointer is null when Qt has already deleted the window with its parent, and deleting null
// does nothing.
FileDialog::~FileDialog() { delete m_openWindow.data(); }

// The cast holds because ShowOpen alone fills the pointer, with a frmOpenDialog.
frmOpenDialog *FileDialog::openWindow() const { return static_cast<frmOpenDialog *>(m_openWindow.data()); }

void FileDialog::clearResults()
{
    m_ReturnFolder.clear();
    m_ReturnFileName.clear();
    m_ReturnFileNames.clear();
    m_ReturnFileExt.clear();
}

void FileDialog::ShowSave()
{
    m_Cancel = true;
    clearResults();
    frmSaveDialog frm(QApplication::activeWindow());
    handSettings(frm, m_HelpContextId, m_FileDialogFlags, m_HelpFile, m_Caption, m_FilterIndex, m_Filter);
    // If this throws, the caller's folder stays as it was; only an empty one ends the call, with
    // m_Cancel still true.
    ignoreErrors([&] { m_InitialFolder = clsVisiFileTool::instance().GetValidDefaultFolder(m_InitialFolder, true); });
    if (m_InitialFolder.isEmpty())
        return;
    // A throw skips the rest of the block, so a window that is only half set up is not shown.
    ignoreErrors([&] {
        frm.setInitialFolder(m_InitialFolder);
        frm.setDefaultSaveFileName(m_DefaultSaveFileName);
        frm.setFileDialogFlags(m_FileDialogFlags);
        frm.setCreateThumbNail(m_CreateThumbNail);
        frm.setAttrExclusionMask(m_AttrExclusionMask);
        frm.showModal();
        m_CreateThumbNail = frm.CreateThumbNail();
        m_Cancel = frm.Cancel();
    });
    if (m_Cancel)
        return;
    m_ReturnFolder = frm.ReturnFolder();
    m_ReturnFileName = frm.ReturnFileName();
    m_ReturnFileExt = frm.ReturnFileExt();
    ignoreErrors([&] { clsFileTool::LockFolder(m_ReturnFolder); });
}

void FileDialog::ShowOpen()
{
    m_Cancel = true;
    clearResults();
    // clearResults does not touch these two, and only the open window supplies them.
    m_Mirror = false;
    m_RotationAngle = 0;
    ignoreErrors([&] {
        // True on the first call, and again after a parent window has taken the dialog with it.
        if (!m_openWindow)
            m_openWindow = new frmOpenDialog(QApplication::activeWindow());
    });
    if (!m_openWindow)
        return;
    frmOpenDialog &frm = *openWindow();
    frm.setMaxMultiSelect(m_MaxMultiSelect);
    handSettings(frm, m_HelpContextId, m_FileDialogFlags, m_HelpFile, m_Caption, m_FilterIndex, m_Filter);
    ignoreErrors([&] { m_InitialFolder = clsVisiFileTool::instance().GetValidDefaultFolder(m_InitialFolder, true); });
    if (m_InitialFolder.isEmpty())
        return;
    ignoreErrors([&] {
        frm.setInitialFolder(m_InitialFolder);
        frm.setInitialOpenFileName(m_InitialOpenFileName);
        frm.setFileDialogFlags(m_FileDialogFlags);
        frm.setAttrExclusionMask(m_AttrExclusionMask);
        frm.showModal();
        m_Cancel = frm.Cancel();
    });
    if (!m_Cancel) {
        m_ReturnFolder = frm.ReturnFolder();
        m_ReturnFileName = frm.ReturnFileName();
        m_ReturnFileNames = frm.ReturnFileNames();
        m_ReturnFileExt = frm.ReturnFileExt();
        m_Mirror = frm.Mirror();
        m_RotationAngle = frm.RotationAngle();
        ignoreErrors([&] { clsFileTool::LockFolder(m_ReturnFolder); });
    }
}
