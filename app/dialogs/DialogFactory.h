#pragma once
#include <QString>
#include <functional>

class QImage;
class QObject;
class QWidget;
class abiImage;
class abiImageSettings;
struct CompressServices;
class abiPreferences;
class ImagingCtl;

// How the engine's launchers and the main window open the image dialogs: they call these functions and
// need no dialog header. Each launcher opens its dialog modally and returns what the dialog's wrapper
// returns. Tests of the callers replace a launcher with their own (set...ForTests); an empty function
// restores the real dialog.
namespace DialogFactory {

// The colour dialog on the picture before its colour step (shared, never written); true after OK,
// with the five levels and the three switches written into the settings.
bool ShowColorForm(const QImage &picture, abiImageSettings &ImageSettings, QWidget *parent);
// The side-by-side compression dialog on the picture after every edit before compression; PictureInfo
// is the engine's broadcaster (its signal PictureInfo(abiImage &) updates the dialog's texts). True
// after OK, with the four compression settings written into the image's settings.
bool ShowCompressForm(const QImage &picture, abiImage &CurrImage, QObject *PictureInfo, const CompressServices &Engine,
                      QWidget *parent);
// The free-rotate dialog on the cache picture (read only). True after OK, with the angle in degrees,
// the fill colour (OLE) and, with bTempFileRequired, the temporary name the engine writes to (see
// clsRotateForm::Rotate); false leaves TempFileName alone and the angle 0.
bool ShowRotateForm(ImagingCtl *ImageCache, abiPreferences &Prefs, bool bTempFileRequired, QString &TempFileName,
                    bool bCreateNewFile, QString &sCaption, float &RotateAngle, quint32 &BGColor, QWidget *parent);
// The compression-factor editor; true when "Ok" changed the shared factor table.
bool ShowEditCompFactors(QWidget *parent);
// The image information window for the image, in the preferences' unit and modem speed.
void ShowImageInformation(abiImage &CurrImage, abiPreferences &Prefs, QWidget *parent);

using ColorFormLauncher = std::function<bool(const QImage &, abiImageSettings &, QWidget *)>;
using CompressFormLauncher =
    std::function<bool(const QImage &, abiImage &, QObject *, const CompressServices &, QWidget *)>;
using RotateFormLauncher = std::function<bool(ImagingCtl *, abiPreferences &, bool, QString &, bool, QString &,
                                              float &, quint32 &, QWidget *)>;
using EditCompFactorsLauncher = std::function<bool(QWidget *)>;
using ImageInformationLauncher = std::function<void(abiImage &, abiPreferences &, QWidget *)>;
void setColorFormForTests(ColorFormLauncher launcher);
void setCompressFormForTests(CompressFormLauncher launcher);
void setRotateFormForTests(RotateFormLauncher launcher);
void setEditCompFactorsForTests(EditCompFactorsLauncher launcher);
void setImageInformationForTests(ImageInformationLauncher launcher);

} // namespace DialogFactory
