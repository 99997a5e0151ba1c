/*
 * Lays out one image on a page in twips and sends it to the current printer. The header text is
 * built first, because its height comes off the room left for the picture; then the picture is
 * scaled and placed, and only after that is the painter asked for. Header and picture are drawn on
 * that same painter, and the page or job is ended last. A standard exception on the way ends in
 * one handler, which cleans up according to how far the work had come and returns a number.
 */
#include "app/dialogs/printing/modPrintImage.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>

#include "app/core/ProgramGlobals.h"
#include "app/core/NumberFormat.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/model/abiImage.h"
#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "tools/clsMathTools.h"

using namespace Qt::StringLiterals;

namespace modPrintImage {

namespace {

constexpr qint32 printingContext = 47;

qint32 nearest(double v)
{
    return qint32(Conv::roundHalfEven(v));
}

// "mm/dd/yy" with the locale's date separator.
QString shortDate(const QDate &d)
{
    // A locale that writes its short dates with the month's name has no numeric separator of its own.
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The first character of the locale's format that is not a letter is the separator: "dd.MM.yy"
    // gives ".", so 5 March 2024 becomes "03.05.24". The month stays first whatever the locale's
    // own order.
    const QRegularExpressionMatch m = QRegularExpression(u"[^A-Za-z]"_s).match(format);
    const QString sep = m.hasMatch() && !format.contains(u"MMM"_s) ? m.captured(0) : u"/"_s;
    const auto two = [](int v) { return u"%1"_s.arg(v, 2, 10, QLatin1Char('0')); };
    return QStringList{two(d.month()), two(d.day()), two(d.year() % 100)}.join(sep);
}

struct PrintPreferences
{
    qint32 uom = 3;
    bool banding = false;
};

// Without the application object, or when a read fails, the defaults stand, so unreadable
// preferences do not stop a print. If only the second read fails, the unit already read is kept.
PrintPreferences preferences()
{
    PrintPreferences p;
    ignoreErrors([&] {
        if (gApp) {
            const auto prefs = gApp->clsOptions().Preferences();
            p.uom = prefs->UOM();
            p.banding = prefs->PrinterBanding();
        }
    });
    return p;
}

// Sets the pointer back in its destructor, so it is restored on success and on failure alike.
// Copying is ruled out because a copy's end would restore it too early.
class HourglassPointer
{
public:
    HourglassPointer() { ScreenPointer::setMousePointer(ScreenPointer::vbHourglass); }
    ~HourglassPointer() { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); }
    HourglassPointer(const HourglassPointer &) = delete;
    HourglassPointer &operator=(const HourglassPointer &) = delete;
};

} // namespace

QString PageHeaderText(const abiImage &CurrImage, const clsPrintDialog &PrintDlg, const QString &sOutName, qint32 uom,
                       const QDate &today)
{
    const qint32 flags = PrintDlg.PageTextFlg();
    if (PrintDlg.PageTextOpt() != clsPrintDialog::PageHeaderText_pto || flags == 0)
        return {};
    QString text;
    if (flags & clsPrintDialog::InFileName_ptf)
        text += u"(In: "_s + QFileInfo(CurrImage.OriginalInputFileName(false)).fileName() + u")"_s;
    if (flags & clsPrintDialog::OutFileName_ptf)
        text += u" (Out: "_s + (sOutName.isEmpty() ? CurrImage.OutputFNameRaw() : sOutName) + u")"_s;
    if (flags & clsPrintDialog::FileSize_pft) {
        // "#" shows no digit for a size whose nearest thousand is 0.
        const double k = CurrImage.NewFileSize() / 1000.0;
        // The unit is 1000 bytes, not 1024; 400 bytes give 0.4 and print as "(k)".
        text += u" ("_s + (std::abs(k) < 0.5 ? QString() : NumberFormat::format(k, u"###,###,###"_s)) + u"k)"_s;
    }
    if (flags & clsPrintDialog::ImageSize_ptf)
        text += u" ("_s + modSubMain::DimensionText(nullptr, CurrImage.IWidth(), CurrImage.IHeight(), 3, qint16(uom), true)
                + u")"_s;
    if (flags & clsPrintDialog::TimeAndDate_pft)
        text += u" ("_s + shortDate(today) + u")"_s;
    return text;
}

PrintRect PlacePicture(qint32 W, qint32 H, float L, float T, qint32 Hh, qint32 Pw, qint32 Ph, bool bCenterOnPage)
{
    // The 1.0 keeps a small picture from being enlarged. With W x H 10800 x 14000 and a picture of
    // 21600 x 14400, the ratios are 0.5 and 0.97, so 0.5 wins and the result is 10800 x 7200. With
    // T 360 and Hh 480 its top is 840, or 3400 + 840 = 4240 when centred.
    const double s = clsMathTools::Min(1.0, clsMathTools::Min(double(W) / Pw, double(H) / Ph));
    PrintRect r;
    r.width = nearest(s * Pw);
    r.height = nearest(s * Ph);
    r.left = nearest(L);
    r.top = nearest(double(T) + Hh);
    if (bCenterOnPage) {
        r.left = nearest((W - r.width) / 2.0 + r.left);
        r.top = nearest((H - r.height) / 2.0 + r.top);
    }
    return r;
}

qint32 PrintImage(ImagingCtl &imx, abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                  const QString &sOutName, const ImxErrorRaiser &RaiseImxError)
{
    // Tells the handler what there is to undo: nothing while laying out, an open page after that.
    // It moves on to PageEnded only after EndDoc or NewPage returns, so a failure inside those
    // still counts as an open page.
    enum { LayingOut = 1, PageStarted = 2, PageEnded = 3 } state = LayingOut;
    HourglassPointer hourglass;
    CurrentPrinter &current = CurrentPrinter::instance();
    try {
        QPrinter &printer = current.Printer();
        const double L = PrintDlg.LOffset() * 1440.0, R = PrintDlg.ROffset() * 1440.0;
        const double T = PrintDlg.TOffset() * 1440.0, B = PrintDlg.BOffset() * 1440.0;
        const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
        if (dpiX <= 0 || dpiY <= 0)
            throw ZxError(RuntimeErrors::PrinterError);
        // Device pixels to twips: 4800 pixels at 600 dpi are 8 inches, or 11520 twips.
        qint32 W = nearest(printer.width() * Twips::perInch / dpiX);
        qint32 H = nearest(printer.height() * Twips::perInch / dpiY);

        const PrintPreferences prefs = preferences();
        const QString header = PageHeaderText(CurrImage, PrintDlg, sOutName, prefs.uom, QDate::currentDate());
        const QFont font = current.Font();
        const QFontMetricsF metrics(font, &printer);
        // Two text lines are reserved, which leaves a gap under the single header line. A line
        // height of 25 pixels at 150 dpi gives 480 twips.
        const qint32 Hh = header.isEmpty() ? 0 : nearest(2.0 * metrics.height() * Twips::perInch / dpiY);

        W = nearest(W - (L + R));
        H = nearest(H - (T + B) - Hh);
        // Margins and a header that leave no room would print a blank page reported as printed.
        if (W < PrintDlg.MinPrintWidth() * Twips::perInch || H < PrintDlg.MinPrintHeight() * Twips::perInch)
            throw ZxError(modSubMain::MakeAppErrNo(printingContext, 17));

        imx.setPrinterBanding(prefs.banding);
        // The picture's natural size comes from screen pixels, not printer dots: at 96 pixels an
        // inch a pixel is 15 twips, so 1440 pixels make 21600.
        const qint32 Pw = nearest(imx.IWidth() * Twips::perPixelX());
        const qint32 Ph = nearest(imx.IHeight() * Twips::perPixelY());
        if (Pw == 0 || Ph == 0)
            throw ZxError(modSubMain::MakeAppErrNo(printingContext, 18), u"PrintImage"_s, u"Printer Error."_s);

        const PrintRect place = PlacePicture(W, H, float(L), float(T), Hh, Pw, Ph, PrintDlg.CenterOnPage());
        imx.setPrintWidth(place.width);
        imx.setPrintHeight(place.height);
        imx.setPrintLeft(place.left);
        imx.setPrintTop(place.top);

        // Set before the painter is asked for, so a failure in getting it is already cleaned up as
        // one of a started page.
        state = PageStarted;
        QPainter *painter = current.Painter();
        if (!header.isEmpty()) {
            painter->save();
            // Without a transform the header is placed in device pixels, hence the step back from
            // twips: 360 twips at 600 dpi are 150 pixels. The point given to drawText is the
            // baseline, so the ascent as its y puts the line at the top edge. The save and restore
            // around this keep the changes from the picture.
            painter->resetTransform();
            painter->setFont(font);
            painter->setPen(Qt::black);
            painter->drawText(QPointF(L * dpiX / Twips::perInch, QFontMetricsF(font, painter->device()).ascent()), header);
            painter->restore();
        }
        imx.PrintPicture(painter);
        // PrintPicture leaves its result in LastError. It must be raised before the page is ended,
        // or a failed page would be closed as a good one.
        RaiseImxError(imx.LastError());

        if (bLastPage)
            current.EndDoc();
        else
            current.NewPage();
        state = PageEnded;
        return 0;
    } catch (const std::exception &e) {
        const auto *zx = dynamic_cast<const ZxError *>(&e);
        const qint32 number = modSubMain::MapPrinterError(zx ? zx->number() : 51, printingContext);
        // Pending events are handled without user input, so a click cannot start something else
        // before the cleanup. Errors in these steps are ignored to keep the first error's number
        // as the result.
        ignoreErrors([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        if (state == PageStarted) {
            if (bBatch)
                ignoreErrors([&] { current.EndFailedPage(); });
            else
                ignoreErrors([&] { current.KillDoc(); });
        }
        return number;
    }
}

} // namespace modPrintImage
