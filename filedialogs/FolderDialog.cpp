#include "filedialogs/FolderDialog.h"

#include <QApplication>

#include "filedialogs/frmBrowseForFolder.h"
#include "visitools/clsVisiFileTool.h"

void FolderDialog::BrowseForFolder()
{
    // Until a show completes the outcome is a cancel, so a failed show never hands back an older folder.
    m_Cancel = true;
    m_ReturnFolder.clear();
    frmBrowseForFolder frm(QApplication::activeWindow());
    frm.setCaptionText(m_Caption);
    frm.setFilterIndex(m_FilterIndex);
    frm.setFilter(m_Filter);
    m_InitialFolder = clsVisiFileTool::instance().GetValidDefaultFolder(m_InitialFolder, true);
    if (m_InitialFolder.isEmpty())
        return;
    frm.setInitialFolder(m_InitialFolder);
    frm.setAttrExclusionMask(m_AttrExclusionMask);
    frm.setHelpFile(m_HelpFile);
    frm.setHelpContextID(m_HelpContextId);
    frm.showModal();
    m_Cancel = frm.Cancel();
    m_ReturnFolder = m_Cancel ? QString() : frm.ReturnFolder();
}
