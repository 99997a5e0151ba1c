#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>
#include <QStringList>
#include <QDialog>
#include <QPointer>

class frmOpenDialog;

// The open dialog with picture preview (ShowOpen) and the save dialog (ShowSave). A caller creates
// one for a use, sets the properties, calls a show method and reads the results. Neither show method
// raises an error; Cancel is True until a show completes, so a failed show never returns an older
// choice.
class ZXFILEDIALOGSV3_EXPORT FileDialog
{
public:
    FileDialog();
    ~FileDialog();
    FileDialog(const FileDialog &) = delete;
    FileDialog &operator=(const FileDialog &) = delete;

    void ShowSave();
    void ShowOpen();
    bool Cancel() const { return m_Cancel; }
    void setFilterIndex(qint16 v) { m_FilterIndex = v; }
    void setFilter(const QString &v) { m_Filter = v; }
    QString ReturnFileName() const { return m_ReturnFileName; }
    // After a choice of several files in the open dialog: the chosen names in list order.
    QStringList ReturnFileNames() const { return m_ReturnFileNames; }
    QString ReturnFileExt() const { return m_ReturnFileExt; }
    QString ReturnFolder() const { return m_ReturnFolder; }
    void setDefaultSaveFileName(const QString &v) { m_DefaultSaveFileName = v; }
    void setInitialOpenFileName(const QString &v) { m_InitialOpenFileName = v; }
    void setInitialFolder(const QString &v) { m_InitialFolder = v; }
    QString InitialFolder() const { return m_InitialFolder; }
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &v) { m_Caption = v; }
    void setFileDialogFlags(qint32 v) { m_FileDialogFlags = v; }
    bool CreateThumbNail() const { return m_CreateThumbNail; }
    void setCreateThumbNail(bool v) { m_CreateThumbNail = v; }
    bool Mirror() const { return m_Mirror; }
    qint16 RotationAngle() const { return m_RotationAngle; }
    qint32 AttrExclusionMask() const { return m_AttrExclusionMask; }
    void setAttrExclusionMask(qint32 v) { m_AttrExclusionMask = v; }
    qint32 MaxMultiSelect() const { return m_MaxMultiSelect; }
    void setMaxMultiSelect(qint32 v) { m_MaxMultiSelect = v; }
    void setHelpContextId(qint32 v) { m_HelpContextId = v; }
    void setHelpFile(QString v) { m_HelpFile = std::move(v); }

    // The open window kept between shows (null before the first ShowOpen); for callers that test it.
    frmOpenDialog *openWindow() const;

private:
    void clearResults();

    bool m_Cancel = false;
    qint16 m_FilterIndex = 0;
    QString m_Filter;
    QString m_ReturnFileName;
    QStringList m_ReturnFileNames;
    QString m_ReturnFolder;
    QString m_ReturnFileExt;
    QString m_InitialOpenFileName;
    QString m_InitialFolder;
    QString m_DefaultSaveFileName;
    QString m_Caption;
    // Owned here, but parented to the caller's window for stacking: if that window goes first, Qt
    // deletes the dialog and the guard reads null.
    QPointer<QDialog> m_openWindow;
    qint32 m_FileDialogFlags = 0;
    bool m_CreateThumbNail = false;
    bool m_Mirror = false;
    qint16 m_RotationAngle = 0;
    qint32 m_AttrExclusionMask = 0;
    qint32 m_MaxMultiSelect = 0;
    QString m_HelpFile;
    qint32 m_HelpContextId = 0;
};
