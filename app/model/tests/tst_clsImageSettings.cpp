/*
 * Checks the recipe of settings for one image in three respects: the property container, which
 * leaves built-in values out; the settings store, which takes a subset and only from an object
 * marked as the default; and Equals, which copies from another implementer of the interface. The
 * tests turn objects into bags and compare those, starting mostly from setEveryProperty, whose
 * values all differ from the built-in ones. The store is shared state: SaveSettings, or Equals
 * into the default, changes what a later GetSettings reads.
 */
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "app/model/clsImageSettings.h"
#include "platform/PropertyBag.h"
#include "platform/SettingsStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

// Has to match the section SaveSettings uses; otherwise the checks that nothing was stored would
// pass whatever happened.
const QString section = u"UserImageSettings"_s;

void store(const QString &key, const QString &text)
{
    StoredSettings::write(section, key, text);
}

// A key that is not there reads as "<missing>", which lets a test show that a value was left out
// of the store.
QString stored(const QString &key)
{
    return StoredSettings::read(section, key);
}

// Every property of an implementer by name, as the container holds it: the tests compare whole
// objects through this view.
PropertyBag allValues(const clsImageSettings &s)
{
    // A property at its built-in value is absent from the bag, so an empty bag means that the
    // object equals a fresh one.
    PropertyBag bag;
    s.WriteProperties(bag);
    return bag;
}

// A recipe where every one of the 36 properties differs from its built-in value; the levels and the
// crop type lie outside the editors' domains, which the object keeps as they are.
void setEveryProperty(abiImageSettings &s)
{
    // A property added to the object needs a changed value here as well; at its built-in value it
    // would be absent from the bags and escape the comparisons.
    s.setCrop(true); s.setCropType(7);
    s.setCropL(1.5f); s.setCropT(2.25f); s.setCropR(3); s.setCropB(4);
    s.setAutoCropL(5); s.setAutoCropT(6); s.setAutoCropR(7.75f); s.setAutoCropB(8);
    s.setResize(true); s.setResizeSelSize(2); s.setResizeWidthManual(800.5f); s.setResizeHeightManual(600);
    s.setThumbNail(true); s.setThumbNailSelSize(2); s.setThumbNailCompIdx(127); s.setThumbNailSubSample(2);
    s.setThumbNailProgressive(true);
    // Compress is built in as true, so false is the changed value. Level 0 differs both from the
    // built-in 3 and from the typical 1.
    s.setCompress(false); s.setCompressSelLevel(0); s.setCompressQIdxManual(99); s.setCompressSubSample(1);
    s.setMirror(true); s.setRotate(true); s.setRotateSelAngle(2); s.setProgressive(true);
    s.setBrightness(true); s.setBrightnessLevel(500); s.setContrast(true); s.setContrastLevel(-100);
    s.setColor(true); s.setColorRedLevel(-7); s.setColorGreenLevel(8); s.setColorBlueLevel(-9);
    // With this mark a following SaveSettings writes to the store; a test that wants no write has
    // to clear it first.
    s.setIsDefault(true);
}

// A stand-in for the settings panel: another implementer, seen only through the interface.
class PanelLike final : public abiImageSettings
{
public:
    // Holds the panel's values in a real settings object, so a test can look at them through
    // allValues.
    clsImageSettings v;
    // This and the next two do nothing, so the panel's values change only through its setters and
    // Equals.
    void TypicalSettings() override {}
    void SaveSettings() override {}
    void GetSettings() override {}
    // The inner object does the copying, so a panel takes over values by the same rules as an
    // image does. It carries no default mark, so the copy stores nothing.
    void Equals(abiImageSettings &o) override { v.Equals(o); }
// Makes a getter and a setter that forward to the inner object. The 35 uses below cover the
// properties except IsDefault, which is written by hand because it must not forward.
#define PANEL_PROP(T, N) T N() const override { return v.N(); } void set##N(T x) override { v.set##N(x); }
    PANEL_PROP(bool, Crop) PANEL_PROP(qint16, CropType) PANEL_PROP(float, CropL) PANEL_PROP(float, CropT)
    PANEL_PROP(float, CropR) PANEL_PROP(float, CropB) PANEL_PROP(float, AutoCropL) PANEL_PROP(float, AutoCropT)
    PANEL_PROP(float, AutoCropR) PANEL_PROP(float, AutoCropB) PANEL_PROP(bool, Resize)
    PANEL_PROP(qint16, ResizeSelSize) PANEL_PROP(float, ResizeWidthManual) PANEL_PROP(float, ResizeHeightManual)
    PANEL_PROP(bool, ThumbNail) PANEL_PROP(qint16, ThumbNailSelSize) PANEL_PROP(qint16, ThumbNailCompIdx)
    PANEL_PROP(qint16, ThumbNailSubSample) PANEL_PROP(bool, ThumbNailProgressive) PANEL_PROP(bool, Compress)
    PANEL_PROP(qint16, CompressSelLevel) PANEL_PROP(qint16, CompressQIdxManual) PANEL_PROP(qint16, CompressSubSample)
    PANEL_PROP(bool, Mirror) PANEL_PROP(bool, Rotate) PANEL_PROP(qint16, RotateSelAngle) PANEL_PROP(bool, Progressive)
    PANEL_PROP(bool, Brightness) PANEL_PROP(qint16, BrightnessLevel) PANEL_PROP(bool, Contrast)
    PANEL_PROP(qint16, ContrastLevel) PANEL_PROP(bool, Color) PANEL_PROP(qint16, ColorRedLevel)
    PANEL_PROP(qint16, ColorGreenLevel) PANEL_PROP(qint16, ColorBlueLevel)
#undef PANEL_PROP
    // The panel is never the default recipe.
    bool IsDefault() const override { return false; }
    // Drops the value, so setEveryProperty can fill a panel without marking it as the default.
    void setIsDefault(bool) override {}
};

// The name labels the test and is also the key looked up in the container. It must be the
// property's real key, since the check is for absence and a misspelt key would pass it for the
// wrong reason.
struct BuiltInCase
{
    const char *name;
    std::function<PropValue(const abiImageSettings &)> get;
    // Built with the getter's own type, as in qint16(1) or 0.0f, to match what get returns in type
    // as well as value.
    PropValue expected;
};
class ImageSettingsBuiltIn : public ::testing::TestWithParam<BuiltInCase> {};

// Both checks belong together: a value left out of the container is recovered only because a fresh
// object already holds it. Changing a built-in value therefore changes what existing containers
// mean.
TEST_P(ImageSettingsBuiltIn, FreshObjectHoldsTheBuiltInValueAndLeavesItOutOfTheContainer)
{
    const clsImageSettings fresh;
    EXPECT_EQ(GetParam().get(fresh), GetParam().expected);
    EXPECT_FALSE(allValues(fresh).contains(QString::fromLatin1(GetParam().name)));
}

// One row for each of the 36 properties. The values other than false and 0 are CropType 1,
// ResizeSelSize 3, ThumbNailSelSize 1, Compress true, CompressSelLevel 3 and CompressQIdxManual 3.
INSTANTIATE_TEST_SUITE_P(Table, ImageSettingsBuiltIn, ::testing::Values(
    BuiltInCase{"Crop", [](const abiImageSettings &s) { return PropValue(s.Crop()); }, PropValue(false)},
    BuiltInCase{"CropType", [](const abiImageSettings &s) { return PropValue(s.CropType()); }, PropValue(qint16(1))},
    BuiltInCase{"CropL", [](const abiImageSettings &s) { return PropValue(s.CropL()); }, PropValue(0.0f)},
    BuiltInCase{"CropT", [](const abiImageSettings &s) { return PropValue(s.CropT()); }, PropValue(0.0f)},
    BuiltInCase{"CropR", [](const abiImageSettings &s) { return PropValue(s.CropR()); }, PropValue(0.0f)},
    BuiltInCase{"CropB", [](const abiImageSettings &s) { return PropValue(s.CropB()); }, PropValue(0.0f)},
    BuiltInCase{"AutoCropL", [](const abiImageSettings &s) { return PropValue(s.AutoCropL()); }, PropValue(0.0f)},
    BuiltInCase{"AutoCropT", [](const abiImageSettings &s) { return PropValue(s.AutoCropT()); }, PropValue(0.0f)},
    BuiltInCase{"AutoCropR", [](const abiImageSettings &s) { return PropValue(s.AutoCropR()); }, PropValue(0.0f)},
    BuiltInCase{"AutoCropB", [](const abiImageSettings &s) { return PropValue(s.AutoCropB()); }, PropValue(0.0f)},
    BuiltInCase{"Resize", [](const abiImageSettings &s) { return PropValue(s.Resize()); }, PropValue(false)},
    BuiltInCase{"ResizeSelSize", [](const abiImageSettings &s) { return PropValue(s.ResizeSelSize()); }, PropValue(qint16(3))},
    BuiltInCase{"ResizeWidthManual", [](const abiImageSettings &s) { return PropValue(s.ResizeWidthManual()); }, PropValue(0.0f)},
    BuiltInCase{"ResizeHeightManual", [](const abiImageSettings &s) { return PropValue(s.ResizeHeightManual()); }, PropValue(0.0f)},
    BuiltInCase{"ThumbNail", [](const abiImageSettings &s) { return PropValue(s.ThumbNail()); }, PropValue(false)},
    BuiltInCase{"ThumbNailSelSize", [](const abiImageSettings &s) { return PropValue(s.ThumbNailSelSize()); }, PropValue(qint16(1))},
    BuiltInCase{"ThumbNailCompIdx", [](const abiImageSettings &s) { return PropValue(s.ThumbNailCompIdx()); }, PropValue(qint16(0))},
    BuiltInCase{"ThumbNailSubSample", [](const abiImageSettings &s) { return PropValue(s.ThumbNailSubSample()); }, PropValue(qint16(0))},
    BuiltInCase{"ThumbNailProgressive", [](const abiImageSettings &s) { return PropValue(s.ThumbNailProgressive()); }, PropValue(false)},
    BuiltInCase{"Compress", [](const abiImageSettings &s) { return PropValue(s.Compress()); }, PropValue(true)},
    BuiltInCase{"CompressSelLevel", [](const abiImageSettings &s) { return PropValue(s.CompressSelLevel()); }, PropValue(qint16(3))},
    BuiltInCase{"CompressQIdxManual", [](const abiImageSettings &s) { return PropValue(s.CompressQIdxManual()); }, PropValue(qint16(3))},
    BuiltInCase{"CompressSubSample", [](const abiImageSettings &s) { return PropValue(s.CompressSubSample()); }, PropValue(qint16(0))},
    BuiltInCase{"Mirror", [](const abiImageSettings &s) { return PropValue(s.Mirror()); }, PropValue(false)},
    BuiltInCase{"Rotate", [](const abiImageSettings &s) { return PropValue(s.Rotate()); }, PropValue(false)},
    BuiltInCase{"RotateSelAngle", [](const abiImageSettings &s) { return PropValue(s.RotateSelAngle()); }, PropValue(qint16(0))},
    BuiltInCase{"Progressive", [](const abiImageSettings &s) { return PropValue(s.Progressive()); }, PropValue(false)},
    BuiltInCase{"Brightness", [](const abiImageSettings &s) { return PropValue(s.Brightness()); }, PropValue(false)},
    BuiltInCase{"BrightnessLevel", [](const abiImageSettings &s) { return PropValue(s.BrightnessLevel()); }, PropValue(qint16(0))},
    BuiltInCase{"Contrast", [](const abiImageSettings &s) { return PropValue(s.Contrast()); }, PropValue(false)},
    BuiltInCase{"ContrastLevel", [](const abiImageSettings &s) { return PropValue(s.ContrastLevel()); }, PropValue(qint16(0))},
    BuiltInCase{"Color", [](const abiImageSettings &s) { return PropValue(s.Color()); }, PropValue(false)},
    BuiltInCase{"ColorRedLevel", [](const abiImageSettings &s) { return PropValue(s.ColorRedLevel()); }, PropValue(qint16(0))},
    BuiltInCase{"ColorGreenLevel", [](const abiImageSettings &s) { return PropValue(s.ColorGreenLevel()); }, PropValue(qint16(0))},
    BuiltInCase{"ColorBlueLevel", [](const abiImageSettings &s) { return PropValue(s.ColorBlueLevel()); }, PropValue(qint16(0))},
    BuiltInCase{"IsDefault", [](const abiImageSettings &s) { return PropValue(s.IsDefault()); }, PropValue(false)}),
    [](const auto &info) { return std::string(info.param.name); });

// Starts from a fully changed object, so a property that TypicalSettings missed would appear as a
// second name in the bag. The one name expected is there because the typical level is 1 and the
// built-in one 3.
TEST(ImageSettings, TypicalDiffersFromBuiltInOnlyInTheCompressionLevel)
{
    clsImageSettings s;
    setEveryProperty(s);
    s.TypicalSettings();
    const PropertyBag bag = allValues(s);
    EXPECT_EQ(bag.names(), QStringList{u"CompressSelLevel"_s});
    EXPECT_EQ(s.CompressSelLevel(), 1);
    EXPECT_FALSE(s.IsDefault()) << "the typical values end the default mark";
    // The mark is gone by now, so this save must write nothing; resetting a recipe does not
    // overwrite the stored default.
    s.SaveSettings();
    EXPECT_TRUE(SettingsStore::keys(SettingsStore::programTitle(), section).isEmpty());
}

// The stored values as SaveSettings writes them, and the 25 names in their order.
TEST(ImageSettings, SaveWritesTheTwentyFiveValuesOnlyForTheDefault)
{
    clsImageSettings s;
    setEveryProperty(s);
    // The unmarked save runs first, while the section is still empty, so a key found afterwards
    // could only be its doing.
    s.setIsDefault(false);
    s.SaveSettings();
    EXPECT_TRUE(SettingsStore::keys(SettingsStore::programTitle(), section).isEmpty());

    s.setIsDefault(true);
    s.SaveSettings();
    // These are 25 of the 36 properties. The eight crop margins, the two manual sizes and
    // IsDefault make up the other 11.
    const QStringList expected{u"Brightness"_s, u"BrightnessLevel"_s, u"Compress"_s, u"CompressSelLevel"_s,
        u"CompressQIdxManual"_s, u"CompressSubSample"_s, u"Progressive"_s, u"Contrast"_s, u"ContrastLevel"_s,
        u"Color"_s, u"ColorRedLevel"_s, u"ColorGreenLevel"_s, u"ColorBlueLevel"_s, u"Crop"_s, u"CropType"_s,
        u"Mirror"_s, u"Resize"_s, u"ResizeSelSize"_s, u"Rotate"_s, u"RotateSelAngle"_s, u"ThumbNail"_s,
        u"ThumbNailSelSize"_s, u"ThumbNailCompIdx"_s, u"ThumbNailSubSample"_s, u"ThumbNailProgressive"_s};
    // Both lists are sorted the same way, so the test does not depend on the order in which the
    // store lists its keys.
    QStringList keys = SettingsStore::keys(SettingsStore::programTitle(), section);
    keys.sort(Qt::CaseInsensitive);
    QStringList sorted = expected;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(keys, sorted) << "no margin, manual box nor IsDefault in the store";
    // Booleans are stored as the words True and False. Numbers go out unclamped, as 500 and -100
    // show.
    EXPECT_EQ(stored(u"Brightness"_s), u"True"_s);
    EXPECT_EQ(stored(u"Compress"_s), u"False"_s);
    EXPECT_EQ(stored(u"BrightnessLevel"_s), u"500"_s);
    EXPECT_EQ(stored(u"ContrastLevel"_s), u"-100"_s);
    EXPECT_EQ(stored(u"CropType"_s), u"7"_s);
}

// A text placed under one key and the property value it must lead to. The label is separate
// because several rows may use the same key.
struct StoredCase { const char *label; const char *key; QString text; std::function<PropValue(const abiImageSettings &)> get; PropValue expected; };
class ImageSettingsStored : public ::testing::TestWithParam<StoredCase> {};

// Each case stores one value in an otherwise complete section written by a default recipe.
TEST_P(ImageSettingsStored, GetSettingsReadsTheValueOrKeepsTheProperty)
{
    const StoredCase &c = GetParam();
    {
        // A marked object fills the whole section and is gone before the reading starts. Its 2 and
        // 42 differ from the built-in 1 and 3, so finding them later shows that they were read
        // from the store.
        clsImageSettings writer;
        writer.setIsDefault(true);
        writer.setThumbNailSelSize(2);
        writer.setCompressQIdxManual(42);
        writer.SaveSettings();
    }
    // Has to follow the save, which would otherwise write over the text under test.
    store(QString::fromLatin1(c.key), c.text);
    clsImageSettings s;
    s.setCropType(0); // the value a text that does not convert leaves in place
    // The 9 here and in the next line make the zeroes checked below the work of GetSettings: it
    // clears the margins and manual sizes, for which the store has no values.
    s.setCropL(9);
    s.setResizeHeightManual(9);
    s.GetSettings();
    EXPECT_EQ(c.get(s), c.expected);
    // The other values are still read, the margins cleared, IsDefault kept.
    EXPECT_EQ(s.ThumbNailSelSize(), c.key == std::string("ThumbNailSelSize") ? c.expected.toInt16() : 2);
    EXPECT_EQ(s.CompressQIdxManual(), 42);
    EXPECT_EQ(s.CropL(), 0.0f);
    EXPECT_EQ(s.ResizeHeightManual(), 0.0f);
    // A marked object wrote the section, yet the reader stays unmarked, because the mark is not
    // among the stored values.
    EXPECT_FALSE(s.IsDefault());
}

// A text that does not convert keeps the value held before the read. For CropType, "seven" and
// 70000, which is beyond the 16-bit maximum of 32767, leave the 0 set in the test and not the
// built-in 1; "perhaps" leaves Compress true.
INSTANTIATE_TEST_SUITE_P(Table, ImageSettingsStored, ::testing::Values(
    StoredCase{"Crop", "Crop", u"True"_s, [](const abiImageSettings &s) { return PropValue(s.Crop()); }, PropValue(true)},
    StoredCase{"CropType", "CropType", u"2"_s, [](const abiImageSettings &s) { return PropValue(s.CropType()); }, PropValue(qint16(2))},
    StoredCase{"CropTypeNotANumber", "CropType", u"seven"_s, [](const abiImageSettings &s) { return PropValue(s.CropType()); }, PropValue(qint16(0))},
    StoredCase{"CropTypeBeyondSixteenBits", "CropType", u"70000"_s, [](const abiImageSettings &s) { return PropValue(s.CropType()); }, PropValue(qint16(0))},
    StoredCase{"Compress", "Compress", u"False"_s, [](const abiImageSettings &s) { return PropValue(s.Compress()); }, PropValue(false)},
    StoredCase{"CompressNotABoolean", "Compress", u"perhaps"_s, [](const abiImageSettings &s) { return PropValue(s.Compress()); }, PropValue(true)},
    StoredCase{"BrightnessLevel", "BrightnessLevel", u"-55"_s, [](const abiImageSettings &s) { return PropValue(s.BrightnessLevel()); }, PropValue(qint16(-55))},
    StoredCase{"ThumbNailSelSize", "ThumbNailSelSize", u"0"_s, [](const abiImageSettings &s) { return PropValue(s.ThumbNailSelSize()); }, PropValue(qint16(0))},
    StoredCase{"ThumbNailProgressive", "ThumbNailProgressive", u"True"_s, [](const abiImageSettings &s) { return PropValue(s.ThumbNailProgressive()); }, PropValue(true)}),
    [](const auto &info) { return std::string(info.param.label); });

// A missing key is treated differently from a text that does not convert: it gives the built-in
// value instead of keeping the old one, so reading an empty section resets a fully changed object.
TEST(ImageSettings, GetSettingsOfAnEmptySectionGivesTheBuiltInValues)
{
    clsImageSettings s;
    setEveryProperty(s);
    s.GetSettings();
    // Only IsDefault, which GetSettings leaves as it was, differs from a fresh object.
    EXPECT_EQ(allValues(s).names(), QStringList{u"IsDefault"_s});
    EXPECT_TRUE(s.IsDefault());
}

// Equals into a marked object also saves it, without a separate SaveSettings call. Into an
// unmarked object it changes memory only, so giving an image its settings leaves the user's stored
// default alone.
TEST(ImageSettings, EqualsIntoTheDefaultStoresAndIntoAnImageDoesNot)
{
    clsImageSettings source;
    setEveryProperty(source); // IsDefault true on the source, too: it is never copied

    clsImageSettings image;
    image.Equals(source);
    EXPECT_FALSE(image.IsDefault());
    EXPECT_TRUE(SettingsStore::keys(SettingsStore::programTitle(), section).isEmpty());
    PropertyBag expected = allValues(source);
    // The mark stays with its own object, so it is taken out before the comparison; the other 35
    // properties must match.
    expected.remove(u"IsDefault"_s);
    EXPECT_TRUE(allValues(image) == expected) << "the margins and the manual box are copied too";

    clsImageSettings userDefault;
    userDefault.setIsDefault(true);
    userDefault.Equals(source);
    // The full set of 25 keys is there although this test has not called SaveSettings.
    EXPECT_EQ(SettingsStore::keys(SettingsStore::programTitle(), section).size(), 25);
    EXPECT_EQ(stored(u"ThumbNailCompIdx"_s), u"127"_s);
    // The margin was copied in memory, but it has no key in the store.
    EXPECT_EQ(stored(u"CropL"_s), u"<missing>"_s);
    // What the store holds is what the next start reads: everything but the per-image values.
    clsImageSettings nextStart;
    // Marked by hand because the store does not hold the mark, and the source it is compared with
    // has it.
    nextStart.setIsDefault(true);
    nextStart.GetSettings();
    PropertyBag afterRestart = allValues(source);
    // GetSettings leaves these ten at their built-in 0, so they are absent from the bag of the
    // object that was read.
    for (const char *k : {"CropL", "CropT", "CropR", "CropB", "AutoCropL", "AutoCropT", "AutoCropR", "AutoCropB",
                          "ResizeWidthManual", "ResizeHeightManual"})
        afterRestart.remove(QString::fromLatin1(k));
    EXPECT_TRUE(allValues(nextStart) == afterRestart);
}

// The source is read through the interface alone, so it need not be a clsImageSettings.
TEST(ImageSettings, EqualsReadsAnyImplementerAndNeverTakesItsDefaultMark)
{
    PanelLike panel;
    setEveryProperty(panel);
    clsImageSettings userDefault;
    userDefault.setIsDefault(true);
    userDefault.Equals(panel);
    // The panel answers false, yet the target remains marked: Equals neither sets nor clears the
    // mark of its target.
    EXPECT_TRUE(userDefault.IsDefault());
    // The inner object has no mark, so the target's own is added to the expectation by hand. It is
    // written because true differs from the default given as the third argument.
    PropertyBag expected = allValues(panel.v);
    expected.WriteProperty(u"IsDefault"_s, PropValue(true), PropValue(false));
    EXPECT_TRUE(allValues(userDefault) == expected);

    clsImageSettings image;
    // The panel still holds the fully changed recipe and the image is fresh, so a property missed
    // by the copy would keep its changed value and make the bags differ.
    panel.Equals(image); // the other way: the panel shows the image's values
    EXPECT_TRUE(allValues(panel.v) == allValues(image));
}

TEST(ImageSettings, ContainerRoundTripKeepsEveryValueAndLeavesDefaultsOut)
{
    clsImageSettings s;
    setEveryProperty(s);
    PropertyBag bag = allValues(s);
    // The count shows that each property is written; the equality after Contents and fromContents
    // shows that each is read back.
    EXPECT_EQ(bag.count(), 36);
    const PropertyBag back = PropertyBag::fromContents(bag.Contents());
    clsImageSettings restored;
    restored.ReadProperties(back);
    EXPECT_TRUE(allValues(restored) == bag);
    EXPECT_EQ(restored.CropL(), 1.5f);
    EXPECT_EQ(restored.BrightnessLevel(), 500);

    // A single change makes a single entry, while the 35 properties still at their built-in values
    // stay out.
    clsImageSettings one;
    one.setCropR(12.5f);
    EXPECT_EQ(allValues(one).names(), QStringList{u"CropR"_s});
}

// Text, numbers and booleans are not converted into one another; the one conversion here widens a
// 16-bit number to Single, so 3 becomes 3.0. Mirror has a fitting value beside the misfits and is
// still read, so one misfit does not end the reading.
TEST(ImageSettings, ContainerValueOfAnotherTypeLeavesThePropertyAsItWas)
{
    PropertyBag bag;
    bag.WriteProperty(u"CropType"_s, PropValue(u"seven"_s));
    bag.WriteProperty(u"Crop"_s, PropValue(qint16(4)));
    bag.WriteProperty(u"cropl"_s, PropValue(qint16(3))); // names without case; a 16-bit reads as Single
    bag.WriteProperty(u"Mirror"_s, PropValue(true));
    clsImageSettings s;
    // Differs from the built-in 1, so the 0 found afterwards means that the property was left
    // alone and not reset.
    s.setCropType(0);
    s.setCrop(true);
    s.ReadProperties(bag);
    EXPECT_EQ(s.CropType(), 0);
    EXPECT_TRUE(s.Crop());
    EXPECT_EQ(s.CropL(), 3.0f);
    EXPECT_TRUE(s.Mirror());
}

} // namespace
