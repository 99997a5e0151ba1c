#pragma once
#include <QDate>
#include <QString>
#include <functional>

class ImagingCtl;
class abiImage;
class clsPrintDialog;

// One image on one printed page: the page header, the picture's place, and the printing itself. The
// image engine's clsImageEditor::PrintImage is this operation: it passes its display control and its
// own RaiseImxError (with the image, context 47 and "PrintImage"), as
//     return modPrintImage::PrintImage(*imx, *CurrImage, *PrintDlg, bBatch, bLastPage, sOutName,
//                                      [&](qint32 code) { RaiseImxError(code, CurrImage, 47, u"PrintImage"_s); });
// All sizes are twips (1440 an inch) from the printable area's top-left corner.
namespace modPrintImage {

// Raises the program's error for a nonzero imaging-control code; does nothing for 0.
using ImxErrorRaiser = std::function<void(qint32 code)>;

// The header line of the image's page from the options' PageTextOpt and PageTextFlg; empty without
// one. sOutName stands for the stored output name when not empty; uom is the unit of the image size.
QString PageHeaderText(const abiImage &CurrImage, const clsPrintDialog &PrintDlg, const QString &sOutName, qint32 uom,
                       const QDate &today);

struct PrintRect
{
    qint32 left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PrintRect &) const = default;
};
// The picture of Pw x Ph twips in the area W x H that the offsets L, T and the header height Hh leave
// free (W and H already net of all of them): never enlarged, shrunk by the tighter ratio, at (L, T + Hh)
// or centred in the free area. Pw and Ph must not be 0.
PrintRect PlacePicture(qint32 W, qint32 H, float L, float T, qint32 Hh, qint32 Pw, qint32 Ph, bool bCenterOnPage);

// Prints the picture of imx under its header on a page of the current printer, and ends the page
// (NewPage) or, with bLastPage, the job (EndDoc). Returns 0 or the error number; raises nothing.
// - Before anything is sent: a picture of no size fails with MakeAppErrNo(47, 18), and margins and a
//   header that leave less than the options' MinPrintWidth x MinPrintHeight with MakeAppErrNo(47, 17).
// - A failure after the page started discards the whole job outside a batch (KillDoc); inside one
//   (bBatch) it ends the page as failed, so the next image gets a page of its own, and the job stays
//   open for the run, which ends it after its loop (PrintJobGuard).
// - Printer errors come back as MakeAppErrNo(47, 18) (MapPrinterError); others unchanged.
qint32 PrintImage(ImagingCtl &imx, abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                  const QString &sOutName, const ImxErrorRaiser &RaiseImxError);

} // namespace modPrintImage
