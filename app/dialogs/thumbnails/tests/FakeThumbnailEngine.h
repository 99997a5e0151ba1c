#pragma once
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>

#include "app/dialogs/thumbnails/abiThumbnailEngine.h"
#include "platform/imaging/ImagingCtl.h"

// The engine's thumbnail operations done by a real imaging control over the image's input file, as
// the engine does them, for the dialogs' tests and the screenshot program. It is also the broadcaster:
// ThumbNailInfo follows every made, compressed or saved thumbnail. The source is read again when the
// input file changed or went away, as the engine's decoded-input memo does.
class FakeThumbnailEngine : public QObject, public abiThumbnailEngine
{
    Q_OBJECT
public:
    FakeThumbnailEngine();
    ~FakeThumbnailEngine() override;

    void GetThumbnailDIB(abiImage &CurrImage, QImage &hDIB, bool bForce) override;
    qint32 MakeThumbnail(ImagingCtl &ctl, abiImage &CurrImage) override;
    qint32 CompressThumbnail(ImagingCtl &ctl, abiImage &CurrImage) override;
    qint32 PeekThumbnailCompression(ImagingCtl &ctl, abiImage &CurrImage, bool bPeeking) override;
    qint32 SaveThumbNail(ImagingCtl &ctl, abiImage &CurrImage, const QString &sPath, bool bUnused, bool bReload,
                         bool bQuiet) override;

    int makes = 0;
    int compresses = 0;
    int peeks = 0;
    // The next MakeThumbnail fails with this number (once).
    qint32 failNextMake = 0;

Q_SIGNALS:
    void ThumbNailInfo(abiImage &CurrImage);

private:
    qint32 loadSource(abiImage &CurrImage, bool bForce);
    qint32 box(abiImage &CurrImage);
    void prepareEncoding(ImagingCtl &ctl, abiImage &CurrImage);
    qint32 encode(ImagingCtl &ctl, abiImage &CurrImage);
    qint32 finish(abiImage &CurrImage, qint32 e);

    // A hidden working control; whoever closes all top-level windows may delete it first.
    QPointer<ImagingCtl> m_work;
    QImage m_source;
    QImage m_boxed;
    QString m_sourcePath;
    qint64 m_sourceSize = -1;
    QDateTime m_sourceTime;
};
