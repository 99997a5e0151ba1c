#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>

// Lets the user choose a folder. Created by its caller for one or more uses; BrowseForFolder raises
// the errors of its steps to the caller.
class ZXFILEDIALOGSV3_EXPORT FolderDialog
{
public:
    void BrowseForFolder();
    bool Cancel() const { return m_Cancel; }
    void setFilterIndex(qint16 v) { m_FilterIndex = v; }
    void setFilter(const QString &v) { m_Filter = v; }
    QString ReturnFolder() const { return m_ReturnFolder; }
    QString InitialFolder() const { return m_InitialFolder; }
    void setInitialFolder(const QString &v) { m_InitialFolder = v; }
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &v) { m_Caption = v; }
    void setAttrExclusionMask(qint32 v) { m_AttrExclusionMask = v; }
    void setHelpContextId(qint32 v) { m_HelpContextId = v; }
    void setHelpFile(QString v) { m_HelpFile = std::move(v); }

private:
    bool m_Cancel = false;
    qint16 m_FilterIndex = 0;
    QString m_Filter;
    QString m_ReturnFolder;
    QString m_InitialFolder;
    QString m_Caption;
    qint32 m_AttrExclusionMask = 0;
    QString m_HelpFile;
    qint32 m_HelpContextId = 0;
};
