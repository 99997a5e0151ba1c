#pragma once
#include <QImage>
#include <QString>

class abiImage;
class ImagingCtl;

// The image engine's thumbnail operations as the thumbnail preview uses them. The engine implements
// this interface; the preview keeps no picture of its own beyond what the engine puts into its control.
//
// Every operation records its outcome as the image's ThumbNailError and returns the same error number
// (0 success) instead of raising. MakeThumbnail, CompressThumbnail and SaveThumbNail with bReload end
// with the broadcaster's ThumbNailInfo (image), after TNFileSize, TNIWidth and TNIHeight were stored.
class abiThumbnailEngine
{
public:
    virtual ~abiThumbnailEngine() = default;
    // The thumbnail source (the input with every edit but crop and resize), built when its stage is
    // not valid or with bForce; hDIB receives a copy (null after a failure). Returns nothing: the
    // outcome is the image's ThumbNailError.
    virtual void GetThumbnailDIB(abiImage &CurrImage, QImage &hDIB, bool bForce) = 0;
    // The source fitted into the box of the image's ThumbNailSelSize and JPEG-encoded in memory with
    // its thumbnail settings; ctl shows the encoded result.
    virtual qint32 MakeThumbnail(ImagingCtl &ctl, abiImage &CurrImage) = 0;
    // The boxed thumbnail encoded again with the current settings.
    virtual qint32 CompressThumbnail(ImagingCtl &ctl, abiImage &CurrImage) = 0;
    // bPeeking: ctl shows the boxed thumbnail without compression; false: as CompressThumbnail.
    virtual qint32 PeekThumbnailCompression(ImagingCtl &ctl, abiImage &CurrImage, bool bPeeking) = 0;
    // Rebuilds the thumbnail from the input and writes it as a JPEG file; with bReload the written file
    // is loaded back into ctl. A saving error is of context 44 (MakeAppErrNo).
    virtual qint32 SaveThumbNail(ImagingCtl &ctl, abiImage &CurrImage, const QString &sPath, bool bUnused,
                                 bool bReload, bool bQuiet) = 0;

protected:
    abiThumbnailEngine() = default;
};
