#pragma once
#include "zxfiledialogsv3_export.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

// The drive, directory and file lists of the folder browser. Paths are absolute; the lists keep them
// without a trailing "/" except the root.

// The volumes (mount points of real file systems), "/" first.
class ZXFILEDIALOGSV3_EXPORT DriveListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);
    QString Drive() const;
    // Selects the volume that holds path, without raising Change.
    void setDrive(const QString &path);
    void Refresh();
    static QStringList volumes();

Q_SIGNALS:
    void Change();

private:
    bool m_setting = false;
};

// The folder shown with its parent folders above it and its subfolders below it. ListIndex follows
// the platform's directory list: -1 is the path itself, -2 its parent and so on, 0 and up the
// subfolders.
class ZXFILEDIALOGSV3_EXPORT DirListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit DirListBox(QWidget *parent = nullptr);
    QString Path() const { return m_path; }
    void setPath(const QString &path);
    void Refresh();
    int ListIndex() const;
    QString List(int index) const;
    int ListCount() const;   // the number of subfolders
    void setListIndex(int index);

Q_SIGNALS:
    void Click();
    void RightButtonReleased(const QPoint &pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fill();
    QString m_path;
    int m_ancestors = 0;
};

// What a folder holds, read-only: nothing in it can be selected.
class ZXFILEDIALOGSV3_EXPORT FileListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit FileListBox(QWidget *parent = nullptr);
    QString Path() const { return m_path; }
    void setPath(const QString &path);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    void setShowHidden(bool show) { m_showHidden = show; }
    void setShowSystem(bool show) { m_showSystem = show; }
    void Refresh();
    QStringList names() const;

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    bool m_showHidden = true;
    bool m_showSystem = true;
};
