/*
 * Drives the image settings from one table: each row ties a property name to its getter, setter
 * and built-in value. Resetting, loading, saving, copying and the property container all walk this
 * table, so they agree on names and defaults. std::visit opens a row with its real type, and small
 * overloads then pick the matching store or container call. IsDefault is shared state with a
 * special role: it lets SaveSettings write, makes Equals save after copying, and is itself neither
 * stored nor copied by Equals.
 */
#include "app/model/clsImageSettings.h"

#include <variant>
#include <vector>

#include "app/model/SettingValues.h"
#include "platform/PropertyBag.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

const QString storeSection = u"UserImageSettings"_s;

// The typed part of a row. The pointers name interface members, so a call through them still
// reaches the override of the object used.
template <typename T> struct Accessors
{
    T (abiImageSettings::*get)() const;
    void (abiImageSettings::*set)(T);
    T builtIn;
};

// One property: its name (the key of the container and of the store), how to reach it through the
// interface (so the argument of Equals may be any implementer), its built-in value, and whether it is
// one of the 25 values of the settings store.
struct SettingField
{
    QString name;
    // The three alternatives are the value types in use. A further type needs an alternative here
    // and its own asProp, fromProp, readStored and writeStored.
    std::variant<Accessors<bool>, Accessors<qint16>, Accessors<float>> access;
    bool stored;
};

// Builds a row for one type. The callers name T explicitly, so getter, setter and built-in value
// must agree on it or the row does not compile.
template <typename T>
SettingField field(QString name, T (abiImageSettings::*get)() const, void (abiImageSettings::*set)(T), T builtIn,
                   bool stored)
{
    return SettingField{std::move(name), Accessors<T>{get, set, builtIn}, stored};
}

// In the order of the property container; the stored values in this order are the store's order.
const std::vector<SettingField> &settingFields()
{
    // Built on the first call and shared by every object afterwards. A row's name is also its key,
    // so renaming one loses the link to data already saved.
    static const std::vector<SettingField> fields{
        field<bool>(u"IsDefault"_s, &abiImageSettings::IsDefault, &abiImageSettings::setIsDefault, false, false),
        field<bool>(u"Brightness"_s, &abiImageSettings::Brightness, &abiImageSettings::setBrightness, false, true),
        field<qint16>(u"BrightnessLevel"_s, &abiImageSettings::BrightnessLevel, &abiImageSettings::setBrightnessLevel, qint16(0), true),
        field<bool>(u"Compress"_s, &abiImageSettings::Compress, &abiImageSettings::setCompress, true, true),
        field<qint16>(u"CompressSelLevel"_s, &abiImageSettings::CompressSelLevel, &abiImageSettings::setCompressSelLevel, qint16(3), true),
        field<qint16>(u"CompressQIdxManual"_s, &abiImageSettings::CompressQIdxManual, &abiImageSettings::setCompressQIdxManual, qint16(3), true),
        field<qint16>(u"CompressSubSample"_s, &abiImageSettings::CompressSubSample, &abiImageSettings::setCompressSubSample, qint16(0), true),
        field<bool>(u"Progressive"_s, &abiImageSettings::Progressive, &abiImageSettings::setProgressive, false, true),
        field<bool>(u"Contrast"_s, &abiImageSettings::Contrast, &abiImageSettings::setContrast, false, true),
        field<qint16>(u"ContrastLevel"_s, &abiImageSettings::ContrastLevel, &abiImageSettings::setContrastLevel, qint16(0), true),
        field<bool>(u"Color"_s, &abiImageSettings::Color, &abiImageSettings::setColor, false, true),
        field<qint16>(u"ColorRedLevel"_s, &abiImageSettings::ColorRedLevel, &abiImageSettings::setColorRedLevel, qint16(0), true),
        field<qint16>(u"ColorGreenLevel"_s, &abiImageSettings::ColorGreenLevel, &abiImageSettings::setColorGreenLevel, qint16(0), true),
        field<qint16>(u"ColorBlueLevel"_s, &abiImageSettings::ColorBlueLevel, &abiImageSettings::setColorBlueLevel, qint16(0), true),
field<bool>(u"Crop"_s, &abiImageSettings::Crop, &abiImageSettings::setCrop, false, true),
        field<qint16>(u"CropType"_s, &abiImageSettings::CropType, &abiImageSettings::setCropType, qint16(1), true),
        field<float>(u"CropL"_s, &abiImageSettings::CropL, &abiImageSettings::setCropL, 0.0f, false),
        field<float>(u"CropT"_s, &abiImageSettings::CropT, &abiImageSettings::setCropT, 0.0f, false),
        field<float>(u"CropR"_s, &abiImageSettings::CropR, &abiImageSettings::setCropR, 0.0f, false),
        field<float>(u"CropB"_s, &abiImageSettings::CropB, &abiImageSettings::setCropB, 0.0f, false),
        field<float>(u"AutoCropL"_s, &abiImageSettings::AutoCropL, &abiImageSettings::setAutoCropL, 0.0f, false),
        field<float>(u"AutoCropT"_s, &abiImageSettings::AutoCropT, &abiImageSettings::setAutoCropT, 0.0f, false),
        field<float>(u"AutoCropR"_s, &abiImageSettings::AutoCropR, &abiImageSettings::setAutoCropR, 0.0f, false),
        field<float>(u"AutoCropB"_s, &abiImageSettings::AutoCropB, &abiImageSettings::setAutoCropB, 0.0f, false),
        field<bool>(u"Mirror"_s, &abiImageSettings::Mirror, &abiImageSettings::setMirror, false, true),
        field<bool>(u"Resize"_s, &abiImageSettings::Resize, &abiImageSettings::setResize, false, true),
        field<qint16>(u"ResizeSelSize"_s, &abiImageSettings::ResizeSelSize, &abiImageSettings::setResizeSelSize, qint16(3), true),
        field<float>(u"ResizeWidthManual"_s, &abiImageSettings::ResizeWidthManual, &abiImageSettings::setResizeWidthManual, 0.0f, false),
        field<float>(u"ResizeHeightManual"_s, &abiImageSettings::ResizeHeightManual, &abiImageSettings::setResizeHeightManual, 0.0f, false),
        field<bool>(u"Rotate"_s, &abiImageSettings::Rotate, &abiImageSettings::setRotate, false, true),
        field<qint16>(u"RotateSelAngle"_s, &abiImageSettings::RotateSelAngle, &abiImageSettings::setRotateSelAngle, qint16(0), true),
        field<bool>(u"ThumbNail"_s, &abiImageSettings::ThumbNail, &abiImageSettings::setThumbNail, false, true),
        field<qint16>(u"ThumbNailSelSize"_s, &abiImageSettings::ThumbNailSelSize, &abiImageSettings::setThumbNailSelSize, qint16(1), true),
        field<qint16>(u"ThumbNailCompIdx"_s, &abiImageSettings::ThumbNailCompIdx, &abiImageSettings::setThumbNailCompIdx, qint16(0), true),
        field<qint16>(u"ThumbNailSubSample"_s, &abiImageSettings::ThumbNailSubSample, &abiImageSettings::setThumbNailSubSample, qint16(0), true),
        field<bool>(u"ThumbNailProgressive"_s, &abiImageSettings::ThumbNailProgressive, &abiImageSettings::setThumbNailProgressive, false, true),
    };
    return fields;
}

// The value as the container holds it.
PropValue asProp(bool v) { return PropValue(v); }
// Overload choice follows the row's type, so a qint16 enters the container as a qint16 and can be
// read back with toInt16.
PropValue asProp(qint16 v) { return PropValue(v); }
PropValue asProp(float v) { return PropValue(v); }

// The conversion runs before the assignment, so when it throws, v keeps its earlier value.
// ReadProperties relies on the throw to skip a property.
void fromProp(const PropValue &p, bool &v) { v = p.toBool(); }
void fromProp(const PropValue &p, qint16 &v) { v = p.toInt16(); }
void fromProp(const PropValue &p, float &v) { v = p.toSingle(); }

// These overloads let one generic lambda call the reader method that fits the row's type; the
// writers below do the same.
void readStored(const SettingsReader &reader, const QString &key, bool &v, bool d) { reader.readBool(key, v, d); }
void readStored(const SettingsReader &reader, const QString &key, qint16 &v, qint16 d) { reader.readInt16(key, v, d); }
void readStored(const SettingsReader &reader, const QString &key, float &v, float d) { reader.readSingle(key, v, d); }

void writeStored(const SettingsWriter &writer, const QString &key, bool v) { writer.writeBool(key, v); }
void writeStored(const SettingsWriter &writer, const QString &key, qint16 v) { writer.writeInt16(key, v); }
void writeStored(const SettingsWriter &writer, const QString &key, float v) { writer.writeSingle(key, v); }

} // namespace

clsImageSettings::clsImageSettings()
{
    InitDefaults();
}

// Sets all rows, IsDefault included, which becomes false. Whoever resets the default recipe has to
// set IsDefault again before SaveSettings will write.
void clsImageSettings::InitDefaults()
{
    // Also works from the constructor: the class is final and its members are already built, so
    // the virtual setters resolve to its own.
    for (const SettingField &f : settingFields())
        std::visit([this](const auto &a) { (this->*a.set)(a.builtIn); }, f.access);
}

void clsImageSettings::TypicalSettings()
{
    InitDefaults();
    // Must follow InitDefaults, which sets this level to 3. It is the one value in which the
    // typical settings differ from the built-in ones.
    m_CompressSelLevel = 1;
}

void clsImageSettings::SaveSettings()
{
    // Settings of a single image stop here, so they cannot overwrite the user's stored recipe.
    if (!m_IsDefault)
        return;
    // One batched write; a value the store refuses is passed over.
    const SettingsWriter writer(storeSection);
    // The writer stays alive for the whole loop, so the 25 stored values go through the same
    // object.
    for (const SettingField &f : settingFields()) {
        if (f.stored)
            std::visit([&](const auto &a) { writeStored(writer, f.name, (this->*a.get)()); }, f.access);
    }
}

// Loads the 25 stored values and returns the others to their built-in ones, except IsDefault,
// which keeps its value so that the object stays the default recipe or stays an image's own.
void clsImageSettings::GetSettings()
{
    const SettingsReader reader(storeSection);
    for (const SettingField &f : settingFields()) {
        std::visit(
            [&](const auto &a) {
                // Starts from the current value. For IsDefault neither branch applies, so the same
                // value is simply set again.
                auto v = (this->*a.get)();
                if (f.stored)
                    readStored(reader, f.name, v, a.builtIn);
                else if (f.name != u"IsDefault"_s)
                    v = a.builtIn; // the per-image margins and manual box: 0
                (this->*a.set)(v);
            },
            f.access);
    }
}

void clsImageSettings::Equals(abiImageSettings &ImageSettings)
{
    // A failing getter of the argument passes on; what was copied before it stays copied.
    for (const SettingField &f : settingFields()) {
        // The role belongs to the object, not to the recipe: copying an image's settings into the
        // default must not strip its IsDefault, nor the reverse grant it.
        if (f.name == u"IsDefault"_s)
            continue;
        std::visit([&](const auto &a) { (this->*a.set)((ImageSettings.*a.get)()); }, f.access);
    }
    // Comes after the loop so that one save covers the complete copy. If a getter throws, this is
    // not reached and the store keeps its old values.
    if (m_IsDefault)
        SaveSettings();
}

void clsImageSettings::WriteProperties(PropertyBag &PropBag) const
{
    for (const SettingField &f : settingFields()) {
        std::visit(
            [&](const auto &a) {
                // Passes the built-in value as the default to compare with: after TypicalSettings,
                // CompressSelLevel goes in as 1 beside the default 3. IsDefault is written too,
                // unlike in SaveSettings.
                PropBag.WriteProperty(f.name, asProp((this->*a.get)()), asProp(a.builtIn));
            },
            f.access);
    }
}

void clsImageSettings::ReadProperties(const PropertyBag &PropBag)
{
    for (const SettingField &f : settingFields()) {
        std::visit(
            [&](const auto &a) {
                // Gives v the row's type, which picks the fromProp overload; the start value
                // itself is replaced on success.
                auto v = (this->*a.get)();
                try {
                    fromProp(PropBag.ReadProperty(f.name, asProp(a.builtIn)), v);
                } catch (const ZxError &) {
                    // Leaves the lambda for this one property; the loop goes on with the next.
                    return; // a value of another type leaves the property as it was
                }
                (this->*a.set)(v);
            },
            f.access);
    }
}
