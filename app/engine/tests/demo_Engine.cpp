// A small window that shows the engine driving the real view, for a look under Xvfb:
//   demo_Engine PICTURE fit|actual|peek
// fit: zoomed to fit the view area; actual: 100 %; peek: fitted, holding the colour peek (the picture
// without its colour adjustment). The window stays open until it is closed.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/clsOptions.h"
#include "app/engine/abiEngineHost.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/SandboxHome.h"
#include "app/engine/tests/TestImage.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"

namespace {
// The view area: centres the framed picture when it is smaller, else puts it at the top left.
struct Host : FakeHost
{
    QWidget *area = nullptr;
    SelectionCtl *view = nullptr;
    void CenterImage() override
    {
        const float w = view->CtlWidth(), h = view->CtlHeight();
        const float aw = float(area->width() * Twips::perPixelX()), ah = float(area->height() * Twips::perPixelY());
        view->Reposition(std::max(0.f, (aw - w) / 2), std::max(0.f, (ah - h) / 2));
    }
};
} // namespace

int main(int argc, char **argv)
{
    const auto sandbox = sandboxHome();
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Engine: ") + mode);
    auto *layout = new QVBoxLayout(&window);
    auto *status = new QLabel(&window);
    auto *area = new QWidget(&window);
    area->setMinimumSize(900, 640);
    area->setStyleSheet(QStringLiteral("background: #404040"));
    layout->addWidget(area);
    layout->addWidget(status);
    ImagingCtl display(&window), thumb(&window), cache(&window);
    for (ImagingCtl *c : {&display, &thumb, &cache})
        c->hide();
    auto *pic = new DynaPic(area);
    auto *view = new SelectionCtl(area);
    view->setChildControl(pic);
    view->setCtlVisible(true);
    clsOptions options;
    clsPictureInfo info;
    clsImageEditor engine;
    Host host;
    host.area = area;
    host.view = view;
    TestImage img;
    img.input = QString::fromLocal8Bit(argv[1]);
    img.settings.setColor(true);
    img.settings.setColorRedLevel(60);
    img.settings.setColorBlueLevel(-40);
    host.current = &img;
    engine.InitEditor(&host, &display, &thumb, &cache, view, &options);
    engine.SetPictureInfo(&info);
    window.resize(940, 720);
    window.show();
    QTimer::singleShot(200, [&] {
        if (mode == QStringLiteral("actual"))
            engine.SetZoomFactorManual(1.0f);
        else
            engine.SetZoomToFit(0, area->width(), area->height());
        qint32 r = engine.EditAll(img, true);
        img.first = false;
        if (mode == QStringLiteral("peek"))
            r = r ? r : engine.PeekColor(img, true);
        status->setText(QStringLiteral("%1: %2 x %3 in, %4 x %5 out, %6 bytes, zoom %7, result %8")
                            .arg(mode).arg(img.inW).arg(img.inH).arg(img.iw).arg(img.ih).arg(img.newSize)
                            .arg(double(view->ZoomFactor()), 0, 'f', 3).arg(r));
    });
    return app.exec();
}
