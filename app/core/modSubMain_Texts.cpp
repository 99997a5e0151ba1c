/*
 * Turns numbers into display strings, fills list controls and works out sizes that keep
 * proportions. Failures travel as ZxError: divide, toSingle and twipsPerUnit throw it, and the
 * text functions that calculate catch it and answer with an "N/A" text. SavingsRatio and
 * TransferSeconds let the caller choose between the exception and 0; SavingsText and
 * TransferTimeText ask for the exception, so a failed calculation is not shown as a true zero.
 */
#include "app/core/modSubMain.h"

#include <cmath>

#include <QComboBox>
#include <QLocale>
#include <QSizeGrip>
#include <QStatusBar>

#include "app/core/NumberFormat.h"
#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// A division that fails as the run time's does: 0 / 0 overflows, anything else / 0 divides by zero.
double divide(double a, double b)
{
    // Plain floating-point division would quietly give infinity or NaN here, and callers rely on
    // an exception: 5 / 0 raises DivisionByZero, 0 / 0 raises Overflow.
    if (b == 0)
        throw ZxError(a == 0 ? RuntimeErrors::Overflow : RuntimeErrors::DivisionByZero);
    return a / b;
}

float toSingle(double v)
{
    // NaN compares false with everything, so the size test alone would let it pass. Casting a
    // double beyond float's range is undefined, hence the throw before the cast.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw ZxError(RuntimeErrors::Overflow);
    return float(v);
}

// Twips in one unit of a scale mode: 1 twips, 2 points, 3 pixels, 4 characters, 5 inches,
// 6 millimetres, 7 centimetres.
double twipsPerUnit(qint16 scale, bool horizontal)
{
    switch (scale) {
    case 1: return 1;
    case 2: return Twips::perPoint;
    case 3: return horizontal ? Twips::perPixelX() : Twips::perPixelY();
    // A character counts as twice as tall as wide: 12 across and 6 down are both 1440 twips.
    case 4: return horizontal ? 120 : 240;
    case 5: return Twips::perInch;
    case 6: return Twips::perCentimetre / 10;
    case 7: return Twips::perCentimetre;
    default: throw ZxError(RuntimeErrors::InvalidProcedureCall);
    }
}

} // namespace

namespace modSubMain {

void SetStatusPanelsVisible(QStatusBar *statusBar, bool visible)
{
    if (!statusBar)
        return;
    for (QWidget *panel : statusBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The size grip is left alone so that the window can still be resized by it.
        if (!qobject_cast<QSizeGrip *>(panel))
            panel->setVisible(visible);
    }
}

// The saving as a fraction of the old size: 200 before and 50 after give 0.75, and growth gives a
// negative value. With before at 0 it throws or returns 0, as bRaiseError says.
float SavingsRatio(double before, double after, bool bRaiseError)
{
    try {
        return toSingle(divide(before - after, before));
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return 0;
    }
}

QString SavingsText(double before, double after, bool bShowSize, bool bSizesInK)
{
    try {
        const QString percent = NumberFormat::format(double(SavingsRatio(before, after, true)), u"###,##0%"_s);
        if (!bShowSize)
            return percent;
        // Sizes in bytes are brought to k: 307200 before and 102400 after leave 200.
        const double d = bSizesInK ? 1 : 1024;
        return NumberFormat::format((before - after) / d, u"###,###,##0"_s) + u"k ("_s + percent + u")"_s;
    } catch (const ZxError &) {
        return u"N/A"_s;
    }
}

float TransferSeconds(qint32 bytes, qint32 bitsPerSecond, bool bRaiseError)
{
    try {
        // The speed is in bits, so it is divided by 8 first: 72000 bytes at 57600 bits per second
        // take 10 seconds.
        return toSingle(divide(double(bytes), double(bitsPerSecond) / 8));
    } catch (const ZxError &) {
        if (bRaiseError)
            throw;
        return 0;
    }
}

QString TransferTimeText(qint32 bytes, qint32 bitsPerSecond, bool bShowSpeed)
{
    try {
        QString text = NumberFormat::format(double(TransferSeconds(bytes, bitsPerSecond, true)), u"###,###,##0"_s)
            + u" secs"_s;
        if (bShowSpeed) {
            QLocale locale;
            // Keeps 1500000 bits per second as "1500" without a group separator; the shortest form
            // shows 28800 as 28.8 and 56000 as 56.
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            text += u" @ "_s + locale.toString(double(bitsPerSecond) / 1000, 'f', QLocale::FloatingPointShortest)
                + u" Kb"_s;
        }
        return text;
    } catch (const ZxError &) {
        return u"N/A"_s;
    }
}

QString DimensionText(const QWidget *form, qint32 width, qint32 height, qint16 fromScale, qint16 toScale,
                      bool bShowUnit)
{
    Q_UNUSED(form) // the conversion follows the screen's resolution (Twips)
    const QString format = UnitNumberFormat(toScale);
    QString unit = UnitName(toScale);
    clsUtilityTool::ProperCase(unit);
    const QString suffix = bShowUnit ? u" "_s + unit : QString();
    try {
        // Both scales meet in twips. Width and height are converted separately because pixels and
        // characters can differ in the two directions.
        const double w = width * twipsPerUnit(fromScale, true) / twipsPerUnit(toScale, true);
        const double h = height * twipsPerUnit(fromScale, false) / twipsPerUnit(toScale, false);
        return NumberFormat::format(w, format) + u"w x "_s + NumberFormat::format(h, format) + u"h"_s + suffix;
    } catch (const ZxError &) {
        return u"N/A w x N/A h"_s + suffix;
    }
}

QString UnitNumberFormat(qint32 unit)
{
    return unit == 3 ? u"0"_s : u"0.00"_s;
}

QString UnitName(qint32 unit)
{
    switch (unit) {
    case 3: return u"pixels"_s;
    case 5: return u"inches"_s;
    case 7: return u"cm."_s;
    default: return QString();
    }
}

void ClearList(QObject *list)
{
    if (auto *combo = qobject_cast<QComboBox *>(list)) {
        combo->clear();
        return;
    }
    // Other list objects are called by method name; the direct connection runs the call before
    // returning. A null list or one without an invokable Clear raises the error.
    if (!list || !QMetaObject::invokeMethod(list, "Clear", Qt::DirectConnection))
        throw ZxError(RuntimeErrors::ObjectDoesNotSupportMember);
}

void AddListItem(QObject *list, const QString &item)
{
    if (auto *combo = qobject_cast<QComboBox *>(list)) {
        combo->addItem(item);
        return;
    }
    if (!list || !QMetaObject::invokeMethod(list, "AddItem", Qt::DirectConnection, Q_ARG(QString, item)))
        throw ZxError(RuntimeErrors::ObjectDoesNotSupportMember);
}

QString CompFactorText(qint16 index, qint16 lum, qint16 chrom)
{
    const QString f = u"000"_s;
    return NumberFormat::format(index, f) + u" {L-"_s + NumberFormat::format(lum, f) + u" : C-"_s + NumberFormat::format(chrom, f) + u"}"_s;
}

void FillCompressModeList(QObject *list)
{
    // The entries are appended in this order, giving indexes 0 to 2 in an empty list; nothing is
    // cleared first.
    for (const QString &mode : {u"Favor Quality"_s, u"Balanced"_s, u"Favor Compression"_s})
        AddListItem(list, mode);
}

float HeightForWidth(float w, float h, float newW, float defaultValue)
{
    if (w == 0 || h == 0)
        return defaultValue;
    return h / w * newW;
}

float WidthForHeight(float w, float h, float newH, float defaultValue)
{
    if (w == 0 || h == 0)
        return defaultValue;
    return w / h * newH;
}

float FitScale(float w, float h, float maxW, float maxH, qint32 &newW, qint32 &newH, float &scale,
               bool bFitInside)
{
    try {
        if (w == 0 || h == 0)
            throw ZxError(RuntimeErrors::DivisionByZero);
        const float c = bFitInside ? 1.0f : -1.0f;
        // Negating both ratios and the result turns the minimum into a maximum. For 400 x 200 in
        // 100 x 100, fitting inside takes 0.25 (100 x 50), otherwise 0.5 (200 x 100) covers the
        // box.
        const float s = c * std::min(c * maxW / w, c * maxH / h);
        const qint32 sizedW = Conv::toInt32(double(w * s));
        const qint32 sizedH = Conv::toInt32(double(h * s));
        scale = s;
        newW = sizedW;
        newH = sizedH;
    } catch (const ZxError &) {
        scale = 1;
        newW = Conv::toInt32(double(w));
        newH = Conv::toInt32(double(h));
    }
    return scale;
}

} // namespace modSubMain
