#include "app/dialogs/DialogFactory.h"

#include "app/dialogs/frmEditCompFactors.h"
#include "app/dialogs/frmImageInformation.h"

namespace DialogFactory {

namespace {

EditCompFactorsLauncher editCompFactors;
ImageInformationLauncher imageInformation;

} // namespace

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

void setEditCompFactorsForTests(EditCompFactorsLauncher launcher)
{
    editCompFactors = std::move(launcher);
}

void setImageInformationForTests(ImageInformationLauncher launcher)
{
    imageInformation = std::move(launcher);
}

} // namespace DialogFactory
