/*
 * Connects the engine's dialog interface to the program's dialogs. Each launcher passes the
 * engine's data on with the stored owner as parent and turns the outcome into what the engine
 * expects. Where a dialog has to call back into the engine, it gets callbacks (compression) or an
 * adapter object (thumbnail preview). The launcher object hangs under the engine as a named child,
 * and a later install finds it by that name.
 */
#include "app/dialogs/enginedialogs/EngineDialogs.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "app/dialogs/DialogFactory.h"
#include "app/dialogs/frmCompressForm.h"
#include "app/dialogs/thumbnails/abiThumbnailEngine.h"
#include "app/dialogs/thumbnails/frmTNPreview.h"
#include "app/engine/abiEngineDialogs.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "platform/OleColor.h"

namespace {

const char *const installedName = "EngineDialogs";

// The engine's thumbnail operations as the preview calls them: the engine reports GetThumbnailDIB's
// outcome as ThumbNailError only, and its SaveThumbNail has no unused flag.
class EngineThumbnails final : public abiThumbnailEngine
{
public:
    explicit EngineThumbnails(clsImageEditor &engine)
        : m_engine(engine)
    {
    }
    void GetThumbnailDIB(abiImage &CurrImage, QImage &hDIB, bool bForce) override
    {
        m_engine.GetThumbnailDIB(CurrImage, hDIB, bForce);
    }
    qint32 MakeThumbnail(ImagingCtl &ctl, abiImage &CurrImage) override { return m_engine.MakeThumbnail(ctl, CurrImage); }
    qint32 CompressThumbnail(ImagingCtl &ctl, abiImage &CurrImage) override
    {
        return m_engine.CompressThumbnail(ctl, CurrImage);
    }
    qint32 PeekThumbnailCompression(ImagingCtl &ctl, abiImage &CurrImage, bool bPeeking) override
    {
        return m_engine.PeekThumbnailCompression(ctl, CurrImage, bPeeking);
    }
    qint32 SaveThumbNail(ImagingCtl &ctl, abiImage &CurrImage, const QString &sPath, bool, bool bReload,
                         bool bQuiet) override
    {
        return m_engine.SaveThumbNail(ctl, CurrImage, sPath, bReload, bQuiet);
    }

private:
    clsImageEditor &m_engine;
};

// A child of the engine, so that it lives exactly as long as the engine that calls it.
class EngineDialogs final : public QObject, public abiEngineDialogs
{
public:
    EngineDialogs(clsImageEditor &engine, QWidget *owner)
        : QObject(&engine)
        , m_owner(owner)
    {
        setObjectName(QLatin1String(installedName));
    }

    bool ShowCompressForm(const QImage &hDib, abiImage &CurrImage, clsPictureInfo *PictureInfo,
                          clsImageEditor &Engine) override
    {
        // The callbacks capture Engine by reference, so they must not be called once the engine is
        // gone.
        CompressServices services;
        services.CompressInto = [&Engine](ImagingCtl &ctl, abiImage &img) { return Engine.CompressInto(ctl, img); };
        services.BroadcastPictureInfo = [&Engine](abiImage &img) { return Engine.BroadcastPictureInfo(img); };
        return DialogFactory::ShowCompressForm(hDib, CurrImage, PictureInfo, services, m_owner);
    }

    bool ShowColorForm(const QImage &hDib, abiImageSettings &ImageSettings) override
    {
        return DialogFactory::ShowColorForm(hDib, ImageSettings, m_owner);
    }

    RotateResult Rotate(ImagingCtl &ImageCache, abiPreferences &Prefs, bool bTempFileRequired, const QString &TempFileName,
                        bool bCreateNewFile, const QString &sCaption) override
    {
        QString name = TempFileName, caption = sCaption;
        float angle = 0;
        // White in either byte order; it stays the background colour if the form leaves fill
        // alone.
        quint32 fill = 0xFFFFFF;
        RotateResult r;
        r.Cancel = !DialogFactory::ShowRotateForm(&ImageCache, Prefs, bTempFileRequired, name, bCreateNewFile, caption,
                                                  angle, fill, m_owner);
        // A cancelled turn reports angle 0 whatever was dragged. Colour and file name are filled
        // in either way, so Cancel is what tells the outcomes apart.
        r.RotateAngle = r.Cancel ? 0.0f : angle;
        r.BGColor = OleColor::toQColor(fill);
        r.TempFileName = name;
        return r;
    }

    void ShowImageInformation(abiImage &CurrImage, abiPreferences &Prefs) override
    {
        DialogFactory::ShowImageInformation(CurrImage, Prefs, m_owner);
    }

    bool ShowTNPreview(clsImageEditor &Engine, clsPictureInfo *PictureInfo, clsBatch *Batch, abiImage &CurrImage,
                       bool &DefSettingValuesChanged) override
    {
        // Declared before the form so that it outlives it: locals go in reverse order, and the
        // form is given a pointer to this one.
        EngineThumbnails thumbnails(Engine);
        const auto form = std::make_unique<frmTNPreview>(m_owner);
        const bool ok = form->ShowForm(&thumbnails, PictureInfo, Batch, &CurrImage);
        // Has to be read while the form still exists, and is passed on after a cancel as well.
        DefSettingValuesChanged = form->DefSettingValuesChanged();
        return ok;
    }

private:
    // Turns null if the window is destroyed before the engine; later dialogs then open without a
    // parent instead of with a dangling one.
    QPointer<QWidget> m_owner;
};

} // namespace

void installEngineDialogs(clsImageEditor &Engine, QWidget *Owner)
{
    // Looked up before the new object is made, since that one is a direct child with the same
    // name. The old one is deleted only after setDialogs has given the engine its successor. On a
    // first install previous is null and the delete does nothing.
    QObject *previous = Engine.findChild<QObject *>(QLatin1String(installedName), Qt::FindDirectChildrenOnly);
    Engine.setDialogs(new EngineDialogs(Engine, Owner));
    delete previous;
}
