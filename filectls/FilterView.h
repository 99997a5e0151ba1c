// filectls/FilterView.h
#pragma once
#include "zxfilectlsv3_export.h"

#include "filectls/HelpMembers.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

enum EFileFilterFlagConstants : qint32 {
    UseAutoFilter = 1,
};

// The "files of type" list: a drop-down list of descriptions, each standing for a pattern. The host
// gives description and pattern pairs separated by "|" ("Jpeg (*.jpg)|.JPG|All Files (*.*)|*.*");
// a string that does not split into whole pairs gives the one row "All Files (*.*)" with "*.*".
// Change is raised only when the user picks a row; rows selected by code never raise it.
// Nothing is stored. The inner combo box is "cmbFilterNames"; its "Tag" keeps the What's-This id.
class ZXFILECTLSV3_EXPORT FilterView : public QWidget
{
    Q_OBJECT
public:
    explicit FilterView(QWidget *parent = nullptr);
    ~FilterView() override;

    // The index last given by code (when not negative) or picked by the user; it may be beyond the
    // rows until the next Filter let.
    qint16 FilterIndex() const { return m_FilterIndex; }
    void setFilterIndex(qint16 v);
    // The first row whose pattern equals sFilter without regard to case; 0 when none does.
    qint16 IndexOfFilter(const QString &sFilter) const;
    // The second "."-piece of the shown row's pattern in lower case ("jpg"); "" for "*" or on failure.
    QString SelSaveType() const;
    // The shown row's pattern as a file-list pattern: ".JPG.JPEG" gives "*.JPG;*.JPEG".
    QString VBFilter() const;
    // The pattern of the shown row; "" when no row is shown.
    QString Filter() const;
    void setFilter(const QString &v);
    void setFileFilterFlag(qint32 v) { m_FileFilterFlag = v; }
    qint32 FileFilterFlag() const { return m_FileFilterFlag; }
    QString AllSupportedFmts() const { return m_AllSupportedFmts; }

    void WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId);
    void StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId);
    bool bWhatsThisHelp() const { return m_help.mode(); }
    void setbWhatsThisHelp(bool v);

    // A new placement and a restored one are alike: the fallback row, Tag "0".
    void InitProperties();
    void ReadProperties();

Q_SIGNALS:
    void Change();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void cmbFilterNames_Click(int index);
    void SetAllFilesFilter();
    void selectRow(int row);
    QString shownPattern() const;

    QComboBox *cmbFilterNames = nullptr;
    qint16 m_FilterIndex = 0;
    QStringList m_patterns;
    QString m_AllSupportedFmts;
    qint32 m_FileFilterFlag = 0;
    bool m_ignoreClick = false;
    ZxFileCtlsV3::HelpMembers m_help;
};
