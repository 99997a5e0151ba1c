/*
 * Turns a "description|extensions" string into combo box entries, with the upper-cased extensions
 * kept in m_exts at the same positions. m_index holds the wanted entry apart from the combo box,
 * so an index set before the list is filled is applied by setFilter. m_filling mutes Change while
 * code, not the user, moves the selection.
 */
#include "filedialogs/FilterViewStandIn.h"

using namespace Qt::StringLiterals;

FilterViewStandIn::FilterViewStandIn(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling)
            return;
        m_index = qint16(qMax(0, i));
        Q_EMIT Change();
    });
}

qint16 FilterViewStandIn::FilterIndex() const { return m_index; }

void FilterViewStandIn::setFilterIndex(qint16 index)
{
    if (index < 0)
        return;
    m_index = index;
    if (index < count()) {
        m_filling = true;
        setCurrentIndex(index);
        m_filling = false;
    }
}

QString FilterViewStandIn::Filter() const { return m_exts.value(currentIndex()); }

void FilterViewStandIn::setFilter(const QString &filterString)
{
    m_filling = true;
    clear();
    m_exts.clear();
    m_allSupported.clear();
    const QStringList parts = filterString.split(u'|');
    QStringList descs;
    // An odd number of parts cannot be paired, so it gives the single all-files entry, as an empty
    // string does.
    if (parts.size() % 2 != 0 || filterString.isEmpty()) {
        descs << u"All Files (*.*)"_s;
        m_exts << u"*.*"_s;
    } else {
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            descs << parts.at(i);
            m_exts << parts.at(i + 1).toUpper();
            if (parts.at(i + 1) != u"*.*"_s)
                m_allSupported += parts.at(i + 1).toUpper();
        }
        // The added entry takes position 0 and shifts the others by one, so m_index must count it.
        if (m_flag & 1) {
            descs.prepend(u"All Supported Files"_s);
            m_exts.prepend(m_allSupported);
        }
    }
    addItems(descs);
    // An index beyond the list shows entry 0, but m_index keeps its value.
    setCurrentIndex(m_index < count() ? m_index : 0);
    m_filling = false;
}

qint16 FilterViewStandIn::IndexOfFilter(const QString &filter) const
{
    for (int i = 0; i < m_exts.size(); ++i)
        if (m_exts.at(i).compare(filter, Qt::CaseInsensitive) == 0)
            return qint16(i);
    return 0;
}

QString FilterViewStandIn::SelSaveType() const
{
    const QString f = Filter();
    if (f.isEmpty() || f == u"*.*"_s)
        return {};
    // Takes the first extension: ".JPG.PNG" gives "jpg".
    return f.mid(1).section(u'.', 0, 0).toLower();
}

QString FilterViewStandIn::VBFilter() const
{
    const QString f = Filter();
    if (f.isEmpty() || f == u"*.*"_s)
        return u"*.*"_s;
    QStringList pats;
    // ".JPG.PNG" becomes "*.JPG;*.PNG".
    for (const QString &e : f.split(u'.', Qt::SkipEmptyParts))
        pats << u"*."_s + e;
    return pats.join(u';');
}
