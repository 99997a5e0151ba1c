/*
 * Checks where forms are placed and which colour depth is reported, using work areas and depths
 * injected through the test setters of modSubMain. Work areas go in as pixels and come out of
 * GetWorkArea as twips, while PlaceForm's result is compared in pixels again. Without an injected
 * value the screen itself is the reference, so those expectations are computed from the primary
 * screen.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"

namespace {

class Display : public ::testing::Test
{
protected:
    // The injected sources outlive a test, so they are cleared here or the next test would still
    // see them.
    void TearDown() override
    {
        modSubMain::setWorkAreaSourceForTests({});
        modSubMain::setColorDepthSourcesForTests({}, {});
    }
    // Passing nullopt simulates a system that reports no work area. The lambda copies the
    // rectangle because it is called after this function has returned.
    void workArea(std::optional<QRect> pixels)
    {
        modSubMain::setWorkAreaSourceForTests([pixels] { return pixels; });
    }
};

TEST_F(Display, TheWorkAreaIsInTwipsAndFallsBackToTheScreen)
{
    // One pixel is 15 twips, so 10, 20, 300 and 200 become 150, 300, 4500 and 3000.
    qint32 l = -1, t = -1, w = -1, h = -1;
    workArea(QRect(10, 20, 300, 200));
    modSubMain::GetWorkArea(l, t, w, h);
    EXPECT_EQ(QRect(l, t, w, h), QRect(150, 300, 4500, 3000));
    workArea(std::nullopt);
    modSubMain::GetWorkArea(l, t, w, h);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(QRect(l, t, w, h), QRect(0, 0, screen.width() * 15, screen.height() * 15));
}

struct PlaceCase
{
    const char *label;
    QRect work;      // pixels
    QSize size;      // of the form, pixels
    bool fixedSize;
    qint32 atOrigin;
    bool clamp;
    QRect expected;  // pixels
};

class PlaceForm : public Display, public ::testing::WithParamInterface<PlaceCase> {};

// In the offset case the left edge is 100 + (800 - 400) / 2 = 300 and the top 40 + (600 - 300) / 2
// = 190. For the 900 pixel high form the top would be 50 + (600 - 900) / 2 = -100, so the work
// area's top, 50, is used. Only a sizable form is shrunk, and only when clamping is on.
TEST_P(PlaceForm, PlacesTheFormInTheWorkArea)
{
    const PlaceCase &c = GetParam();
    workArea(c.work);
    QWidget form;
    if (c.fixedSize)
        form.setFixedSize(c.size);
    else
        form.resize(c.size);
    modSubMain::PlaceForm(&form, c.atOrigin, c.clamp, 0);
    EXPECT_EQ(form.frameGeometry(), c.expected);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceForm, ::testing::Values(
    PlaceCase{"CentredInTheWorkArea", {0, 0, 800, 600}, {400, 300}, false, 0, true, {200, 150, 400, 300}},
    PlaceCase{"CentredInAnOffsetWorkArea", {100, 40, 800, 600}, {400, 300}, false, 0, true, {300, 190, 400, 300}},
    PlaceCase{"AtTheOrigin", {100, 40, 800, 600}, {400, 300}, false, 1, true, {100, 40, 400, 300}},
    PlaceCase{"FixedBorderIsNotShrunk", {0, 0, 800, 600}, {1000, 700}, true, 0, true, {0, 0, 1000, 700}},
    PlaceCase{"SizableIsShrunkToTheWorkArea", {0, 0, 800, 600}, {1000, 700}, false, 0, true, {0, 0, 800, 600}},
    PlaceCase{"SizableKeepsItsSizeWithoutClamping", {0, 0, 800, 600}, {1000, 700}, false, 0, false, {0, 0, 1000, 700}},
    PlaceCase{"ANegativeTopBecomesTheWorkAreaTop", {0, 50, 800, 600}, {600, 900}, true, 0, true, {100, 50, 600, 900}}),
    [](const auto &info) { return std::string(info.param.label); });

// The last argument selects the window state: 2 maximizes, while the 0 used in the placement cases
// leaves it normal.
TEST_F(Display, PlaceFormSetsTheWindowStateAndFallsBackToTheScreen)
{
    workArea(QRect(0, 0, 800, 600));
    QWidget form;
    form.resize(400, 300);
    modSubMain::PlaceForm(&form, 0, true, 2);
    EXPECT_EQ(form.windowState(), Qt::WindowMaximized);

    // No work area and no screen size to fall back to: centred on the screen and maximized.
    QWidget other;
    other.resize(200, 100);
    modSubMain::CenterFormOnScreen(&other);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(other.pos(), QPoint((screen.width() - 200) / 2, (screen.height() - 100) / 2));
    EXPECT_EQ(other.windowState(), Qt::WindowMaximized);
    modSubMain::PlaceForm(nullptr, 0, true, 0); // nothing to place, nothing raised
}

TEST_F(Display, ColourDepthsComeFromTheScreensOrTheDefault)
{
    EXPECT_EQ(modSubMain::ScreenColorDepth(16), QGuiApplication::primaryScreen()->depth());
    EXPECT_EQ(modSubMain::BestColorDepth(), QGuiApplication::primaryScreen()->depth());
    // With no depth known for the screen, the caller's default of 16 is returned; the best depth
    // is whatever the second source gives, even 0.
    modSubMain::setColorDepthSourcesForTests([] { return std::optional<qint32>(); }, [] { return 0; });
    EXPECT_EQ(modSubMain::ScreenColorDepth(16), 16);
    EXPECT_EQ(modSubMain::BestColorDepth(), 0);
}

} // namespace
