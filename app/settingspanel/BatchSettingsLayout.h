#pragma once
#include <QRectF>
#include <optional>

// The settings panel's geometry as plain arithmetic in twips, so the rules can be checked without
// widgets: where the tab strip and the view go for a panel size, when the page scrolls and how far,
// and where the selected page and its button row lie.
namespace BatchSettingsLayout {

constexpr double MinWidth = 200;
constexpr double MinHeight = 940;
constexpr double PageWidth = 3525;
constexpr double PageHeight = 8415;
constexpr double ButtonRowHeight = 255;
// Off-screen position of the page and button row of the tab that is not selected.
constexpr double HiddenLeft = -20000;

struct Frame
{
    QRectF tabStrip;
    QRectF view;
};

// The tab strip and the view for a panel of the inner size given, under a title bar of titleHeight;
// nothing when the panel is narrower than 200 or lower than 940 (the old geometry stays).
std::optional<Frame> frame(double innerWidth, double innerHeight, double titleHeight);

struct Scrolling
{
    bool visible = false;
    QRectF bar;            // over the right edge of the view
    qint32 maximum = 0;
    qint32 largeChange = 0;
    bool resetPage = false; // the value goes to 0 and the page to the top
};

// Whether the page needs the scroll bar in this view, and its range.
Scrolling scrolling(const QRectF &view, double barWidth, double pageHeight);

// Where the selected page lies in the view for a scroll value, and where its button row lies.
QRectF pagePlace(qint32 scrollValue, double pageWidth = PageWidth, double pageHeight = PageHeight);
QRectF buttonRowPlace(const QRectF &tabStrip, const QRectF &view);

} // namespace BatchSettingsLayout
