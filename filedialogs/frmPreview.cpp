/*
 * Shows one picture at its own size in a window centred on the screen, or maximised when the
 * picture does not fit. setPicture has to succeed before the window is shown, because showEvent
 * sizes the window from the label that setPicture resized. Closing goes through done, which drops
 * the pixmap, so each new showing needs setPicture again.
 */
#include "filedialogs/frmPreview.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "filedialogs/DialogLayout.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/ScreenPointer.h"

using namespace Qt::StringLiterals;

frmPreview::frmPreview(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmPreview"_s);
    DialogLayout::makeFixedDialog(this);
    setWindowTitle(u"Preview"_s);
    Image1 = DialogLayout::named(new QLabel(this), "Image1");
    Image1->move(0, 0);
    Image1->installEventFilter(this);
}

frmPreview::~frmPreview() = default;

bool frmPreview::setPicture(const QString &path)
{
    // The imaging control reads the file, so a damaged picture opens no window.
    ImagingCtl loader;
    if (!loader.LoadFile(path))
        return false;
    const QImage img = loader.Picture();
    Image1->setPixmap(QPixmap::fromImage(img));
    Image1->resize(img.size());
    return true;
}

void frmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Resize();
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

void frmPreview::Form_Resize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    // The difference between frame and client size is the window border. With a border of 16, a
    // screen area 1920 wide holds pictures up to 1904, and one of 800 is placed (1920 - 800 - 16)
    // / 2 = 552 from the left.
    const int borderW = frameGeometry().width() - width();
    const int borderH = frameGeometry().height() - height();
    const QSize pic = Image1->size();
    if (area.width() - borderW >= pic.width() && area.height() - borderH >= pic.height()) {
        setFixedSize(pic);
        move(area.left() + (area.width() - pic.width() - borderW) / 2,
             area.top() + (area.height() - pic.height() - borderH) / 2);
    } else {
        // A fixed size would keep the window from filling the screen, so the limits are lifted
        // before it is maximised.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    m_inResize = false;
}

bool frmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPreview::done(int r)
{
    // accept and reject both end here, so the picture's memory is released whichever way the
    // dialog closes.
    Image1->setPixmap(QPixmap());
    QDialog::done(r);
}
