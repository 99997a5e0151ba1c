// A small window for a look under Xvfb at the crop mode and the free rotation over a real photograph:
//   demo_EngineCrop PICTURE OUTFOLDER crop|rotate
// crop: enters the crop mode and drags the right edge and the bottom-right corner with the mouse;
// rotate: turns the picture by 12 degrees with an orange fill (a scripted free-rotate dialog). Both
// then save the output (fitted into 800 x 600) and a 100 x 100 thumbnail into OUTFOLDER and print
// their paths. The window stays open until it is closed.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/engine/abiEngineDialogs.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/DemoWindow.h"
#include "app/model/abiImageSettingValues.h"
#include "testsupport/SandboxHome.h"

namespace {
// The free-rotate dialog answered at once.
struct TurnBy12 : abiEngineDialogs
{
    // The other dialogs answer false or do nothing, as neither mode of the demo needs them.
    bool ShowCompressForm(const QImage &, abiImage &, clsPictureInfo *, clsImageEditor &) override { return false; }
    bool ShowColorForm(const QImage &, abiImageSettings &) override { return false; }
    RotateResult Rotate(ImagingCtl &, abiPreferences &prefs, bool, const QString &name, bool createNew,
                        const QString &) override
    {
        // An angle of 12 degrees with an orange fill. With createNew the result carries a new
        // temporary name from the preferences, else the name it was given. The control is left
        // alone: this object gives the answer, it does not turn the picture.
        return {false, 12, QColor(255, 140, 0), createNew ? prefs.GetNewTmpDataFName(name) : name};
    }
    void ShowImageInformation(abiImage &, abiPreferences &) override {}
    bool ShowTNPreview(clsImageEditor &, clsPictureInfo *, clsBatch *, abiImage &, bool &) override { return false; }
};
} // namespace

// Sets up the window, options, image record and engine in that order, then leaves the work to a
// timer that fires inside app.exec(). The timer's function captures these locals by reference,
// which holds because main does not leave exec while it runs.
int main(int argc, char **argv)
{
    // Kept in a variable until main ends, since the temporary folder is removed with the object;
    // declared before app, it also outlives it.
    const auto sandbox = sandboxHome();
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    const QString mode = QString::fromLocal8Bit(argv[3]);
    DemoWindow w(QStringLiteral("Engine: ") + mode);
    // These names stand for w's own members. w is declared before engine, so the controls outlive
    // the engine that is given pointers to them.
    auto &[window, status, area, display, thumb, cache, pic, view, host] = w;
    clsOptions options;
    // Overwrites preset 1 with 100 x 100; setThumbNailSelSize(1) below selects it.
    options.UserDefSettingValues().setThumbNailWidth(1, 100);
    options.UserDefSettingValues().setThumbNailHeight(1, 100);
    QDir().mkpath(options.Preferences()->TmpDataFolder());
    clsPictureInfo info;
    clsImageEditor engine;
    TurnBy12 dialogs;
    engine.setDialogs(&dialogs);
    TestImage img;
    img.input = QString::fromLocal8Bit(argv[1]);
    // The same folder the preferences use, so a temporary input name that the record is given
    // becomes a full path.
    img.tmpFolder = options.Preferences()->TmpDataFolder();
    abiImageSettings &s = img.settings;
    // Preset 0 becomes the 800 x 600 box that setResizeSelSize(0) selects.
    options.UserDefSettingValues().setResizeWidth(0, 800);
    options.UserDefSettingValues().setResizeHeight(0, 600);
    s.setResize(true), s.setResizeSelSize(0);
    // Type 1 takes the manual margins, the ones the status line shows through CropR, rather than
    // the automatic ones.
    s.setCropType(1);
    s.setThumbNail(true), s.setThumbNailSelSize(1);
    s.setCompress(true), s.setCompressSelLevel(3), s.setCompressQIdxManual(20), s.setProgressive(true);
    host.current = &img;
    engine.InitEditor(&host, &display, &thumb, &cache, view, &options);
    engine.SetPictureInfo(&info);
    window.resize(940, 720);
    window.show();
    // The delay lets the window be shown and laid out first; the fit reads the area's size and the
    // drags depend on the view's.
    QTimer::singleShot(300, [&] {
        engine.SetZoomToFit(1, area->width(), area->height());
        qint32 r = engine.EditAll(img, true);
        img.first = false;
        if (mode == QStringLiteral("crop")) {
            // Small enough to bring the far edges within reach of the mouse: a picture 4000 pixels
            // wide takes about 480 on screen.
            engine.SetZoomFactorManual(0.12f);
            engine.StartCropAndResizeMode();
            // Positions are in the view's own pixels. The stop halfway gives the view a move with
            // the button down before the final one, as a real drag would.
            auto drag = [&](QPoint from, QPoint to) {
                QTest::mouseMove(view, from);
                QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
                QTest::mouseMove(view, (from + to) / 2);
                QTest::mouseMove(view, to);
                QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
            };
            // Grabs the right edge 4 pixels inside the view, at half height, and pulls it 76
            // pixels to the left.
            drag(QPoint(view->width() - 4, view->height() / 2), QPoint(view->width() - 80, view->height() / 2));
            // The view's size is read again here, so the corner is found where the first drag left
            // it. The pull is 56 pixels left and 36 up.
            drag(QPoint(view->width() - 4, view->height() - 4), QPoint(view->width() - 60, view->height() - 40));
        } else {
            // A step runs just while r is 0, so r keeps the first failure. Setting the zoom is not
            // guarded and happens either way.
            r = r ? r : engine.ShowRotateForm(img);
            engine.SetZoomToFit(1, area->width(), area->height());
            r = r ? r : engine.EditAll(img, true);
        }
        // Both saves are tried whatever r holds, and their results are shown separately from it.
        const qint32 saved = engine.SaveImage(img, out + QStringLiteral("output.jpg"), false, false, true);
        const qint32 tn = engine.SaveThumbNail(thumb, img, out + QStringLiteral("thumb.jpg"), false, false);
        // Each arg fills the lowest placeholder number still left, so the calls must stay in the
        // order %1 to %14.
        status->setText(QStringLiteral("%1: in %2 x %3, out %4 x %5 (%6 bytes), thumbnail %7 x %8 (%9 bytes), "
                                       "crop %10/%11, results %12 %13 %14")
                            .arg(mode).arg(img.inW).arg(img.inH).arg(img.iw).arg(img.ih).arg(img.newSize)
                            .arg(img.tnW).arg(img.tnH).arg(img.tnSize).arg(double(s.CropR())).arg(s.Crop())
                            .arg(r).arg(saved).arg(tn));
        std::printf("%s\n%s\ninput %s\n", qPrintable(out + QStringLiteral("output.jpg")),
                    qPrintable(out + QStringLiteral("thumb.jpg")), qPrintable(img.input));
        // The program stays in its event loop, so without the flush a script reading through a
        // pipe might not see the paths until the window closes.
        std::fflush(stdout);
    });
    return app.exec();
}
