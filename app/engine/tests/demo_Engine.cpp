// A small window that shows the engine driving the real view, for a look under Xvfb:
//   demo_Engine PICTURE fit|actual|peek
// fit: zoomed to fit the view area; actual: 100 %; peek: fitted, holding the colour peek (the picture
// without its colour adjustment). The window stays open until it is closed.
#include <QApplication>
#include <QTimer>

#include "app/core/clsOptions.h"
#include "app/engine/abiEngineHost.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/DemoWindow.h"
#include "testsupport/SandboxHome.h"

int main(int argc, char **argv)
{
    const auto sandbox = sandboxHome();
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    DemoWindow w(QStringLiteral("Engine: ") + mode);
    auto &[window, status, area, display, thumb, cache, pic, view, host] = w;
    clsOptions options;
    clsPictureInfo info;
    clsImageEditor engine;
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
