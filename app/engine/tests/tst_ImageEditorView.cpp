/*
 * Checks what reaches the user from the engine: the zoom factor of a display, the pictures shown
 * while peeking, and the clipboard copy. A case usually runs EditAll on a written JPEG and then
 * looks at the view and the controls. Where it matters which picture is shown, image cache keys
 * are compared, since equal keys mean the same image data. The fixture's zooms and completed lists
 * collect what the engine reported, so they are cleared just before the step being measured.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cmath>

#include "app/core/clsNoPeeking.h"
#include "app/engine/tests/EngineFixture.h"
#include "testsupport/ImageMakers.h"

namespace {

class View : public ::testing::Test, public EngineFixture
{
protected:
    // A failed ASSERT_EQ leaves only this helper; the calling case goes on with its own
    // expectations.
    void show(int w, int h)
    {
        img.input = writeJpeg("in.jpg", TestImages::corners(w, h));
        // Set again on each call, because the cases that show several pictures reuse the same img.
        img.first = true;
        ASSERT_EQ(engine.EditAll(img, true), 0);
    }
    // The viewport that SetZoomToFit keeps of an area: less the frame on both sides.
    float fitted(int areaW, int areaH, int w, int h) const
    {
        const double e = view->EdgeSize();
        // With an edge of 2, for example, 800 x 600 leaves 796 x 596, and a 1600 x 600 picture
        // gets min(796/1600, 596/600) = 0.4975. The smaller ratio is the one at which both sides
        // fit.
        const float vw = float(std::nearbyint(areaW - 2 * e)), vh = float(std::nearbyint(areaH - 2 * e));
        return std::min(vw / float(w), vh / float(h));
    }
};

TEST_F(View, FitsAtTheNextDisplay)
{
    // The flag shrinkOnly marks the row whose factor stays at 1, not mode 1 as such: the 1600 x
    // 600 row uses mode 1 too and gets the fitted factor.
    struct Case { qint32 mode; int w, h; bool shrinkOnly; };
    const Case cases[] = {
        {1, 500, 300, true},     // smaller than the viewport: actual size
        {1, 1600, 600, false},   // wider: shrunk
        {0, 200, 100, false},    // zoom to fit enlarges
        {0, 1600, 1200, false},
    };
    for (const Case &c : cases) {
        engine.SetZoomToFit(c.mode, 800, 600);
        // Drops anything recorded by SetZoomToFit or an earlier row, so that exactly one record
        // can be demanded of the display.
        zooms.clear();
        show(c.w, c.h);
        ASSERT_EQ(zooms.size(), 1u);
        const float want = c.shrinkOnly ? 1.0f : fitted(800, 600, c.w, c.h);
        EXPECT_FLOAT_EQ(zooms[0].first, want) << c.w;
        EXPECT_TRUE(zooms[0].second);   // the fit was pending
        EXPECT_FLOAT_EQ(view->ZoomFactor(), want);
        // Later displays reuse the factor without a pending fit.
        zooms.clear();
        ASSERT_EQ(engine.EditCompression(img), 0);
        // An empty list makes at() throw, which fails the case instead of reading past the end.
        EXPECT_EQ(zooms.at(0), std::make_pair(want, false));
    }
}

TEST_F(View, ManualZoomEndsFittingAndApplyTakesTheStoredFactor)
{
    engine.SetZoomToFit(0, 800, 600);
    // Set after the fit was requested and before anything is shown. If the fit were still pending,
    // the display would replace 2.0 by the factor that fits 100 x 80 into the area.
    engine.SetZoomFactorManual(2.0f);
    show(100, 80);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 2.0f);
    zooms.clear();
    engine.ApplyZoomFactor(0.5f);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 0.5f);
    // A negative factor stands for the stored one: the view stays at 0.5, and the call is still
    // reported like the first.
    engine.ApplyZoomFactor(-1.0f);
    EXPECT_FLOAT_EQ(view->ZoomFactor(), 0.5f);
    EXPECT_EQ(zooms, (std::vector<std::pair<float, bool>>{{0.5f, true}, {0.5f, true}}));
    EXPECT_TRUE(view->CtlVisible());
}

TEST_F(View, AnEmptyDisplayFitsAtOne)
{
    // Nothing has been shown yet, so there is no picture size to divide by; the answer has to be
    // 1.
    engine.SetZoomToFit(0, 800, 600);
    EXPECT_FLOAT_EQ(engine.GetZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(engine.ZoomToFit(0, 10), 1.0f);
}

TEST_F(View, PeeksShowTheStageBeforeAndNeverChangeTheDirtyFlag)
{
    img.input = writeJpeg("in.jpg", TestImages::photoLike(240, 180));
    s().setBrightness(true);
    s().setBrightnessLevel(60);
    ASSERT_EQ(engine.EditAll(img, true), 0);
    // Baseline for the whole case: the flag must still be false after the peeks, and also in each
    // completion they report.
    engine.SetBitmapDirty(false);
    const QImage after = display.Picture();
    completed.clear();
    // Stage 0 is held: the peek builds stage 3 (uncompressed) first.
    EXPECT_EQ(engine.PeekCompression(img, true), 0);
    EXPECT_EQ(engine.GetCacheStage(), 3);
    // While the peek is on, the view shows the cache's picture itself; ending it brings back the
    // display's picture, which was never replaced.
    EXPECT_EQ(shown().cacheKey(), cache.Picture().cacheKey());
    EXPECT_FALSE(engine.GetBitmapDirty());
    EXPECT_EQ(engine.PeekCompression(img, false), 0);
    EXPECT_EQ(shown().cacheKey(), display.Picture().cacheKey());
    // Colour: stage 5 holds the picture without the brightness.
    EXPECT_EQ(engine.PeekColor(img, true), 0);
    EXPECT_EQ(engine.GetCacheStage(), 5);
    // The brightness of 60 lightens the display, so the picture without it must be darker at the
    // centre.
    EXPECT_LT(qGray(shown().pixel(120, 90)), qGray(display.Picture().pixel(120, 90)));
    EXPECT_EQ(engine.PeekColor(img, false), 0);
    EXPECT_FALSE(engine.GetBitmapDirty());
    // Without this the loop below would pass on an empty list and check nothing.
    ASSERT_FALSE(completed.empty());
    for (const Completed &c : completed)
        EXPECT_FALSE(c.dirty);
    (void)after;
}

TEST_F(View, PeeksDoNothingWhileNoPeekingIsActive)
{
    show(120, 90);
    const qint64 key = shown().cacheKey();
    completed.clear();
    // Peeking is blocked for as long as this object lives, here to the end of the case. The stage
    // staying at 0 shows that the calls return before building anything.
    clsNoPeeking guard;
    EXPECT_EQ(engine.PeekCompression(img, true), 0);
    EXPECT_EQ(engine.PeekColor(img, true), 0);
    EXPECT_EQ(shown().cacheKey(), key);
    EXPECT_EQ(engine.GetCacheStage(), 0);
    EXPECT_TRUE(completed.empty());
}

TEST_F(View, ThumbnailPeekShowsTheBoxedThumbnailWithoutItsCompression)
{
    img.input = writeJpeg("in.jpg", TestImages::photoLike(320, 240));
    s().setThumbNail(true);
    ASSERT_EQ(engine.EditAll(img, true), 0);
    engine.SetBitmapDirty(false);
    // No boxed thumbnail yet: the peek makes and compresses it first.
    EXPECT_EQ(engine.PeekThumbnailCompression(thumb, img, true), 0);
    EXPECT_EQ(engine.GetCacheStage(img), 10);
    EXPECT_EQ(thumb.Picture().cacheKey(), cache.Picture().cacheKey());
    ASSERT_GT(img.tnSize, 0);
    EXPECT_EQ(engine.PeekThumbnailCompression(thumb, img, false), 0);
    // Ending the peek shows the compressed thumbnail: other image data, but the same size, so the
    // picture does not jump.
    EXPECT_NE(thumb.Picture().cacheKey(), cache.Picture().cacheKey());
    EXPECT_EQ(thumb.Picture().size(), cache.Picture().size());
    EXPECT_FALSE(engine.GetBitmapDirty());

    // A failed build is the result and the image's ThumbNailError; the control keeps its picture.
    ASSERT_TRUE(QFile::remove(img.input));
    engine.memo().clear();
    engine.ClearCacheStages();
    const qint64 key = thumb.Picture().cacheKey();
    const qint32 e = engine.PeekThumbnailCompression(thumb, img, true);
    EXPECT_NE(e, 0);
    EXPECT_EQ(img.tnError, e);
    EXPECT_EQ(thumb.Picture().cacheKey(), key);
}

TEST_F(View, ClipboardTakesTheDisplayOrItsSelection)
{
    show(200, 100);
    QGuiApplication::clipboard()->clear();
    // On a 200 x 100 picture this is the bottom right quadrant, which is yellow. The pixel is read
    // at its centre, away from the colour edges that JPEG blurs.
    EXPECT_TRUE(engine.CopyToClipboard(PicRect{100, 50, 100, 50}, true));
    QImage got = QGuiApplication::clipboard()->image();
    ASSERT_EQ(got.size(), QSize(100, 50));
    EXPECT_TRUE(TestImages::near(got.pixel(50, 25), qRgb(255, 255, 0), 24));
    EXPECT_FALSE(thumb.HasPicture());
    // With the flag false the empty rectangle does not count and the whole display is copied.
    EXPECT_TRUE(engine.CopyToClipboard(PicRect{}, false));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(200, 100));
}

TEST_F(View, ClipboardRefusesAnotherImagesPicture)
{
    show(200, 100);
    TestImage errored;
    host.current = &errored;   // shown without processing: the display still holds the last picture
    // Emptied first, so that the null image at the end shows that a refusal writes nothing.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(engine.CopyToClipboard(PicRect{}, false));
    EXPECT_FALSE(engine.CopyToClipboard(PicRect{0, 0, 10, 10}, true));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

} // namespace
