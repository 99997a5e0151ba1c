// Printing one image: the page itself is the printing library's; the engine maps the imaging codes.
#include "app/engine/clsImageEditor.h"

#include "app/dialogs/printing/modPrintImage.h"

qint32 clsImageEditor::PrintImage(ImagingCtl &ImageCtl, abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch,
                                  bool bLastPage, const QString &sOutName)
{
    return modPrintImage::PrintImage(ImageCtl, CurrImage, PrintDlg, bBatch, bLastPage, sOutName, [&](qint32 code) {
        qint32 context = 47;
        RaiseImxError(code, CurrImage, context, QStringLiteral("PrintImage"));
    });
}
