#include <gtest/gtest.h>

#include "app/core/clsOptions.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "platform/SettingsStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

// The options container makes the user's default recipe and the presets first, loaded from the store.
TEST(OptionsImageDefaults, LoadsTheDefaultRecipeAndThePresets)
{
    StoredSettings::write(u"UserImageSettings"_s, u"CompressSelLevel"_s, u"2"_s);
    StoredSettings::write(u"UserImageSettings"_s, u"ThumbNail"_s, u"True"_s);
    StoredSettings::write(u"UserImageSettingValues"_s, u"ResizeWidthSmall"_s, u"300"_s);

    const clsOptions options;
    abiImageSettings &defaults = options.UserDefSettings();
    EXPECT_TRUE(defaults.IsDefault());
    EXPECT_EQ(defaults.CompressSelLevel(), 2);
    EXPECT_TRUE(defaults.ThumbNail());
    EXPECT_EQ(defaults.CropType(), 1) << "a missing value keeps the built-in one";
    EXPECT_EQ(options.UserDefSettingValues().ResizeWidth(0), 300.0f);
    EXPECT_EQ(options.UserDefSettingValues().CompressQIdx(1), 14);
    EXPECT_EQ(&options.UserDefSettings(), &defaults) << "the getter shares the one object";

    // The default recipe stores what it is given at once.
    defaults.setBrightnessLevel(-20);
    defaults.SaveSettings();
    EXPECT_EQ(StoredSettings::read(u"UserImageSettings"_s, u"BrightnessLevel"_s), u"-20"_s);
}

} // namespace
