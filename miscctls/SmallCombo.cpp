// miscctls/SmallCombo.cpp
#include "miscctls/SmallCombo.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <qdrawutil.h>

#include "miscctls/App.h"
#include "miscctls/ControlSupport.h"
#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;
using namespace ZxMiscCtlsV3;

namespace {

// Builds a drop-down from two child widgets, a painted box and a list, and treats the list's
// hidden flag as the open or closed state. A press on the box toggles the list and changes the
// widget's height to make room for it. A change of the list's selection, by mouse or by code, runs
// through List1_Click, which copies the text to the box, closes the list and emits Click. Members
// that only edit the rows set m_quiet meanwhile, so that signal is ignored. The help members write
// to the help file shared through App, where the last write wins.
constexpr int boxHeight = 17;
constexpr int boxBorder = 2;          // the sunken frame on each side
constexpr int listHeightTwips = 570;
constexpr quint32 defForeColor = OleColor::vbButtonText;
constexpr quint32 designBackColor = OleColor::vbWindowBackground;

QFont smallFont()
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(6.75);
    return f;
}

} // namespace

// The box: draws through its owner and hands it its mouse presses in client pixels.
class SmallComboBox : public QWidget
{
public:
    explicit SmallComboBox(SmallCombo *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(u"Picture1"_s);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_owner->Picture1_Paint(p);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // The combo counts from inside the frame, so the border is subtracted: a press at (86, 5)
        // arrives as (84, 3), on the left edge of the arrow in a box 105 pixels wide.
        m_owner->Picture1_MouseDown(e->button(), e->position().toPoint() - QPoint(boxBorder, boxBorder));
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_owner->Picture1_MouseUp(); }

private:
    SmallCombo *m_owner;
};

SmallCombo::SmallCombo(QWidget *parent)
    : QWidget(parent), m_arrowState(DFCS_SCROLLDOWN), m_BackColor(designBackColor), m_ForeColor(defForeColor)
{
    setFont(smallFont());
    Picture1 = new SmallComboBox(this);
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Must be decimal text from the start, because setbWhatsThisHelp parses it and throws when it
    // is no number.
    List1->setProperty("Tag", u"0"_s);
    // An explicit hide keeps the list closed when the parent is shown; Qt would otherwise show the
    // child along with it.
    List1->hide();
    // Mouse presses reach the viewport, not the list itself, so the filter sits there to note the
    // chosen row before the view changes it.
    List1->viewport()->installEventFilter(this);
    setFocusProxy(Picture1);
    // The list reports a click when its selection changes. Entering it with the keyboard only moves
    // its cursor, so focusing the open list does not choose an entry.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_quiet)
            List1_Click();
    });
    // A press on the entry that is already chosen chooses it again, so the list can be closed on it.
    connect(List1, &QListWidget::pressed, this, [this](const QModelIndex &index) {
        // With row 2 chosen, a press on row 2 changes no selection and is taken here. A press on
        // row 3 has already gone through the selection signal, which hid the list, so Click is not
        // raised twice.
        if (!m_quiet && !List1->isHidden() && index.row() == m_rowBeforePress)
            List1_Click();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
        // A window that loses activation takes the focus nowhere; that is not leaving the control.
        if (inside(old) && now && !inside(now))
            exitFocus();
    });
    applyColours();
    resize(105, boxHeight);
}

SmallCombo::~SmallCombo()
{
    // The children go after this part of the object; their last signals must not reach it.
    disconnect(m_focusWatch);
    List1->disconnect(this);
}

QSize SmallCombo::sizeHint() const { return QSize(105, boxHeight); }

QString SmallCombo::List(qint16 Index) const
{
    const QListWidgetItem *item = List1->item(Index);
    // QListWidget gives a null item for a row outside the list, -1 included, so clearing the
    // choice shows an empty text.
    return item ? item->text() : QString();
}

void SmallCombo::setList(qint16 Index, const QString &v)
{
    checkIndex(Index, List1->count() - 1, RuntimeErrors::InvalidPropertyArrayIndex);
    List1->item(Index)->setText(v);
}

qint16 SmallCombo::ListIndex() const
{
    // The selection counts, not the current row, because the keyboard cursor can stand on a row
    // that is not chosen.
    const QModelIndexList rows = List1->selectionModel()->selectedRows();
    return rows.isEmpty() ? qint16(-1) : qint16(rows.first().row());
}

void SmallCombo::setListIndex(qint16 v)
{
    // The list reports a change of its selection as a click.
    if (v == -1) {
        // Unless m_quiet is set, deselecting a chosen row raises Click; with nothing chosen no
        // signal comes. NoUpdate then moves the cursor without touching the selection again.
        List1->clearSelection();
        List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return;
    }
    checkIndex(v, List1->count() - 1, RuntimeErrors::InvalidPropertyValue);
    List1->setCurrentRow(v, QItemSelectionModel::ClearAndSelect);
}

void SmallCombo::RemoveItem(qint16 Index)
{
    checkIndex(Index, List1->count() - 1, RuntimeErrors::InvalidProcedureCall);
    // m_quiet returns to its earlier value on every way out, exceptions included. The box keeps
    // showing the text chosen last even when that entry is removed.
    const QScopedValueRollback quiet(m_quiet, true);
    if (Index == ListIndex())
        setListIndex(-1);   // removing the chosen entry leaves no choice
    // takeItem hands the item over to the caller, who must delete it.
    delete List1->takeItem(Index);
    m_newIndex = -1;
}

void SmallCombo::Refresh()
{
    update();
    Picture1->update();
}

qint16 SmallCombo::ListCount() const { return qint16(List1->count()); }

void SmallCombo::AddItem(const QString &Item, const QVariant &Index)
{
    const QScopedValueRollback quiet(m_quiet, true);
    // Without Index the entry goes to the end. With three entries, positions 0 to 3 are accepted
    // and 3 also appends.
    int at = List1->count();
    if (Index.isValid()) {
        bool ok = false;
        at = Index.toInt(&ok);
        if (!ok)
            throw ZxError(RuntimeErrors::TypeMismatch);
        checkIndex(at, List1->count(), RuntimeErrors::InvalidProcedureCall);
    }
    // At 32767 entries the last row is 32766 and the count still fits qint16; one more would not.
    if (List1->count() >= 32767)
        throw ZxError(RuntimeErrors::OutOfMemory);   // positions are 16-bit
    List1->insertItem(at, Item);
    m_newIndex = qint16(at);
}

void SmallCombo::Clear()
{
    const QScopedValueRollback quiet(m_quiet, true);
    List1->clear();
    m_newIndex = -1;
}

void SmallCombo::setBackColor(quint32 v)
{
    if (v == m_BackColor)
        return;
    m_BackColor = v;
    applyColours();
    Picture1->update();
    Q_EMIT PropertyChanged(u"BackColor"_s);
}

void SmallCombo::setForeColor(quint32 v)
{
    if (v == m_ForeColor)
        return;
    m_ForeColor = v;
    applyColours();
    Picture1->update();
    Q_EMIT PropertyChanged(u"ForeColor"_s);
}

void SmallCombo::WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId)
{
    m_WhatsThisHelpFile = sWhatsThisHelpFile;
    // The file name is kept in either mode, but only the active mode may change the shared help
    // file; StdHelp does the reverse.
    if (m_bWhatsThisHelp)
        App::setHelpFile(sWhatsThisHelpFile);
    List1->setProperty("Tag", QString::number(lWhatsThisHelpId));
    setHelpIds("WhatsThisHelpID", lWhatsThisHelpId);
}

void SmallCombo::StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId)
{
    m_StdHelpFile = sStdHelpFile;
    if (!m_bWhatsThisHelp)
        App::setHelpFile(sStdHelpFile);
    setHelpIds("HelpContextID", lHelpContextId);
}

void SmallCombo::setbWhatsThisHelp(bool v)
{
    m_bWhatsThisHelp = v;
    if (v) {
        bool ok = false;
        // The id comes from the list's Tag, which switching off leaves alone, so switching on
        // again brings back the same id.
        const qint32 id = List1->property("Tag").toString().toInt(&ok);
        if (!ok)
            throw ZxError(RuntimeErrors::TypeMismatch);
        setHelpIds("WhatsThisHelpID", id);
        App::setHelpFile(m_WhatsThisHelpFile);
    } else {
        setHelpIds("WhatsThisHelpID", 0);
        App::setHelpFile(m_StdHelpFile);
    }
}

void SmallCombo::InitProperties()
{
    ignoreErrors([&] { setForeColor(defForeColor); });
    List1->setProperty("Tag", u"0"_s);
}

void SmallCombo::ReadProperties(const PropertyBag &bag)
{
    ignoreErrors([&] {
        const quint32 v = quint32(bag.ReadProperty(u"ForeColor"_s, qint32(defForeColor)).toInt32());
        if (v != m_ForeColor) {
            m_ForeColor = v;   // restoring is not a change of the stored data
            applyColours();
            Picture1->update();
        }
    });
    List1->setProperty("Tag", u"0"_s);
}

void SmallCombo::WriteProperties(PropertyBag &bag) const
{
    ignoreErrors([&] { bag.WriteProperty(u"ForeColor"_s, qint32(m_ForeColor), qint32(defForeColor)); });
}

void SmallCombo::setAmbientUserMode(bool v)
{
    m_userMode = v;
    if (!v && height() != boxHeight)
        resize(width(), boxHeight);
}

void SmallCombo::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    StepRunner steps;
    steps.run([&] { Picture1->setGeometry(0, 0, width(), boxHeight); });
    steps.run([&] {
        // This resize enters resizeEvent again; the second pass finds the height right and does
        // not resize.
        if (!m_userMode && height() != boxHeight)
            resize(width(), boxHeight);
    });
    steps.run([&] {
        // The list sits directly under the box, 570 twips or 38 pixels high at 15 twips each, and
        // so outside the closed widget's 17 pixels.
        List1->setGeometry(Picture1->x(), Picture1->y() + boxHeight, Picture1->width(),
                           Twips::toPixelsY(listHeightTwips));
    });
    steps.run([&] {
        // 21 is the arrow's 17 pixels plus the 2-pixel frame on both sides. A box 105 wide gives
        // left 84, and the arrow covers x 84 to 100 and y 0 to 12, ending flush with the client
        // area.
        const int left = Picture1->width() - 21;
        m_arrowRect = QRect(QPoint(left, 0), QPoint(left + 17 - 1, 13 - 1));
    });
}

void SmallCombo::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        Picture1->update();
}

bool SmallCombo::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == List1->viewport() && e->type() == QEvent::MouseButtonPress)
        m_rowBeforePress = ListIndex();
    return QWidget::eventFilter(watched, e);
}

void SmallCombo::Picture1_MouseDown(Qt::MouseButton button, const QPoint &clientPos)
{
    if (button != Qt::LeftButton)
        return;
    StepRunner steps;
    steps.run([&] { raise(); });
    steps.run([&] { List1->setVisible(List1->isHidden()); });
    steps.run([&] {
        if (m_userMode && !List1->isHidden()) {
            List1->setGeometry(Picture1->x(), Picture1->y() + Picture1->height(), Picture1->width(), List1->height());
            // Opening takes the height from 17 to 17 + 38 = 55 pixels.
            resize(width(), Picture1->height() + List1->height());
            // Bounds included, as the press test of the arrow has always been.
            const QRect r = m_arrowRect;
            if (clientPos.x() >= r.left() && clientPos.x() <= r.right() + 1 && clientPos.y() >= r.top() &&
                clientPos.y() <= r.bottom() + 1)
                m_arrowState = DFCS_SCROLLDOWN | DFCS_PUSHED;
        } else {
            // Reached when the press closed the list, and in design mode, where the height stays
            // at the box's even with the list shown.
            resize(width(), Picture1->height());
        }
    });
    steps.run([&] { Picture1->update(); });
}

void SmallCombo::Picture1_MouseUp()
{
    m_arrowState = DFCS_SCROLLDOWN;
    Picture1->update();
}

void SmallCombo::Picture1_Paint(QPainter &p)
{
    StepRunner steps;
    const QRect client = Picture1->rect().adjusted(boxBorder, boxBorder, -boxBorder, -boxBorder);
    // Frame and background use box coordinates, so they come before the translation; text and
    // arrow then count from inside the frame. The arrow is drawn last and covers the end of a long
    // text.
    steps.run([&] { qDrawWinPanel(&p, Picture1->rect(), palette(), true); });
    steps.run([&] { p.fillRect(client, OleColor::toQColor(m_BackColor)); });
    p.setClipRect(client);
    p.translate(client.topLeft());
    steps.run([&] {
        const QFontMetrics fm(font());
        p.setFont(font());
        p.setPen(OleColor::toQColor(m_ForeColor));
        p.drawText(QPointF(1.3, fm.ascent()), m_shownText);
    });
    steps.run([&] { drawFrameControl(p, m_arrowRect, DFC_SCROLL, m_arrowState, palette()); });
}

void SmallCombo::List1_Click()
{
    StepRunner steps;
    steps.run([&] {
        m_shownText = List(ListIndex());
        Picture1->setAccessibleName(m_shownText);
    });
    steps.run([&] { List1->hide(); });
    steps.run([&] { Picture1->update(); });
    steps.run([&] { resize(width(), Picture1->height()); });
    // Emitted last, so a handler finds the new text in place and the list closed.
    Q_EMIT Click();
}

void SmallCombo::exitFocus()
{
    // Leaving closes the list without choosing, so no Click is emitted.
    List1->hide();
    ignoreErrors([&] { resize(width(), Picture1->height()); });
}

void SmallCombo::applyColours()
{
    QPalette pal = List1->palette();
    pal.setColor(QPalette::Base, OleColor::toQColor(m_BackColor));
    pal.setColor(QPalette::Text, OleColor::toQColor(m_ForeColor));
    List1->setPalette(pal);
}

void SmallCombo::setHelpIds(const char *name, qint32 id)
{
    List1->setProperty(name, id);
    Picture1->setProperty(name, id);
    setProperty(name, id);
}

void SmallCombo::checkIndex(int index, int last, qint32 error) const
{
    // The upper bound is inclusive. For an empty list, callers that need an existing row pass -1,
    // so every index fails.
    if (index < 0 || index > last)
        throw ZxError(error);
}
