// filectls/FilterView.cpp
#include "filectls/FilterView.h"

#include <QComboBox>
#include <QResizeEvent>

#include "filectls/FileCtlsApp.h"
#include "filectls/FileCtlsSupport.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3;

// Shows filter descriptions in a combo box and keeps their patterns in m_patterns, where entry i
// belongs to row i. setFilter rebuilds both together, and the pattern getters read the entry of
// the current row. A pick by the user stores its index before Change goes out, so a handler
// already sees the new filter. The combo box must exist before InitProperties runs, since that
// fills it.
FilterView::FilterView(QWidget *parent) : QWidget(parent)
{
    cmbFilterNames = new QComboBox(this);
    cmbFilterNames->setObjectName(u"cmbFilterNames"_s);
    cmbFilterNames->setEditable(false);
    setFocusProxy(cmbFilterNames);
    // activated is the user's pick only; selections made by code do not emit it.
    connect(cmbFilterNames, &QComboBox::activated, this, &FilterView::cmbFilterNames_Click);
    resize(cmbFilterNames->sizeHint().width(), cmbFilterNames->sizeHint().height());
    InitProperties();
}

FilterView::~FilterView() = default;

void FilterView::InitProperties()
{
    setFilter(QString());
    cmbFilterNames->setProperty("Tag", u"0"_s);
}

void FilterView::ReadProperties() { InitProperties(); }

void FilterView::setFilterIndex(qint16 v)
{
    if (v < 0)
        return;
    // Stored even when there is no such row yet; setFilter tries the index again once it has
    // filled the list.
    m_FilterIndex = v;
    ignoreErrors([&] {
        if (cmbFilterNames->count() > 0 && v < cmbFilterNames->count())
            selectRow(v);
    });
}

qint16 FilterView::IndexOfFilter(const QString &sFilter) const
{
    for (int i = 0; i < m_patterns.size(); ++i)
        if (m_patterns[i].compare(sFilter, Qt::CaseInsensitive) == 0)
            return qint16(i);
    // The same value as a match in the first row, so a caller cannot tell the two apart.
    return 0;
}

QString FilterView::shownPattern() const
{
    const int row = cmbFilterNames->currentIndex();
    return row >= 0 && row < m_patterns.size() ? m_patterns[row] : QString();
}

QString FilterView::SelSaveType() const
{
    // ".JPG.JPEG" splits into "", "JPG" and "JPEG", so piece 1 gives "jpg"; "*.*" has "*" there
    // and gives an empty string.
    const QStringList pieces = shownPattern().split(u'.');
    if (pieces.size() < 2 || pieces[1].trimmed() == u"*"_s)
        return QString();
    return pieces[1].toLower();
}

QString FilterView::VBFilter() const
{
    const QStringList pieces = shownPattern().split(u'.');
    QString out;
    for (int i = 0; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        out += u"*."_s + pieces[i];
        if (i != pieces.size() - 1)
            out += u';';
    }
    return out;
}

QString FilterView::Filter() const { return shownPattern(); }

void FilterView::setFilter(const QString &v)
{
    cmbFilterNames->clear();
    m_patterns.clear();
    const QStringList parts = v.split(u'|');
    // An empty string still splits into one part, so it takes the fallback row. An odd number of
    // parts does too, as a description would lack its pattern.
    if (parts.size() >= 2 && parts.size() % 2 == 0) {
        // The flag is read only here, so it must be set before the filter. With it on, the first
        // given pair becomes row 1, not row 0.
        if (m_FileFilterFlag & UseAutoFilter) {
            cmbFilterNames->addItem(u"All Supported Files"_s);
            // Holds the place of row 0 so that both lists stay aligned; the joined pattern is
            // known only after the loop.
            m_patterns << QString();
        }
        QString all;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            const QString pattern = parts[i + 1].trimmed();
            cmbFilterNames->addItem(parts[i].trimmed());
            m_patterns << pattern;
            // ".JPG" and ".PNG" join to ".JPG.PNG"; a pattern with "*" is left out of the union.
            if (!pattern.contains(u'*'))
                all += pattern;
        }
        m_AllSupportedFmts = all;
        if (m_FileFilterFlag & UseAutoFilter)
            m_patterns[0] = all;
    } else {
        SetAllFilesFilter();
    }
    if (cmbFilterNames->count() == 0)
        SetAllFilesFilter();
    ignoreErrors([&] {
        if (m_FilterIndex >= 0 && m_FilterIndex < cmbFilterNames->count())
            selectRow(m_FilterIndex);
        else if (cmbFilterNames->count() > 0)
            selectRow(0);
    });
}

void FilterView::SetAllFilesFilter()
{
    cmbFilterNames->clear();
    m_patterns.clear();
    cmbFilterNames->addItem(u"All Files (*.*)"_s);
    m_patterns << u"*.*"_s;
    m_AllSupportedFmts = u"*.*"_s;
}

void FilterView::selectRow(int row)
{
    // Set only around the call, so that a click handler run from within it would neither store the
    // index nor raise Change.
    m_ignoreClick = true;
    cmbFilterNames->setCurrentIndex(row);
    m_ignoreClick = false;
}

void FilterView::cmbFilterNames_Click(int index)
{
    if (m_ignoreClick) {
        m_ignoreClick = false;
        return;
    }
    m_FilterIndex = qint16(index);
    cmbFilterNames->update();
    Q_EMIT Change();
}

void FilterView::WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId)
{
    m_help.WhatsThisHelp(cmbFilterNames, this, sWhatsThisHelpFile, lWhatsThisHelpId);
}

void FilterView::StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId)
{
    m_help.StdHelp(cmbFilterNames, this, sStdHelpFile, lHelpContextId);
}

void FilterView::setbWhatsThisHelp(bool v) { m_help.setMode(cmbFilterNames, this, v); }

void FilterView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The combo box follows the width but keeps its own preferred height, however tall the control
    // is made.
    if (width() > 0)
        cmbFilterNames->setGeometry(0, 0, width(), cmbFilterNames->sizeHint().height());
}
