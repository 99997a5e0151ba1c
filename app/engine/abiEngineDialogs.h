#pragma once
#include <QColor>
#include <QImage>
#include <QString>

class abiImage;
class abiImageSettings;
class abiPreferences;
class clsBatch;
class clsImageEditor;
class clsPictureInfo;
class ImagingCtl;

// The image dialogs the engine's launchers open, each modal and released before it returns. The main
// window gives the engine its implementation (the dialogs' factory); tests give scripted ones.
class abiEngineDialogs
{
public:
    virtual ~abiEngineDialogs() = default;

    // The compression dialog on a copy of the picture before compression; its after view comes from
    // Engine.CompressInto. OK writes Compress, CompressQIdxManual, CompressSelLevel and
    // CompressSubSample into the image's settings and returns true.
    virtual bool ShowCompressForm(const QImage &hDib, abiImage &CurrImage, clsPictureInfo *PictureInfo,
                                  clsImageEditor &Engine) = 0;
    // The colour dialog on a copy of the picture before colour; OK writes the five levels and their
    // switches and returns true.
    virtual bool ShowColorForm(const QImage &hDib, abiImageSettings &ImageSettings) = 0;

    struct RotateResult
    {
        bool Cancel = true;      // cancelled or failed: the angle is 0
        float RotateAngle = 0;   // degrees, counter-clockwise
        QColor BGColor;          // the corners the turn uncovers
        QString TempFileName;    // the file to write: a new name from Prefs, or the one given
    };
    // The free-rotate dialog on the cache control's picture ("Free Rotate" for an empty caption). With
    // bCreateNewFile the file name is Prefs.GetNewTmpDataFName of TempFileName, else TempFileName.
    virtual RotateResult Rotate(ImagingCtl &ImageCache, abiPreferences &Prefs, bool bTempFileRequired,
                                const QString &TempFileName, bool bCreateNewFile, const QString &sCaption) = 0;

    // The "Image Information" window.
    virtual void ShowImageInformation(abiImage &CurrImage, abiPreferences &Prefs) = 0;
    // The "Thumbnail Preview" dialog, which calls the engine's thumbnail operations; true after OK.
    virtual bool ShowTNPreview(clsImageEditor &Engine, clsPictureInfo *PictureInfo, clsBatch *Batch,
                               abiImage &CurrImage, bool &DefSettingValuesChanged) = 0;

protected:
    abiEngineDialogs() = default;
};
