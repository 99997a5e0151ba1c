/*
 * Checks which stage the engine's cache holds after each request, what the picture of a stage
 * contains, and which factors an encoding in memory ends up with. SetUp writes a new 320 x 240
 * JPEG for each case. The cases that need options set them through s(), call the engine step under
 * test directly instead of a full edit, and read the outcome from the fixture's controls, from img
 * and from the engine's stage number.
 */
#include "app/engine/LogicalPicture.h"
#include "app/engine/tests/EngineFixture.h"
#include "app/model/clsCompFactors.h"
#include "testsupport/ImageMakers.h"

namespace {

class Stages : public ::testing::Test, public EngineFixture
{
protected:
    void SetUp() override { img.input = writeJpeg("in.jpg", TestImages::corners(320, 240)); }
};

TEST_F(Stages, MarkingKeepsAtMostOneAndNeverSeven)
{
    struct Case { qint32 mark; qint32 held; };
    // Each mark is tried while stage 0 is held, so a refused mark is seen to drop the earlier
    // stage as well: 7 and 11 leave -1, not 0.
    for (const Case c : {Case{3, 3}, Case{7, -1}, Case{11, -1}, Case{-2, -1}, Case{-1, -1}, Case{10, 10}}) {
        engine.SetCacheStage(0);
        engine.SetCacheStage(c.mark);
        EXPECT_EQ(engine.GetCacheStage(), c.held) << c.mark;
    }
    // The last case above left 10 held, so this starts from a filled cache.
    engine.ClearCacheStages();
    EXPECT_EQ(engine.GetCacheStage(), -1);
}

TEST_F(Stages, StageFourHoldsColourButNoTurnsAndFiveTheOpposite)
{
    img.first = false;
    s().setRotate(true);
    s().setRotateSelAngle(0);
    s().setMirror(true);
    s().setBrightness(true);
    s().setBrightnessLevel(-100);
    engine.PrepareImageCache(4, img);
    EXPECT_EQ(LogicalPicture::size(cache), QSize(320, 240));               // not turned
    // Plain yellow has a qGray of 215, so a value under 60 in that quadrant shows that the
    // brightness of -100 was applied.
    EXPECT_LT(qGray(cache.Picture().pixel(300, 230)), 60);                  // yellow darkened
    // Stage 4 is held at this point; the darkened picture must not become the base of stage 5.
    engine.PrepareImageCache(5, img);
    EXPECT_EQ(LogicalPicture::size(cache), QSize(240, 320));               // turned
    EXPECT_GT(qGray(cache.Picture().pixel(5, 5)), 60);                      // not darkened
    EXPECT_EQ(engine.GetCacheStage(), 5);
}

TEST_F(Stages, ScaleFactorBuildsStageTwoAndRecordsItsResult)
{
    img.first = false;
    s().setResize(true);
    s().setResizeSelSize(3);
    // A box of 160 x 160 around 320 x 240 gives min(160/320, 160/240) = 0.5, hence 160 x 120
    // below.
    s().setResizeWidthManual(160);
    s().setResizeHeightManual(160);
    float scale = 0, w = 0, h = 0;
    // A leftover error is planted, so that the 0 at the end shows that the call writes its result
    // into the image.
    img.error = 9;
    EXPECT_EQ(engine.GetScaleFactor(img, scale, w, h), 0);
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(engine.GetCacheStage(), 2);
    EXPECT_EQ(img.error, 0);
}

TEST_F(Stages, TheWorkingControlsDoNotPaint)
{
    EXPECT_FALSE(display.AutoRepaint());
    EXPECT_FALSE(cache.AutoRepaint());
    EXPECT_TRUE(thumb.AutoRepaint());
    engine.ReleaseEditor();
    EXPECT_EQ(engine.GetDisplayCtl(), nullptr);
}

TEST_F(Stages, EncodingChoosesItsFactorsByTheSettings)
{
    clsCompFactors &f = options->CompFactors();
    const abiImageSettingValues &v = options->UserDefSettingValues();
    // With zero set, the factors must be 0 themselves and wantIdx is not looked up.
    struct Case { const char *name; bool thumbnail, compress; qint16 level; qint16 wantIdx; qint16 sub; bool zero; };
    // Level 3 takes the manual index and level 1 the user's preset. With compression off the
    // sub-sampling is 2 in spite of the 1 set below. The thumbnail row has its own index and
    // sub-sampling and does not depend on compress.
    const Case cases[] = {
        {"Manual", false, true, 3, 50, 1, false},
        {"Preset", false, true, 1, v.CompressQIdx(1), 1, false},
        {"Off", false, false, 3, 0, 2, true},
        {"Thumbnail", true, false, 3, 90, 0, false},
    };
    for (const Case &c : cases) {
        s().setCompress(c.compress);
        s().setCompressSelLevel(c.level);
        s().setCompressQIdxManual(50);
        s().setCompressSubSample(1);
        s().setThumbNailCompIdx(90);
        s().setThumbNailSubSample(0);
        // Asked for on purpose: the false expected below then shows that Compress2 overrides the
        // setting.
        s().setProgressive(true);
        ImagingCtl ctl;
        ctl.setPicture(TestImages::corners(64, 48));
        engine.Compress2(ctl, img, c.thumbnail);
        EXPECT_EQ(ctl.LumFactor(), c.zero ? 0 : f.LumFactor(c.wantIdx)) << c.name;
        EXPECT_EQ(ctl.ChromFactor(), c.zero ? 0 : f.ChromFactor(c.wantIdx)) << c.name;
        EXPECT_EQ(ctl.SubSampling(), c.sub) << c.name;
        EXPECT_FALSE(ctl.Progressive()) << c.name;   // never progressive into memory
        EXPECT_FALSE(ctl.SaveToMemory()) << c.name;  // switched off after the encoding
        // A thumbnail encoding reports into tnW and tnSize, any other into iw and newSize.
        EXPECT_EQ(c.thumbnail ? img.tnW : img.iw, 64) << c.name;
        EXPECT_GT(c.thumbnail ? img.tnSize : img.newSize, 0) << c.name;
    }
}

} // namespace
