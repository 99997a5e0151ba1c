/*
 * Moves the default image settings and presets between their stored objects and the controls of
 * the Defaults tab, and handles the buttons that apply, cancel or reset them. Loading fills the
 * controls and also copies the preset lengths, in pixels, into WorkSettingValues; validation of a
 * box updates that copy, and Apply saves from it rather than from the length boxes' text. Edits
 * raise two flags: one says the tab is dirty, the other that preset values changed, which makes
 * Apply ask through a signal before the current image follows. Loading a tab can trigger the same
 * change signals as typing, so the handlers set their final flags after the load. The options
 * objects, WorkSettingValues and the validator must exist before these paths run.
 */
#include "app/settingspanel/ctlBatchSettings.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include "app/core/FocusValidator.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "app/settingspanel/PanelControls.h"
#include "miscctls/SmallCombo.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// Caption shared by the error boxes and by the validation helpers; the reset question uses its
// own.
const QString title = u"Image Settings"_s;

void checkBox(QAbstractButton *box, bool v)
{
    box->setChecked(v);
}

// Selects the option of that index; an index outside the group fails the step.
void selectOption(const QVector<PanelOption *> &group, qint16 index)
{
    if (index < 0 || index >= group.size())
        throw ZxError(RuntimeErrors::SubscriptOutOfRange);
    group[index]->setChecked(true);
}

bool ticked(const QAbstractButton *box)
{
    return box->isChecked();
}

// Reads a number in the default locale, ignoring surrounding blanks, so "2,5" is 2.5 where the
// comma is the decimal sign. Empty or unreadable text gives no value, which callers can tell apart
// from a typed 0.
std::optional<float> readFloat(const QString &text)
{
    bool ok = false;
    const float v = QLocale().toFloat(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// Falls back to 3, pixels, while no preferences are held, so lengths can still be shown and
// checked.
qint32 ctlBatchSettings::uom() const
{
    return m_prefs ? m_prefs->UOM() : 3;
}

// Pads levels from 0 upwards with a blank where a negative one has its minus sign: 5 becomes " 5"
// and -5 stays "-5". The level is returned unchanged so that a caller can label it and pass it to
// the slider in one expression.
qint32 ctlBatchSettings::ShowLevel(QLabel *label, qint32 level)
{
    label->setText(level >= 0 ? u" "_s + QString::number(level) : QString::number(level));
    return level;
}

// Turns the stored fraction into a percentage with up to seven significant digits, so 0.025 shows
// as 2.5 with the locale's decimal sign. DefTabToDefSettingValues divides by 100 to reverse this.
QString ctlBatchSettings::autoCropPctText(float pct) const
{
    const float percent = pct * 100.0f;
    return QLocale().toString(double(percent), 'g', 7);
}

// Shows any settings object on the Defaults tab: the stored defaults, a newly built one or the
// current image's. It stores nothing. Ticking a box here emits the same toggled signal as a user's
// click, so callers must settle the dirty state afterwards.
void ctlBatchSettings::DefSettingsToDefTab(abiImageSettings &s)
{
    StepRunner steps;
    steps.run([&] { checkBox(chkDefCrop, s.Crop()); });
    steps.run([&] { selectOption(optDefCropType, s.CropType()); });
    steps.run([&] { checkBox(chkDefResize, s.Resize()); });
    steps.run([&] { selectOption(optDefResizeSize, s.ResizeSelSize()); });
    steps.run([&] { checkBox(chkDefThumbNail, s.ThumbNail()); });
    steps.run([&] { selectOption(optDefThumbNailSize, s.ThumbNailSelSize()); });
    steps.run([&] { checkBox(chkDefCompress, s.Compress()); });
    steps.run([&] { selectOption(optDefCompressLevel, s.CompressSelLevel()); });
    steps.run([&] { clsUtilityTool::SetComboIndex(scbDefCompressSubSample, s.CompressSubSample(), true, false); });
    steps.run([&] { checkBox(chkDefProgressive, s.Progressive()); });
    steps.run([&] { checkBox(chkDefMirror, s.Mirror()); });
    steps.run([&] { checkBox(chkDefRotate, s.Rotate()); });
    steps.run([&] { selectOption(optDefRotateSelAngle, s.RotateSelAngle()); });
    steps.run([&] { checkBox(chkDefBrightness, s.Brightness()); });
    // One read of the level feeds both label and slider, so the two start out in agreement.
    steps.run([&] { m_defLevels[0].slider->setValue(ShowLevel(m_defLevels[0].level, s.BrightnessLevel())); });
    steps.run([&] { checkBox(chkDefContrast, s.Contrast()); });
    steps.run([&] { m_defLevels[1].slider->setValue(ShowLevel(m_defLevels[1].level, s.ContrastLevel())); });
    steps.run([&] { checkBox(chkDefColor, s.Color()); });
    steps.run([&] { m_defLevels[2].slider->setValue(ShowLevel(m_defLevels[2].level, s.ColorRedLevel())); });
    steps.run([&] { m_defLevels[3].slider->setValue(ShowLevel(m_defLevels[3].level, s.ColorGreenLevel())); });
    steps.run([&] { m_defLevels[4].slider->setValue(ShowLevel(m_defLevels[4].level, s.ColorBlueLevel())); });
    // The manual compression index has no control on this tab. The field carries it from load to
    // DefTabToDefSettings, which would otherwise have nothing to write back.
    steps.run([&] { DefCompressQIdxManual = s.CompressQIdxManual(); });
}

// Copies the controls into the stored default settings and saves them. m_defSettings is
// dereferenced unchecked, so the options must have been set first.
void ctlBatchSettings::DefTabToDefSettings()
{
    abiImageSettings &d = *m_defSettings;
    QWidget *p = page(1);
    // Finds an option group by its object name on the Defaults page and returns the selected
    // option, which is why the names given when the page is built must match the strings below.
    auto sel = [p](const char *name) {
        return clsUtilityTool::GetSelOpt(clsUtilityTool::ControlArray(p, QString::fromLatin1(name)), true, 0, false);
    };
    d.setCrop(ticked(chkDefCrop));
    d.setCropType(sel("optDefCropType"));
    d.setResize(ticked(chkDefResize));
    d.setResizeSelSize(sel("optDefResizeSize"));
    d.setThumbNail(ticked(chkDefThumbNail));
    d.setThumbNailSelSize(sel("optDefThumbNailSize"));
    d.setCompress(ticked(chkDefCompress));
    d.setCompressSelLevel(sel("optDefCompressLevel"));
    d.setCompressSubSample(qint16(clsUtilityTool::GetComboIndex(scbDefCompressSubSample, true, 0, false)));
    d.setMirror(ticked(chkDefMirror));
    d.setProgressive(ticked(chkDefProgressive));
    d.setRotate(ticked(chkDefRotate));
    d.setRotateSelAngle(sel("optDefRotateSelAngle"));
    d.setBrightnessLevel(qint16(m_defLevels[0].slider->value()));
    d.setBrightness(ticked(chkDefBrightness));
    d.setContrast(ticked(chkDefContrast));
    d.setContrastLevel(qint16(m_defLevels[1].slider->value()));
    d.setColor(ticked(chkDefColor));
    d.setColorBlueLevel(qint16(m_defLevels[4].slider->value()));
    d.setColorGreenLevel(qint16(m_defLevels[3].slider->value()));
    d.setColorRedLevel(qint16(m_defLevels[2].slider->value()));
    d.setCompressQIdxManual(DefCompressQIdxManual);
    // Saving comes last, once every setter above has run; an exception on the way leaves the save
    // undone.
    d.SaveSettings();
}

// Has the object fetch its stored values first, then shows them, which discards unsaved edits on
// the tab.
void ctlBatchSettings::ReloadDefSettings(abiImageSettings &settings)
{
    settings.GetSettings();
    DefSettingsToDefTab(settings);
}

// Shows the presets in the preferred unit and keeps their pixel values in WorkSettingValues beside
// them. Both must be filled together, because Apply takes the lengths from the copy and not from
// the boxes.
void ctlBatchSettings::DefSettingValuesToDefTab(abiImageSettingValues &v)
{
    const qint32 unit = uom();
    txtDefAutoCropPct->setText(autoCropPctText(v.AutoCropPct()));
    txtDefAutoCropX->setText(ConvertUomX(v.AutoCropX(), unit));
    txtDefAutoCropY->setText(ConvertUomY(v.AutoCropY(), unit));
    WorkSettingValues->setAutoCropX(v.AutoCropX());
    WorkSettingValues->setAutoCropY(v.AutoCropY());
    for (qint16 i = 0; i < m_defResize.width.size(); ++i) {
        m_defResize.width[i]->setText(ConvertUomX(v.ResizeWidth(i), unit));
        m_defResize.height[i]->setText(ConvertUomY(v.ResizeHeight(i), unit));
        // The pixel value is copied from the source, not read back from the box. At 96 dpi, 100
        // pixels are 1.04166... inches, which no finite decimal text holds exactly, so a round
        // trip through the text could alter an untouched preset.
        WorkSettingValues->setResizeWidth(i, v.ResizeWidth(i));
        WorkSettingValues->setResizeHeight(i, v.ResizeHeight(i));
    }
    for (qint16 i = 0; i < m_defThumb.width.size(); ++i) {
        m_defThumb.width[i]->setText(ConvertUomX(v.ThumbNailWidth(i), unit));
        m_defThumb.height[i]->setText(ConvertUomY(v.ThumbNailHeight(i), unit));
        WorkSettingValues->setThumbNailWidth(i, v.ThumbNailWidth(i));
        WorkSettingValues->setThumbNailHeight(i, v.ThumbNailHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i)
        clsUtilityTool::SetComboIndex(scbDefCompressLevel[i], v.CompressQIdx(i), true, false);
}

// Gathers the presets for saving: lengths from WorkSettingValues, the percentage and the
// compression choices straight from their controls.
void ctlBatchSettings::DefTabToDefSettingValues()
{
    abiImageSettingValues &d = *m_defValues;
    // A percentage that does not read as a number (pasted past the check) keeps the stored one.
    if (const auto pct = readFloat(txtDefAutoCropPct->text()))
        d.setAutoCropPct(*pct / 100.0f);
    // These are pixels, already converted when the box was validated or loaded, so no unit
    // conversion belongs here. Text that has not passed validation is not reflected in them.
    d.setAutoCropX(WorkSettingValues->AutoCropX());
    d.setAutoCropY(WorkSettingValues->AutoCropY());
    for (qint16 i = 0; i < 3; ++i) {
        d.setResizeWidth(i, WorkSettingValues->ResizeWidth(i));
        d.setResizeHeight(i, WorkSettingValues->ResizeHeight(i));
        d.setThumbNailWidth(i, WorkSettingValues->ThumbNailWidth(i));
        d.setThumbNailHeight(i, WorkSettingValues->ThumbNailHeight(i));
    }
    for (qint16 i = 0; i < 3; ++i)
        d.setCompressQIdx(i, qint16(clsUtilityTool::GetComboIndex(scbDefCompressLevel[i], true, 0, false)));
    d.SaveSettings();
}

// As with ReloadDefSettings, the fetch must come before the display, or the tab would show the
// object's previous values.
void ctlBatchSettings::ReloadDefSettingValues(abiImageSettingValues &values)
{
    values.GetSettings();
    DefSettingValuesToDefTab(values);
}

// Rewrites the bracketed preset descriptions on the Current Image tab, such as "[2.5%]" for the
// automatic crop. It reads the values it is given, not the boxes, so on Apply it has to follow the
// save.
void ctlBatchSettings::UpdatePresetLabels(abiImageSettingValues &v, clsCompFactors &f)
{
    StepRunner steps;
    const qint32 unit = uom();
    const QString name = modSubMain::UnitName(unit);
    steps.run([&] { lblAutoCrop->setText(u"["_s + autoCropPctText(v.AutoCropPct()) + u"%]"_s); });
    for (qint16 i = 0; i < lblResizeSize.size(); ++i)
        steps.run([&] {
            lblResizeSize[i]->setText(u"["_s + ConvertUomX(v.ResizeWidth(i), unit) + u"w x "_s
                                      + ConvertUomY(v.ResizeHeight(i), unit) + u"h "_s + name + u"]"_s);
        });
    for (qint16 i = 0; i < lblThumbNailSize.size(); ++i)
        steps.run([&] {
            lblThumbNailSize[i]->setText(u"["_s + ConvertUomX(v.ThumbNailWidth(i), unit) + u"w x "_s
                                         + ConvertUomY(v.ThumbNailHeight(i), unit) + u"h "_s + name + u"]"_s);
        });
    // Stops one short of the end, so the last label is left alone: with four labels the loop runs
    // over 0, 1 and 2. With one label or none it does not run at all.
    for (qint16 i = 0; i <= qint16(lblCompressLevel.size() - 2); ++i)
        steps.run([&] {
            // The preset holds an index into the compression table, and the two factors shown are
            // looked up under that same index.
            const qint16 q = v.CompressQIdx(i);
            lblCompressLevel[i]->setText(modSubMain::CompFactorText(q, f.LumFactor(q), f.ChromFactor(q)));
        });
}

// Ties the manual compression slider to the bounds of the compression table, so a table with other
// bounds needs this call again.
void ctlBatchSettings::SetCompressSliderRange(clsCompFactors &f)
{
    sldCompressQIdxManual->setRange(f.LowBound(), f.UpBound());
}

// Keeps the flag and the Apply and Cancel buttons in step. While m_defLoading is set the call is
// ignored in both directions, so filling the tab by program neither marks nor clears it.
void ctlBatchSettings::SetDefaultsDirty(bool b)
{
    if (m_defLoading)
        return;
    m_DefaultsAreDirty = b;
    setEnableApplyAndCancelDef(b);
}

// Tracks preset edits apart from the general dirty flag, since only these make
// ApplyDefaultsToCurrent ask first. It is ignored during loading, like SetDefaultsDirty.
void ctlBatchSettings::SetSettingValuesChanged(bool b)
{
    if (m_defLoading)
        return;
    m_SettingValuesChanged = b;
}

// Tells the window that the defaults have changed, after asking about changed presets.
// cmdDefApply_Click calls it only while settings are enabled, and after the defaults are saved.
void ctlBatchSettings::ApplyDefaultsToCurrent()
{
    if (m_SettingValuesChanged) {
        // Passed by reference for a handler to clear. It starts as true, so the change goes ahead
        // when no handler answers.
        bool bExecuteChanges = true;
        Q_EMIT SettingValuesChangedMsg(u"Default Batch Presets"_s, bExecuteChanges);
        // Cleared before the answer is looked at, so the question is asked once per batch of
        // preset edits, whatever the reply.
        SetSettingValuesChanged(false);
        // A refusal skips the change signal only. The defaults are already saved by then, so the
        // tab still counts as clean.
        if (!bExecuteChanges) {
            SetDefaultsDirty(false);
            return;
        }
    }
    RaiseSettingChange(15);
    SetDefaultsDirty(false);
}

// Saves settings and presets, refreshes the labels, then notifies the window. The order matters:
// the labels read the saved presets, and signal handlers may call back and should find the new
// defaults in place. A ZxError from either save skips the rest, so the tab keeps its dirty state
// and its buttons.
void ctlBatchSettings::cmdDefApply_Click()
{
    try {
        DefTabToDefSettings();
        DefTabToDefSettingValues();
        UpdatePresetLabels(*m_defValues, *m_compFactors);
        setEnableApplyAndCancelDef(false);
        if (m_SettingsEnabled)
            ApplyDefaultsToCurrent();
        SetDefaultsDirty(false);
    } catch (const ZxError &e) {
        MessageBoxService::msgBox(e.description(), MsgBox::vbCritical, title);
    }
}

void ctlBatchSettings::cmdDefCancel_Click()
{
    try {
        ReloadDefSettings(*m_defSettings);
        ReloadDefSettingValues(*m_defValues);
    } catch (const ZxError &e) {
        MessageBoxService::msgBox(e.description(), MsgBox::vbCritical, title);
    }
    // The flags are cleared after the reload because setting the boxes emits textChanged, which
    // marks presets and tab as changed again.
    SetSettingValuesChanged(false);
    SetDefaultsDirty(false);
}

// Fills the tab from newly constructed settings and presets once the user confirms. Nothing is
// stored until Apply, so Cancel still brings back the saved defaults.
void ctlBatchSettings::cmdDefReset_Click()
{
    const qint32 answer = MessageBoxService::msgBox(u"This will reset the defaults to "_s
                                                        + u"their original values."_s + u"\r\n\r\n"_s
                                                        + u"Are you sure you want to continue?"_s,
                                                    MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton1,
                                                    u"Reset Defaults"_s, {}, 0, this);
    // Closing the box in another way than with Yes leaves the tab untouched.
    if (answer != MsgBox::vbYes)
        return;
    try {
        clsImageSettings settings;
        DefSettingsToDefTab(settings);
        clsImageSettingValues values;
        DefSettingValuesToDefTab(values);
    } catch (const ZxError &e) {
        MessageBoxService::msgBox(e.description(), MsgBox::vbCritical, title);
    }
    // Marked explicitly, since controls that already show the reset values emit no change signal.
    SetDefaultsDirty(true);
    SetSettingValuesChanged(true);
}

// Only announces the wish to undo; restoring the image's settings is left to whoever handles the
// signal.
void ctlBatchSettings::cmdCancel_Click()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    if (m_SettingsEnabled)
        Q_EMIT UndoUnsavedChanges();
}

void ctlBatchSettings::cmdReload_Click()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    if (!m_SettingsEnabled)
        return;
    // The signal takes its argument by reference, so it needs a variable. Type 2 is sent here and
    // type 1 from the reset menu.
    qint32 type = 2;
    Q_EMIT ResetDefaults(type);
    setEnableApplyAndCancel(true);
}

// Opens the reset menu below its button; the work itself happens in mnuResetCurrentsOpt_Click.
void ctlBatchSettings::cmdReset_Click()
{
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    if (!m_SettingsEnabled)
        return;
    // Right-aligned under the button, 15 twips below it.
    const QWidget *row = fraBatchSettings[0];
    // The button's geometry is relative to its row, so the row's position is added to get panel
    // coordinates. QRect::right() is the last pixel inside, hence the 1: in a row at 0, a button
    // at 200 with width 75 gives 274 + 1 = 275, and a menu 120 wide then starts at 155.
    const int right = row->x() + cmdReset->geometry().right() + 1;
    const int top = row->y() + cmdReset->geometry().bottom() + 1 + Twips::toPixelsY(15);
    const int left = right - mnuResetCurrents->sizeHint().width();
    mnuResetCurrents->popup(mapToGlobal(QPoint(left, top)));
}

// Entry 0 asks for a reset of the current image. Entry 2 makes the current settings the new
// defaults by showing them on the Defaults tab and applying that tab, so presets on the tab are
// saved as well. Other indexes do nothing.
void ctlBatchSettings::mnuResetCurrentsOpt_Click(int index)
{
    if (index == 0) {
        qint32 type = 1;
        Q_EMIT ResetDefaults(type);
        setEnableApplyAndCancel(true);
    } else if (index == 2) {
        DefSettingsToDefTab(*m_CurrentSettings);
        cmdDefApply_Click();
    }
}

// Connects the Defaults tab's controls and the panel's buttons. Call it once, after the pages are
// built: the controls are dereferenced here, and a second call would make each handler run twice.
void ctlBatchSettings::connectDefaultsTab()
{
    auto dirty = [this] { SetDefaultsDirty(true); };
    // For controls that can alter preset values; it sets both flags, so Apply will ask before
    // touching the current image.
    auto presets = [this] {
        SetDefaultsDirty(true);
        SetSettingValuesChanged(true);
    };
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(chkDefCrop), static_cast<QAbstractButton *>(chkDefResize),
                               static_cast<QAbstractButton *>(chkDefCompress),
                               static_cast<QAbstractButton *>(chkDefProgressive),
                               static_cast<QAbstractButton *>(chkDefThumbNail),
                               static_cast<QAbstractButton *>(chkDefRotate), static_cast<QAbstractButton *>(chkDefMirror),
                               static_cast<QAbstractButton *>(chkDefBrightness),
                               static_cast<QAbstractButton *>(chkDefContrast),
                               static_cast<QAbstractButton *>(chkDefColor)})
        connect(b, &QAbstractButton::toggled, this, dirty);
    for (const auto *g : {&optDefCropType, &optDefResizeSize, &optDefCompressLevel, &optDefThumbNailSize,
                          &optDefRotateSelAngle})
        for (PanelOption *o : *g)
            connect(o, &PanelOption::Click, this, dirty);
    for (int i = 0; i < m_defLevels.size(); ++i) {
        // Copied so that the lambdas can hold it after the loop ends; the row contains only
        // pointers, and the copy refers to the same widgets.
        const LevelRow r = m_defLevels[i];
        // Scroll updates the label alone, from the value being shown; the tab turns dirty on
        // Change.
        connect(r.slider, &PanelSlider::Scroll, this, [this, r] { ShowLevel(r.level, r.slider->shownValue()); });
        connect(r.slider, &PanelSlider::Change, this, dirty);
        connect(r.reset, &QPushButton::clicked, this, [this, r] {
            r.slider->setValue(0);
            // The label is written here directly rather than left to a Scroll signal.
            ShowLevel(r.level, r.slider->value());
        });
    }
    for (SmallCombo *c : scbDefCompressLevel)
        connect(c, &SmallCombo::Click, this, presets);
    connect(scbDefCompressSubSample, &SmallCombo::Click, this, presets);
    QVector<QLineEdit *> boxes{txtDefAutoCropPct, txtDefAutoCropX, txtDefAutoCropY};
    for (const SizeBoxes *s : {&m_defResize, &m_defThumb})
        boxes << s->width << s->height;
    for (QLineEdit *t : boxes)
        connect(t, &QLineEdit::textChanged, this, presets);

    // A pending edit must pass its check first, because validation is what puts a typed length
    // into WorkSettingValues, where Apply reads it. Without a validator the click applies at once.
    connect(cmdDefApply, &QPushButton::clicked, this, [this] {
        if (!m_validator || m_validator->validatePending())
            cmdDefApply_Click();
    });
    connect(cmdDefCancel, &QPushButton::clicked, this, [this] { cmdDefCancel_Click(); });
    connect(cmdDefReset, &QPushButton::clicked, this, [this] { cmdDefReset_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReload, &QPushButton::clicked, this, [this] { cmdReload_Click(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdTNPreview, &QPushButton::clicked, this, [this] { Q_EMIT ThumbNailPreview(); });
    connect(cmdDefThumbNailOpts, &QPushButton::clicked, this, [this] { Q_EMIT ThumbNailDefaults(); });
    connect(cmdEditCompFactors, &QPushButton::clicked, this, [this] { Q_EMIT EditCompFactors(); });
}

// Checks an automatic crop offset typed in the preferred unit and, if it passes, keeps it in
// pixels. On failure the working copy retains its last accepted value.
bool ctlBatchSettings::ValidateCropOffset(const QString &text, bool horizontal)
{
    const qint32 unit = uom();
    if (!modSubMain::ValidateNumeric(text, title))
        return false;
    // The limit is fixed at 32000 twips and converted to the unit on display, so it is the same
    // length in each: about 22.2 inches, or 2133 pixels at 96 dpi.
    const float upper = float(horizontal ? ScaleX(32000, 1, qint16(unit)) : ScaleY(32000, 1, qint16(unit)));
    const float value = readFloat(text).value_or(0);
    if (!modSubMain::ValidateRange(QVariant(value), 0, upper, modSubMain::UnitName(unit), title,
                                   modSubMain::UnitNumberFormat(unit), false))
        return false;
    // Converted only after the range check, which works in the displayed unit; 1.5 inches become
    // 144 pixels at 96 dpi.
    const float px = float(horizontal ? ScaleX(value, qint16(unit), 3) : ScaleY(value, qint16(unit), 3));
    if (horizontal)
        WorkSettingValues->setAutoCropX(px);
    else
        WorkSettingValues->setAutoCropY(px);
    return true;
}

// Checks one box of the Defaults tab and, for lengths, stores the accepted value in
// WorkSettingValues. The percentage is only checked, since Apply reads it from its box.
bool ctlBatchSettings::validateDefBox(QLineEdit *box)
{
    const QString text = box->text();
    if (box == txtDefAutoCropPct) {
        if (!modSubMain::ValidateNumeric(text, title))
            return false;
        return modSubMain::ValidateRange(QVariant(readFloat(text).value_or(0)), 0, 99, QString(), title,
                                         u"0.000"_s, false);
    }
    if (box == txtDefAutoCropX || box == txtDefAutoCropY)
        return ValidateCropOffset(text, box == txtDefAutoCropX);

    // A box that is not among the thumbnail sizes is taken for a resize size, so only boxes from
    // these two sets, besides the three handled above, may be passed in.
    const bool thumb = m_defThumb.width.contains(box) || m_defThumb.height.contains(box);
    const SizeBoxes &s = thumb ? m_defThumb : m_defResize;
    const bool isWidth = s.width.contains(box);
    // The position in the list is the preset number, so the lists must stay in preset order.
    const qint16 i = qint16(isWidth ? s.width.indexOf(box) : s.height.indexOf(box));
    const qint32 unit = uom();
    if (!ValidateDimension(text, thumb))
        return false;
    const float value = readFloat(text).value_or(0);
    const float px = float(isWidth ? ScaleX(value, qint16(unit), 3) : ScaleY(value, qint16(unit), 3));
    if (thumb && isWidth)
        WorkSettingValues->setThumbNailWidth(i, px);
    else if (thumb)
        WorkSettingValues->setThumbNailHeight(i, px);
    else if (isWidth)
        WorkSettingValues->setResizeWidth(i, px);
    else
        WorkSettingValues->setResizeHeight(i, px);
    // Rewrites the accepted entry in the standard format of its unit. If the text differs,
    // textChanged fires and marks the presets as changed.
    box->setText(isWidth ? ConvertUomX(px, unit) : ConvertUomY(px, unit));
    return true;
}

// Registers each box with the validator, which must already exist, as it is used unchecked here.
void ctlBatchSettings::connectValidation()
{
    QVector<QLineEdit *> boxes{txtDefAutoCropPct, txtDefAutoCropX, txtDefAutoCropY};
    for (const SizeBoxes *s : {&m_defResize, &m_defThumb})
        boxes << s->width << s->height;
    for (QLineEdit *t : boxes)
        m_validator->watch(t, [this, t] { return validateDefBox(t); });
    m_validator->watch(txtResizeWidthManual, [this] { return validateManual(true); });
    m_validator->watch(txtResizeHeightManual, [this] { return validateManual(false); });
    // These buttons discard or replace entries, so an invalid box must not keep the user from
    // pressing them. Apply is left out on purpose of the list, as it stores what was typed.
    for (QWidget *w : {static_cast<QWidget *>(cmdDefCancel), static_cast<QWidget *>(cmdDefReset),
                       static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdReload),
                       static_cast<QWidget *>(cmdReset)})
        FocusValidator::setCausesValidation(w, false);
}
