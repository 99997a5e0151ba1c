/*
 * Declares a combo box of file types that pairs each shown description with an extension string
 * and signals Change when the user picks another.
 */
#pragma once
#include <QComboBox>
#include <QStringList>

// The files-of-type list as the dialogs use it, until the file browsing controls provide theirs.
class FilterViewStandIn : public QComboBox
{
    Q_OBJECT
public:
    explicit FilterViewStandIn(QWidget *parent = nullptr);

    // Takes effect at the next setFilter; entries already listed stay as they are.
    void setFileFilterFlag(qint32 flag) { m_flag = flag; }
    qint16 FilterIndex() const;
    void setFilterIndex(qint16 index);
    QString Filter() const;
    void setFilter(const QString &filterString);
    QString AllSupportedFmts() const { return m_allSupported; }
    qint16 IndexOfFilter(const QString &filter) const;
    QString SelSaveType() const;
    QString VBFilter() const;
    // The help calls are accepted and do nothing here.
    void StdHelp(const QString &, qint32) {}
    void WhatsThisHelp(const QString &, qint32) {}
    void setbWhatsThisHelp(bool) {}

Q_SIGNALS:
    void Change();

private:
    qint32 m_flag = 0;
    qint16 m_index = 0;
    bool m_filling = false;
    QString m_allSupported;
    QStringList m_exts;
};
