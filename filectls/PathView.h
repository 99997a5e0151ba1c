// filectls/PathView.h
#pragma once
#include "zxfilectlsv3_export.h"

#include "filectls/HelpMembers.h"

#include <QString>
#include <QWidget>

class PropertyBag;
class QComboBox;

// The tool library declares the same names: this library keeps its own in its namespace.
namespace ZxFileCtlsV3 {
enum ShellCSIDLs : qint32 {
    CSIDL_MYPICTURES = 39,
    CSIDL_COMMON_PICTURES = 54,
};
} // namespace ZxFileCtlsV3

// The "look in" list: the machine's volumes (mount points of real file systems, "/" first), the
// folders of the current path indented under the volume that holds it, and shortcut rows to the
// desktop, documents and pictures folders that exist. The inner combo box is "imgcmbPathList";
// every row keeps its text, picture, indentation (Qt::UserRole + 1) and tag (Qt::UserRole).
// A volume row's tag is its mount point without the trailing "/" ("" for "/"), a folder row's tag
// its name, a shortcut row's tag its folder without the trailing "/"; a picked row's path is the
// tags from its volume row down to it, each followed by "/".
//
// PathChange follows a user's pick of another row; DriveChange (the new volume's mount point with
// its trailing "/") follows every build that lands on another volume, and the first one. Setting
// CurrPath never raises PathChange. Stored property: "CurrPath".
class ZXFILECTLSV3_EXPORT PathView : public QWidget
{
    Q_OBJECT
public:
    explicit PathView(QWidget *parent = nullptr);
    ~PathView() override;

    QString CurrPath() const { return m_CurrPath; }
    // Ignored unless the path is absolute; an accepted path is kept with its trailing "/".
    void setCurrPath(const QString &v);
    void WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId);
    void StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId);
    bool bWhatsThisHelp() const { return m_help.mode(); }
    void setbWhatsThisHelp(bool v);

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

Q_SIGNALS:
    void PathChange(bool &bIsRootFolder);
    void DriveChange(QString &sDrive);
    void PropertyChanged(const QString &key);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildPathList(QString &path);
    void imgcmbPathList_Click(int row);
    void addRow(const QString &text, int picture, int indent, const QString &tag);
    static QString defaultPath();

    QComboBox *imgcmbPathList = nullptr;
    QString m_CurrPath;
    int m_currentRow = -1;
    bool m_shown = false;
    ZxFileCtlsV3::HelpMembers m_help;
};
