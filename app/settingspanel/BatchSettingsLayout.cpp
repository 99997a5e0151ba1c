/*
 * Computes the settings panel's rectangles and scroll range from plain numbers in twips; no
 * function keeps state, so a result depends on the arguments alone.
 */
#include "app/settingspanel/BatchSettingsLayout.h"

#include "platform/Conversions.h"

namespace BatchSettingsLayout {

std::optional<Frame> frame(double innerWidth, double innerHeight, double titleHeight)
{
    if (innerWidth < MinWidth || innerHeight < MinHeight)
        return std::nullopt;
    Frame f;
    const double top = titleHeight + 50;
    f.tabStrip = QRectF(0, top, innerWidth, innerHeight - top);
    // With an inner height of 10000 and a title of 255, top is 305, the strip is 9695 high, and
    // the view starts at 1145 with a height of 8755.
    f.view = QRectF(100, f.tabStrip.top() + 840, f.tabStrip.width() - 200, f.tabStrip.height() - 940);
    return f;
}

Scrolling scrolling(const QRectF &view, double barWidth, double pageHeight)
{
    Scrolling s;
    if (pageHeight > view.height()) {
        s.visible = true;
        s.bar = QRectF(view.left() + view.width() - barWidth, view.top(), barWidth, view.height());
        // A page of 8415 in a view 5000 high gives a maximum of 3415 and a large change of 4500.
        s.maximum = Conv::toInt16(pageHeight - view.height());
        s.largeChange = Conv::toInt16(view.height() * 0.9);
    } else {
        s.resetPage = true;
    }
    return s;
}

QRectF pagePlace(qint32 scrollValue, double pageWidth, double pageHeight)
{
    return QRectF(0, -double(scrollValue), pageWidth, pageHeight);
}

QRectF buttonRowPlace(const QRectF &tabStrip, const QRectF &view)
{
    return QRectF(view.left(), tabStrip.top() + 480, view.width(), ButtonRowHeight);
}

} // namespace BatchSettingsLayout
