// Shows one of the image dialogs on the real libraries, for looking at it under a real X server
// (run it with HOME pointing at a scratch folder):
//   pelmora_dialogs_demo colour | compress | rotate-drag | rotate-fill | factors | info [large]
// Each mode puts the dialog into the state worth looking at and leaves it open; "large" gives it the
// values of a big photograph with a long name (16 MB, 5640 x 3172).
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/frmCompressForm.h"
#include "app/dialogs/frmRotateForm.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImage.h"
#include "app/model/clsImageSettings.h"
#include "app/mainwindow/ProgramParts.h"
#include "platform/SystemBeep.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/ImageMakers.h"

namespace {

// Finds a widget by object name inside the active modal dialog. It gives null both when no dialog
// is modal and when the dialog has no child of that type and name, so each caller tests the result
// before using it.
template <typename W> W *child(const char *name)
{
    QWidget *dlg = QApplication::activeModalWidget();
    return dlg ? dlg->findChild<W *>(QString::fromLatin1(name)) : nullptr;
}

// The Show calls in main block until the dialog closes, so anything to be done inside a dialog has
// to be queued here first; the timer then fires from the dialog's own event loop.
void later(int ms, std::function<void()> f)
{
    QTimer::singleShot(ms, qApp, std::move(f));
}

// Drags with press and move events. With release false the button stays down, which leaves the
// widget in the middle of its drag for the viewer to see.
void dragOn(QWidget *w, QPoint from, QPoint to, bool release)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    if (release)
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

} // namespace

// Builds the application state, then runs the branch for the mode. An unknown mode matches no
// branch, so the program opens nothing and still returns 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installProgramParts();
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    SystemBeep::setHandler([] {});
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("colour");
    gApp = std::make_unique<clsApplication>();
    abiPreferences &prefs = *gApp->clsOptions().Preferences();
    const bool large = argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("large");
    const QImage photo = large ? TestImages::photoLike(5640, 3172) : TestImages::photoLike(900, 640);
    const QString longName = QStringLiteral("Summer holiday at the lake house with the whole family 2026 (uncut).jpg");

    if (mode == QLatin1String("colour")) {
        clsImageSettings settings;
        settings.setColor(true);
        settings.setColorRedLevel(35);
        settings.setContrast(true);
        settings.setContrastLevel(20);
        DialogFactory::ShowColorForm(photo, settings, nullptr);
    } else if (mode == QLatin1String("compress")) {
        clsImage image;
        image.setOriginalInputFileName(large ? longName : QStringLiteral("IMG_0042.jpg"));
        image.setOrigFileSize(large ? 16 * 1024 * 1024 : 412 * 1024);
        // Level 3 is the manual choice, so the callback below compresses with index 30 and not
        // with one of the user's default indexes.
        image.ImageSettings()->setCompressSelLevel(3);
        image.ImageSettings()->setCompressQIdxManual(30);
        CompressServices engine;
        QObject broadcaster;
        // Does the engine's work for the dialog: compresses what the control holds into memory,
        // loads the result back so that the control shows the losses, and records the new size.
        // Returning 0 reports success.
        engine.CompressInto = [](ImagingCtl &ctl, abiImage &i) -> qint32 {
            const abiImageSettings &s = *i.ImageSettings();
            const qint16 q = s.CompressSelLevel() == 3 ? s.CompressQIdxManual()
                                                       : gApp->clsOptions().UserDefSettingValues().CompressQIdx(s.CompressSelLevel());
            const clsCompFactors &f = gApp->clsOptions().CompFactors();
            ctl.setSaveToMemory(true);
            ctl.setLumFactor(int(f.LumFactor(q)));
            ctl.setChromFactor(int(f.ChromFactor(q)));
            ctl.setSubSampling(s.CompressSubSample());
            ctl.Save();
            ctl.LoadFromMemory(ctl.MemoryHandle());
            i.setNewFileSize(qint32(ctl.FileSize()));
            // The first compression comes before the window shows, as the engine's broadcast does.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dlg = qobject_cast<frmCompressForm *>(w))
                    dlg->mclsPictureInfo_PictureInfo(i);
            return 0;
        };
        // The delay lets the dialog appear first. The drag moves 160 pixels left and 110 up, and
        // the call after it fills the texts again from the dialog's own image.
        later(600, [] {
            if (auto *v = child<ImagingCtl>("imxAfter"))
                dragOn(v, QPoint(300, 200), QPoint(140, 90), true);
            if (auto *v = qobject_cast<frmCompressForm *>(QApplication::activeModalWidget()))
                v->mclsPictureInfo_PictureInfo(v->CurrImage());
        });
        DialogFactory::ShowCompressForm(photo, image, &broadcaster, engine, nullptr);
    } else if (mode.startsWith(QLatin1String("rotate"))) {
        ImagingCtl cache;
        cache.setPicture(photo);
        const bool fill = mode == QLatin1String("rotate-fill");
        // Answers the colour choice at once with a fixed blue, so the click on cmdSelectColor
        // below opens no chooser.
        frmRotateForm::setColorChooserForTests([](const QColor &, QWidget *) { return QColor(40, 90, 200); });
        later(600, [fill] {
            auto *v = child<ImagingCtl>("imxImageEditor");
            if (!v)
                return;
            const QPoint c(v->width() / 2, v->height() / 2);
            // Screen y grows downwards, so going from (120, 0) to (110, -60) about the centre is a
            // counter-clockwise turn of about 28.6 degrees. Only rotate-fill releases the button;
            // rotate-drag stays in mid-drag.
            dragOn(v, c + QPoint(120, 0), c + QPoint(110, -60), fill);
            if (fill)
                if (auto *b = child<QPushButton>("cmdSelectColor"))
                    b->click();
        });
        QString name = large ? longName : QStringLiteral("IMG_0042.jpg"), caption;
        float angle = 0;
        quint32 colour = 0;
        DialogFactory::ShowRotateForm(&cache, prefs, true, name, true, caption, angle, colour, nullptr);
    } else if (mode == QLatin1String("factors")) {
        later(600, [] {
            auto *list = child<QTableWidget>("ListView1");
            auto *edit = child<QLineEdit>("txtEdit");
            if (!list || !edit)
                return;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4, 1)).center());
            // The wait lets the click take effect before typing. No Enter follows, so 300 stays in
            // the edit box as an entry not yet confirmed.
            QTimer::singleShot(100, [edit] {
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("300"));
            });
        });
        DialogFactory::ShowEditCompFactors(nullptr);
    } else if (mode == QLatin1String("info")) {
        clsImage image;
        image.setOriginalInputFileName(longName);
        image.setOrigFileSize(large ? 16 * 1024 * 1024 : 2410 * 1024);
        image.setInIWidth(large ? 5640 : 4000);
        image.setInIHeight(large ? 3172 : 3000);
        image.setIWidth(large ? 5640 : 1024);
        image.setIHeight(large ? 3172 : 768);
        image.setNewFileSize(large ? 9876 * 1024 : 212 * 1024);
        image.ImageSettings()->setThumbNail(true);
        image.setTNIWidth(120);
        image.setTNIHeight(90);
        image.setTNFileSize(6 * 1024);
        DialogFactory::ShowImageInformation(image, prefs, nullptr);
    }
    // Both globals are released while the QApplication still exists; left alone they would be
    // destroyed after main has returned. prefs refers into gApp and must not be used from here on.
    gApp.reset();
    gBatchLog.reset();
    return 0;
}
