/*
 * Checks the panel's geometry arithmetic with plain numbers in twips, without creating a widget:
 * the frame, the scroll range and the page position.
 */
#include <gtest/gtest.h>

#include "app/settingspanel/BatchSettingsLayout.h"

namespace {

using namespace BatchSettingsLayout;

TEST(BatchSettingsLayout, PlacesTheTabStripUnderTheTitleAndTheViewInsideIt)
{
    // The strip starts at 255 + 50 = 305 and takes the remaining 9430. The view is inset by 100 at
    // the left, right and bottom: 4020 - 200 = 3820 and 9735 - 1145 - 100 = 8490.
    const auto f = frame(4020, 9735, 255);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tabStrip, QRectF(0, 305, 4020, 9430));
    EXPECT_EQ(f->view, QRectF(100, 1145, 3820, 8490));
    EXPECT_EQ(buttonRowPlace(f->tabStrip, f->view), QRectF(100, 785, 3820, 255));
}

TEST(BatchSettingsLayout, LeavesTheGeometryOfAPanelTooSmallAlone)
{
    EXPECT_FALSE(frame(199, 9735, 255)) << "narrower than 200";
    EXPECT_FALSE(frame(4020, 939, 255)) << "lower than 940";
    // Both limits are inclusive: exactly 200 by 940 still gets a frame.
    EXPECT_TRUE(frame(200, 940, 255));
}

TEST(BatchSettingsLayout, ScrollsOnlyAPageTallerThanTheView)
{
    const Scrolling tall = scrolling(QRectF(100, 1000, 3820, 8000), 255, PageHeight);
    EXPECT_TRUE(tall.visible);
    EXPECT_EQ(tall.maximum, 415);
    EXPECT_EQ(tall.largeChange, 7200);
    EXPECT_EQ(tall.bar, QRectF(3665, 1000, 255, 8000)) << "over the view's right edge";

    const Scrolling roomy = scrolling(QRectF(100, 1000, 3820, 9000), 255, PageHeight);
    EXPECT_FALSE(roomy.visible);
    EXPECT_TRUE(roomy.resetPage);
}

TEST(BatchSettingsLayout, RoundsTheLargeChangeHalfToEven)
{
    // 8005 x 0.9 = 7204.5
    EXPECT_EQ(scrolling(QRectF(0, 0, 100, 8005), 255, PageHeight).largeChange, 7204);
}

TEST(BatchSettingsLayout, PutsTheSelectedPageAtMinusTheScrollValue)
{
    EXPECT_EQ(pagePlace(300), QRectF(0, -300, PageWidth, PageHeight));
    EXPECT_EQ(pagePlace(0).top(), 0);
}

} // namespace
