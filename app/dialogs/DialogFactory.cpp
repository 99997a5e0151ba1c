/*
 * Opens the image dialogs for callers, by way of one replaceable function per dialog. Each Show
 * function first looks at its slot and hands everything to the function there; with an empty slot
 * it builds the real dialog or its wrapper as a local object, runs it and returns its outcome. The
 * slots are shared by the whole process, so a replacement stays in force until its setter is
 * called again.
 */
#include "app/dialogs/DialogFactory.h"

#include "app/dialogs/frmColorForm.h"
#include "app/dialogs/frmCompressForm.h"
#include "app/dialogs/frmEditCompFactors.h"
#include "app/dialogs/frmImageInformation.h"
#include "app/dialogs/frmRotateForm.h"

namespace DialogFactory {

namespace {

ColorFormLauncher colorForm;
CompressFormLauncher compressForm;
RotateFormLauncher rotateForm;
EditCompFactorsLauncher editCompFactors;
ImageInformationLauncher imageInformation;

} // namespace

bool ShowColorForm(const QImage &picture, abiImageSettings &ImageSettings, QWidget *parent)
{
    if (colorForm)
        return colorForm(picture, ImageSettings, parent);
    // The temporary wrapper lives until the end of this statement, so it is still there for the
    // whole of ShowForm.
    return clsColorForm().ShowForm(picture, ImageSettings, parent);
}

bool ShowCompressForm(const QImage &picture, abiImage &CurrImage, QObject *PictureInfo, const CompressServices &Engine,
                      QWidget *parent)
{
    if (compressForm)
        return compressForm(picture, CurrImage, PictureInfo, Engine, parent);
    return clsCompressForm().ShowForm(picture, CurrImage, PictureInfo, Engine, parent);
}

bool ShowRotateForm(ImagingCtl *ImageCache, abiPreferences &Prefs, bool bTempFileRequired, QString &TempFileName,
                    bool bCreateNewFile, QString &sCaption, float &RotateAngle, quint32 &BGColor, QWidget *parent)
{
    if (rotateForm)
        return rotateForm(ImageCache, Prefs, bTempFileRequired, TempFileName, bCreateNewFile, sCaption, RotateAngle,
                          BGColor, parent);
    // This wrapper needs a name because its colour and its Cancel state are read after Rotate.
    // BGColor is assigned after a cancel as well, so callers go by the return value.
    clsRotateForm wrapper;
    wrapper.Rotate(ImageCache, RotateAngle, &Prefs, bTempFileRequired, TempFileName, bCreateNewFile, sCaption, parent);
    BGColor = wrapper.BGColor();
    return !wrapper.Cancel();
}

bool ShowEditCompFactors(QWidget *parent)
{
    if (editCompFactors)
        return editCompFactors(parent);
    frmEditCompFactors dialog(parent);
    return dialog.ShowDialog();
}

void ShowImageInformation(abiImage &CurrImage, abiPreferences &Prefs, QWidget *parent)
{
    if (imageInformation)
        return imageInformation(CurrImage, Prefs, parent);
    frmImageInformation dialog(parent);
    dialog.ShowForm(&CurrImage, &Prefs);
}

// The slot takes over the launcher with its captures; whatever those refer to must live until the
// slot is set again. The setters below work alike.
void setColorFormForTests(ColorFormLauncher launcher)
{
    colorForm = std::move(launcher);
}

void setCompressFormForTests(CompressFormLauncher launcher)
{
    compressForm = std::move(launcher);
}

void setRotateFormForTests(RotateFormLauncher launcher)
{
    rotateForm = std::move(launcher);
}

void setEditCompFactorsForTests(EditCompFactorsLauncher launcher)
{
    editCompFactors = std::move(launcher);
}

void setImageInformationForTests(ImageInformationLauncher launcher)
{
    imageInformation = std::move(launcher);
}

} // namespace DialogFactory
