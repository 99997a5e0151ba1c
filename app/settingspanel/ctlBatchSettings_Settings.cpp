/*
 * Moves image settings between an abiImageSettings object and the panel's controls. The getters
 * here read the controls directly, so for those settings the control itself is the stored value.
 * The setters go through the Quiet helpers, which raise m_suppress around one assignment and let a
 * refused value leave the control as it was. Equals loads a whole set in separate steps, with
 * m_suppress raised from the first to the last. The manual width and height differ: members hold
 * them in pixels (unit 3), and the text boxes show a converted copy that has to be refreshed when
 * the unit changes.
 */
#include "app/settingspanel/ctlBatchSettings.h"

#include <QLabel>
#include <QLineEdit>

#include "app/core/NumberFormat.h"
#include "app/core/modSubMain.h"
#include "app/settingspanel/PanelControls.h"
#include "miscctls/SmallCombo.h"
#include "platform/Conversions.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// A slider refuses a value outside its range instead of clamping it.
void setSliderValue(PanelSlider *slider, qint32 value)
{
    // The check comes before setValue, so a refused value leaves the slider where it stood.
    // QSlider-style clamping would silently turn 150 into the maximum.
    if (value < slider->minimum() || value > slider->maximum())
        throw ZxError(RuntimeErrors::InvalidPropertyValue);
    slider->setValue(value);
}

void selectOption(const QVector<PanelOption *> &group, qint16 index)
{
    // A negative index is tested too, as a bad value from stored settings must not reach the
    // vector. On a throw the group keeps its selection.
    if (index < 0 || index >= group.size())
        throw ZxError(RuntimeErrors::SubscriptOutOfRange);
    group[index]->setChecked(true);
}

// Raises the suppression flag for one assignment and puts it back as it was.
class Quiet
{
public:
    // The old value is taken in the initialiser list, before the body overwrites the flag.
    explicit Quiet(bool &flag)
        : m_flag(flag), m_kept(flag)
    {
        m_flag = true;
    }
    // Restores the earlier value instead of writing false, so a quiet setter that runs while the
    // flag is already up does not lower it for the code around it.
    ~Quiet() { m_flag = m_kept; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    bool &m_flag;
    bool m_kept;
};

} // namespace

QString ctlBatchSettings::ConvertUomX(float Value, qint32 UOM) const
{
    // Converts from unit 3 (pixels) and rounds to two decimals, half to even, before formatting.
    // At 96 dpi, 240 pixels are 2.5 inches or 6.35 cm.
    const double x = Conv::roundHalfEven(ScaleX(Value, 3, qint16(UOM)) * 100.0) / 100.0;
    return NumberFormat::format(x, modSubMain::UnitNumberFormat(UOM));
}

QString ctlBatchSettings::ConvertUomY(float Value, qint32 UOM) const
{
    // Same rounding as for X, but through the vertical scale, so a height must not be sent through
    // ConvertUomX.
    const double y = Conv::roundHalfEven(ScaleY(Value, 3, qint16(UOM)) * 100.0) / 100.0;
    return NumberFormat::format(y, modSubMain::UnitNumberFormat(UOM));
}

// Rewrites both boxes from the stored pixel values, not from their present text, so repeated unit
// changes add no rounding error and a half-typed number is dropped. m_suppress is left alone here,
// so the boxes react as they do to a typed change.
void ctlBatchSettings::UomChange()
{
    const qint32 unit = uom();
    txtResizeWidthManual->setText(ConvertUomX(m_ResizeWidthManual, unit));
    txtResizeHeightManual->setText(ConvertUomY(m_ResizeHeightManual, unit));
}

// Ticks the box for exactly 1; 0 and other numbers clear it.
void ctlBatchSettings::SetCheckQuiet(QAbstractButton *box, int value)
{
    Quiet q(m_suppress);
    ignoreErrors([&] { box->setChecked(value == 1); });
}

void ctlBatchSettings::SetSliderQuiet(PanelSlider *slider, qint32 value)
{
    // The guard stands outside the lambda, so the flag stays up for the whole attempt and goes
    // back whether or not the slider refuses the value.
    Quiet q(m_suppress);
    ignoreErrors([&] { setSliderValue(slider, value); });
}

void ctlBatchSettings::SetOptionQuiet(const QVector<PanelOption *> &group, qint16 index)
{
    Quiet q(m_suppress);
    ignoreErrors([&] { selectOption(group, index); });
}

void ctlBatchSettings::SetComboQuiet(SmallCombo *combo, qint32 index)
{
    Quiet q(m_suppress);
    ignoreErrors([&] { clsUtilityTool::SetComboIndex(combo, index, true, false); });
}

void ctlBatchSettings::SetTextQuiet(QLineEdit *box, const QString &text)
{
    Quiet q(m_suppress);
    ignoreErrors([&] { box->setText(text); });
}

// Finds the group by its control name on page 0, while the setters use the member vectors. The
// name passed in has to match the control array.
qint16 ctlBatchSettings::selectedOption(const char *name) const
{
    return clsUtilityTool::GetSelOpt(clsUtilityTool::ControlArray(page(0), QString::fromLatin1(name)), true, 0, false);
}

// Stores the pixels first and returns the text for the box, so the member and the shown text come
// from the same number.
QString ctlBatchSettings::StoreManualWidth(float v)
{
    m_ResizeWidthManual = v;
    return ConvertUomX(v, uom());
}

QString ctlBatchSettings::StoreManualHeight(float v)
{
    m_ResizeHeightManual = v;
    return ConvertUomY(v, uom());
}

// Each step stands alone: a crop type outside its group fails its own step, and the mirror switch
// further down still loads.
void ctlBatchSettings::Equals(abiImageSettings &s)
{
    m_suppress = true;
    StepRunner steps;
    steps.run([&] { selectOption(optCropType, s.CropType()); });
    steps.run([&] { selectOption(optResizeSize, s.ResizeSelSize()); });
    // These margins go to plain members with no control to update, so they share one step.
    steps.run([&] {
        m_CropL = s.CropL();
        m_CropT = s.CropT();
        m_CropR = s.CropR();
        m_CropB = s.CropB();
        m_AutoCropL = s.AutoCropL();
        m_AutoCropT = s.AutoCropT();
        m_AutoCropR = s.AutoCropR();
        m_AutoCropB = s.AutoCropB();
    });
    steps.run([&] { txtResizeWidthManual->setText(StoreManualWidth(s.ResizeWidthManual())); });
    steps.run([&] { txtResizeHeightManual->setText(StoreManualHeight(s.ResizeHeightManual())); });
    steps.run([&] {
        m_ThumbNailCompIdx = s.ThumbNailCompIdx();
        m_ThumbNailSubSample = s.ThumbNailSubSample();
        m_ThumbNailProgressive = s.ThumbNailProgressive();
    });
    steps.run([&] { selectOption(optThumbNailSize, s.ThumbNailSelSize()); });
    steps.run([&] { selectOption(optCompressLevel, s.CompressSelLevel()); });
    // If the slider refuses the index, the throw skips the second line and m_appliedCompressIdx
    // keeps its earlier value.
    steps.run([&] {
        setSliderValue(sldCompressQIdxManual, s.CompressQIdxManual());
        m_appliedCompressIdx = sldCompressQIdxManual->value();
    });
    // Takes the index from s and not from the slider, and has its own step, so the label is
    // written even after a refused slider value.
    steps.run([&] { lblCompressLevel[3]->setText(compressLevelText(s.CompressQIdxManual())); });
    steps.run([&] { clsUtilityTool::SetComboIndex(scbCompressSubSample, s.CompressSubSample(), true, false); });
    steps.run([&] { selectOption(optRotateSelAngle, s.RotateSelAngle()); });
    // The order must match m_levels: 0 brightness, 1 contrast, 2 red, 3 green, 4 blue. The level
    // getters and setters below use the same indexes.
    const qint16 levels[] = {s.BrightnessLevel(), s.ContrastLevel(), s.ColorRedLevel(), s.ColorGreenLevel(),
                             s.ColorBlueLevel()};
    // ShowLevel is evaluated as an argument, before the range check. A brightness of 150 therefore
    // shows in the label although the slider then refuses it.
    for (int i = 0; i < 5; ++i)
        steps.run([&] { setSliderValue(m_levels[i].slider, ShowLevel(m_levels[i].level, levels[i])); });
    const std::pair<QAbstractButton *, bool> switches[] = {
        {chkCrop, s.Crop()},           {chkResize, s.Resize()}, {chkCompress, s.Compress()},
        {chkProgressive, s.Progressive()}, {chkThumbNail, s.ThumbNail()}, {chkRotate, s.Rotate()},
        {chkMirror, s.Mirror()},       {chkBrightness, s.Brightness()}, {chkContrast, s.Contrast()},
        {chkColor, s.Color()},
    };
    for (const auto &[box, on] : switches)
        steps.run([&] { box->setChecked(on); });
    // Lowered after the last check box, since setChecked signals a change as well.
    m_suppress = false;
}

// Compares with Qt::Checked, so a partially checked box would count as off.
bool ctlBatchSettings::Crop() const { return chkCrop->checkState() == Qt::Checked; }
void ctlBatchSettings::setCrop(bool v) { SetCheckQuiet(chkCrop, v ? 1 : 0); }
qint16 ctlBatchSettings::CropType() const { return selectedOption("optCropType"); }
void ctlBatchSettings::setCropType(qint16 v) { SetOptionQuiet(optCropType, v); }
// The class also has a non-const signal called Resize. On a non-const panel a plain call picks the
// signal; std::as_const reaches this getter.
bool ctlBatchSettings::Resize() const { return chkResize->checkState() == Qt::Checked; }
void ctlBatchSettings::setResize(bool v) { SetCheckQuiet(chkResize, v ? 1 : 0); }
qint16 ctlBatchSettings::ResizeSelSize() const { return selectedOption("optResizeSize"); }
void ctlBatchSettings::setResizeSelSize(qint16 v) { SetOptionQuiet(optResizeSize, v); }
// StoreManualWidth runs while the arguments are evaluated, so the member is set before the quiet
// text assignment starts.
void ctlBatchSettings::setResizeWidthManual(float v) { SetTextQuiet(txtResizeWidthManual, StoreManualWidth(v)); }
void ctlBatchSettings::setResizeHeightManual(float v) { SetTextQuiet(txtResizeHeightManual, StoreManualHeight(v)); }
bool ctlBatchSettings::ThumbNail() const { return chkThumbNail->checkState() == Qt::Checked; }
void ctlBatchSettings::setThumbNail(bool v) { SetCheckQuiet(chkThumbNail, v ? 1 : 0); }
qint16 ctlBatchSettings::ThumbNailSelSize() const { return selectedOption("optThumbNailSize"); }
void ctlBatchSettings::setThumbNailSelSize(qint16 v) { SetOptionQuiet(optThumbNailSize, v); }
bool ctlBatchSettings::Compress() const { return chkCompress->checkState() == Qt::Checked; }
void ctlBatchSettings::setCompress(bool v) { SetCheckQuiet(chkCompress, v ? 1 : 0); }
qint16 ctlBatchSettings::CompressSelLevel() const { return selectedOption("optCompressLevel"); }
void ctlBatchSettings::setCompressSelLevel(qint16 v) { SetOptionQuiet(optCompressLevel, v); }
qint16 ctlBatchSettings::CompressQIdxManual() const { return qint16(sldCompressQIdxManual->value()); }
// Reads the slider back instead of storing v: after a refused value, the remembered index is the
// one the slider still shows.
void ctlBatchSettings::setCompressQIdxManual(qint16 v)
{
    SetSliderQuiet(sldCompressQIdxManual, v);
    // A wheel step after scrolling goes back to what the image has, not to an index applied earlier.
    m_appliedCompressIdx = sldCompressQIdxManual->value();
}
qint16 ctlBatchSettings::CompressSubSample() const
{
    return qint16(clsUtilityTool::GetComboIndex(scbCompressSubSample, true, 0, false));
}
void ctlBatchSettings::setCompressSubSample(qint16 v) { SetComboQuiet(scbCompressSubSample, v); }
bool ctlBatchSettings::Mirror() const { return chkMirror->checkState() == Qt::Checked; }
void ctlBatchSettings::setMirror(bool v) { SetCheckQuiet(chkMirror, v ? 1 : 0); }
bool ctlBatchSettings::Rotate() const { return chkRotate->checkState() == Qt::Checked; }
void ctlBatchSettings::setRotate(bool v) { SetCheckQuiet(chkRotate, v ? 1 : 0); }
qint16 ctlBatchSettings::RotateSelAngle() const { return selectedOption("optRotateSelAngle"); }
void ctlBatchSettings::setRotateSelAngle(qint16 v) { SetOptionQuiet(optRotateSelAngle, v); }
bool ctlBatchSettings::Progressive() const { return chkProgressive->checkState() == Qt::Checked; }
void ctlBatchSettings::setProgressive(bool v) { SetCheckQuiet(chkProgressive, v ? 1 : 0); }
bool ctlBatchSettings::Brightness() const { return chkBrightness->checkState() == Qt::Checked; }
void ctlBatchSettings::setBrightness(bool v) { SetCheckQuiet(chkBrightness, v ? 1 : 0); }
qint16 ctlBatchSettings::BrightnessLevel() const { return qint16(m_levels[0].slider->value()); }
// Moves the slider without calling ShowLevel. Equals is the path here that also writes the level
// label.
void ctlBatchSettings::setBrightnessLevel(qint16 v) { SetSliderQuiet(m_levels[0].slider, v); }
bool ctlBatchSettings::Contrast() const { return chkContrast->checkState() == Qt::Checked; }
void ctlBatchSettings::setContrast(bool v) { SetCheckQuiet(chkContrast, v ? 1 : 0); }
qint16 ctlBatchSettings::ContrastLevel() const { return qint16(m_levels[1].slider->value()); }
void ctlBatchSettings::setContrastLevel(qint16 v) { SetSliderQuiet(m_levels[1].slider, v); }
bool ctlBatchSettings::Color() const { return chkColor->checkState() == Qt::Checked; }
void ctlBatchSettings::setColor(bool v) { SetCheckQuiet(chkColor, v ? 1 : 0); }
qint16 ctlBatchSettings::ColorRedLevel() const { return qint16(m_levels[2].slider->value()); }
void ctlBatchSettings::setColorRedLevel(qint16 v) { SetSliderQuiet(m_levels[2].slider, v); }
qint16 ctlBatchSettings::ColorGreenLevel() const { return qint16(m_levels[3].slider->value()); }
void ctlBatchSettings::setColorGreenLevel(qint16 v) { SetSliderQuiet(m_levels[3].slider, v); }
qint16 ctlBatchSettings::ColorBlueLevel() const { return qint16(m_levels[4].slider->value()); }
void ctlBatchSettings::setColorBlueLevel(qint16 v) { SetSliderQuiet(m_levels[4].slider, v); }
