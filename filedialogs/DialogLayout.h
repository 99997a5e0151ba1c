#pragma once
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

#include "platform/Twips.h"

// Placing the dialogs' controls where their designs put them, in twips.
namespace DialogLayout {

template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline void placeTw(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(Twips::toPixels(QRectF(left, top, width, height)));
}

// A control with a text at its designed place, never smaller than its text needs, so no text is cut.
inline void placeTextTw(QWidget *w, double left, double top, double width, double height)
{
    QRect r = Twips::toPixels(QRectF(left, top, width, height));
    const QSize hint = w->sizeHint();
    r.setWidth(qMax(r.width(), hint.width()));
    r.setHeight(qMax(r.height(), hint.height()));
    w->setGeometry(r);
}

// A label or check box that sizes itself to its text at its designed place.
inline void placeAutoTw(QWidget *w, double left, double top)
{
    w->adjustSize();
    w->move(Twips::toPixels(QPointF(left, top)));
}

// The fonts here are wider than the designs assumed: a control that its caption would run under
// gives way, keeping its right edge.
inline void keepRightOf(QWidget *caption, QWidget *control)
{
    const int left = caption->geometry().right() + 5;
    if (control->x() >= left)
        return;
    const int right = control->geometry().right();
    control->setGeometry(left, control->y(), right - left + 1, control->height());
}

// A check box that would run under the control right of it moves left.
inline void keepLeftOf(QWidget *w, QWidget *control)
{
    const int overlap = w->geometry().right() + 5 - control->x();
    if (overlap > 0)
        w->move(w->x() - overlap, w->y());
}

// A control that would run under the one right of it ends before it.
inline void endBefore(QWidget *w, QWidget *control)
{
    if (w->geometry().right() + 5 > control->x())
        w->resize(control->x() - 5 - w->x(), w->height());
}

// Fixed dialog border without minimise and maximise buttons, kept out of the task bar.
inline void makeFixedDialog(QDialog *d)
{
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                      | Qt::MSWindowsFixedSizeDialogHint);
    d->setSizeGripEnabled(false);
}

// The least width of a window whose title bar shows the whole title: the title in the bold system
// font (window managers draw titles in their own font, bold and no larger as a rule) and room for
// three title-bar buttons on either side of it, as a title centred between the window icon and the
// buttons needs.
inline int widthForTitle(const QString &title)
{
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    return fm.horizontalAdvance(title) + 6 * (fm.height() + 6);
}

// The client area holds every visible control with a margin, so nothing is cut off at the edges
// whatever the fonts.
inline void fitClient(QWidget *w, int minWidthPx = 0, int minHeightPx = 0)
{
    QRect r;
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && !c->isWindow() && !c->isHidden())
            r = r.united(c->geometry());
    }
    const int width = qMax(minWidthPx, r.right() + 1 + Twips::toPixelsX(105));
    const int height = qMax(minHeightPx, r.bottom() + 1 + Twips::toPixelsY(105));
    w->setFixedSize(width, height);
}

inline void centreOnScreen(QWidget *w)
{
    QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect a = s->availableGeometry();
    w->move(a.left() + (a.width() - w->frameGeometry().width()) / 2,
            a.top() + (a.height() - w->frameGeometry().height()) / 2);
}

} // namespace DialogLayout
