#include "app/core/frmSplash.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/core/modSubMain.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;

namespace {

template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Swallows the key-down and key-up of F1, so that no help starts while the splash shows.
class F1Filter : public QObject
{
public:
    explicit F1Filter(QObject *parent)
        : QObject(parent)
    {
        setObjectName(u"F1Filter"_s);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride) {
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QString &family, qreal points,
              bool boldItalic, int leftTwips, int topTwips)
{
    auto *l = named(new QLabel(text, parent), name);
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(boldItalic);
    f.setItalic(boldItalic);
    l->setFont(f);
    l->setAutoFillBackground(false);
    l->move(Twips::toPixelsX(leftTwips), Twips::toPixelsY(topTwips));
    l->adjustSize();
    return l;
}

} // namespace

// The resources of a static library are linked only when something asks for them.
static void initCoreResources()
{
    Q_INIT_RESOURCE(core);
}

frmSplash::frmSplash(QWidget *parent)
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    initCoreResources();
    setObjectName(u"frmSplash"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixelsX(3960), Twips::toPixelsY(2955));
    // A fixed dialog border without a title bar.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Timer1 = named(new QTimer(this), u"Timer1"_s);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    imgLogoPic = named(new QLabel(this), u"imgLogoPic"_s);
    imgLogoPic->setPixmap(QPixmap(u":/pelmora/logo.png"_s));
    imgLogoPic->setScaledContents(true);
    imgLogoPic->setGeometry(Twips::toPixels(QRectF(240, 1200, 3000, 1515)));

    // A control array: Label_0 the product, Label_1 the slogan, Label_2 the mark.
    const QString sans = u"MS Sans Serif"_s;
    Label_0 = label(this, u"Label_0"_s, u"Pelmora"_s, sans, 24, true, 480, 120);
    Label_1 = label(this, u"Label_1"_s, QString(), sans, 9.75, true, 720, 645);
    Label_1->setAlignment(Qt::AlignCenter);
    Label_2 = label(this, u"Label_2"_s, u"(TM)"_s, u"Arial"_s, 6.75, false, 3360, 120);
    for (int i = 0; i < 3; ++i)
        findChild<QLabel *>(u"Label_%1"_s.arg(i))->setProperty("Index", i);

    // Key preview: the window sees every key before its controls.
    installEventFilter(new F1Filter(this));
}

frmSplash::~frmSplash()
{
    handOver();
}

void frmSplash::setClientForm(QWidget *v)
{
    m_ClientForm = v;
}

qint16 frmSplash::TimeOutInterval() const
{
    return m_TimeOutInterval;
}

void frmSplash::setTimeOutInterval(qint16 v)
{
    m_TimeOutInterval = v;
}

void frmSplash::setClockForTests(std::function<qint64()> msecs)
{
    m_clock = std::move(msecs);
}

qint64 frmSplash::now() const
{
    if (m_clock)
        return m_clock();
    static QElapsedTimer monotonic;
    if (!monotonic.isValid())
        monotonic.start();
    return monotonic.elapsed();
}

void frmSplash::Load()
{
    m_start = now();
    qint16 index = -1;
    // A label shows "&&" as it is; the slogan's doubled ampersand stands for one.
    Label_1->setText(modSubMain::NextLogoMsg(index).replace(u"&&"_s, u"&"_s));
    fitSlogan();
    imgLogoPic->raise();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    show();
    repaint();
    if (m_ClientForm)
        QMetaObject::invokeMethod(m_ClientForm, "Load", Qt::DirectConnection);
    m_loaded = true;
    Timer1->setInterval(50);
    Timer1->start();
}

void frmSplash::fitSlogan()
{
    // The slogan keeps its place while it fits; a wider font than the design's centres it on the
    // window instead, and makes it smaller only when even that is not enough.
    const int room = width() - 2 * (frameWidth() + 2);
    QFont f = Label_1->font();
    Label_1->adjustSize();
    while (Label_1->width() > room && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        Label_1->setFont(f);
        Label_1->adjustSize();
    }
    const int designLeft = Twips::toPixelsX(720);
    if (designLeft + Label_1->width() > width() - frameWidth())
        Label_1->move(std::max(0, (width() - Label_1->width()) / 2), Label_1->y());
}

void frmSplash::Timer1_Timer()
{
    const float elapsed = float(now() - m_start) / 1000.0f;
    if (elapsed > float(m_TimeOutInterval)) {
        Timer1->stop();
        CloseSplash();
    }
}

void frmSplash::CloseSplash()
{
    if (!m_loaded)
        return;
    Timer1->stop();
    close();
    QCoreApplication::processEvents();
}

void frmSplash::closeEvent(QCloseEvent *e)
{
    // The splash cannot go before its client has loaded: the client would never be shown.
    if (!m_loaded) {
        e->ignore();
        return;
    }
    handOver();
    QFrame::closeEvent(e);
}

void frmSplash::handOver()
{
    if (m_handedOver || !m_loaded)
        return;
    m_handedOver = true;
    Timer1->stop();
    // The client shows before the splash is gone, so the program never lacks a visible window and
    // never quits in between.
    if (m_ClientForm)
        ignoreErrors([&] { m_ClientForm->show(); });
}
