/*
 * Connects the editing controls of the current-image settings to their handlers and turns what the
 * user does into SettingChange signals. A typical action ticks the check box of its group,
 * refreshes the level text where there is one, and ends in RaiseSettingChange with the number of
 * the setting; typed manual sizes wait for the resize button. Sliders work either live or after
 * scrolling, as chosen from their popup menus, and share one drag flag that tells a mouse drag
 * from other movement. While m_suppress is set, RaiseSettingChange reports nothing. connectEditors
 * needs the widgets and all five level rows to exist before it runs.
 */
#include "app/settingspanel/ctlBatchSettings.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include "app/core/NumberFormat.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/model/clsCompFactors.h"
#include "app/settingspanel/PanelControls.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/StepRunner.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString title = u"Image Settings"_s;

// Reads with the user's locale, so with a comma as decimal sign "2,5" gives 2.5. Text that is no
// number gives 0 without an error, so callers check the text first.
float readFloat(const QString &text)
{
    return QLocale().toFloat(text.trimmed());
}

} // namespace

// The one place that emits SettingChange, so the two guards cover every editor here.
// m_CurrentSettings is dereferenced without a test: it must point to settings whenever
// m_SettingsEnabled is true. Apply and Cancel are enabled only after the receivers of a direct
// connection have run.
void ctlBatchSettings::RaiseSettingChange(qint32 id)
{
    if (m_suppress || !m_SettingsEnabled)
        return;
    abiImageSettings &settings = *m_CurrentSettings;
    qint32 settingId = id;
    Q_EMIT SettingChange(settings, settingId);
    setEnableApplyAndCancel(true);
}

// Falls back to the bare index while no factor table is set; with one, the text is built from the
// luminance and chrominance factors of that index.
QString ctlBatchSettings::compressLevelText(qint32 q) const
{
    if (!m_compFactors)
        return NumberFormat::format(q, u"000"_s);
    return modSubMain::CompFactorText(qint16(q), m_compFactors->LumFactor(qint16(q)),
                                      m_compFactors->ChromFactor(qint16(q)));
}

// The value is an on/off flag, not the level: 1 ticks the box, anything else clears it. The level
// itself is read from the slider, so the slider must be set before this is called.
void ctlBatchSettings::BrightnessChanged(int value)
{
    chkBrightness->setChecked(value == 1);
    ShowLevel(m_levels[0].level, m_levels[0].slider->value());
    m_levels[0].level->repaint();
    RaiseSettingChange(10);
}

void ctlBatchSettings::ContrastChanged(int value)
{
    chkContrast->setChecked(value == 1);
    ShowLevel(m_levels[1].level, m_levels[1].slider->value());
    m_levels[1].level->repaint();
    RaiseSettingChange(11);
}

// Index 0 to 2 picks rows 2 to 4 of m_levels, as rows 0 and 1 are brightness and contrast. Unlike
// those two handlers it leaves chkColor alone; the callers tick or clear it, because three sliders
// share that one box.
void ctlBatchSettings::ColorChanged(int index)
{
    const LevelRow &r = m_levels[2 + index];
    ShowLevel(r.level, r.slider->value());
    r.level->repaint();
    RaiseSettingChange(12);
}

void ctlBatchSettings::CompressSliderChanged()
{
    StepRunner steps;
    // Remembered so that a later wheel step in the after-scrolling mode can be put back to this
    // index.
    m_appliedCompressIdx = sldCompressQIdxManual->value();
    steps.run([&] { chkCompress->setChecked(true); });
    // The Click handler of these options reports setting 5 itself unless m_suppress is set, so the
    // manual option is chosen through the quiet path and the report is left to the last step.
    steps.run([&] { SetOptionQuiet(optCompressLevel, 3); });
    steps.run([&] {
        lblCompressLevel[3]->setText(compressLevelText(sldCompressQIdxManual->value()));
        lblCompressLevel[3]->repaint();
    });
    steps.run([&] { RaiseSettingChange(5); });
}

void ctlBatchSettings::CompressOptionChanged()
{
    chkCompress->setChecked(true);
    RaiseSettingChange(5);
}

void ctlBatchSettings::SelectManualResize()
{
    chkResize->setChecked(true);
    optResizeSize[3]->setChecked(true);
}

// Typing only arms the buttons. The new size is not reported until cmdResizeDo is clicked, so
// half-typed numbers never reach the image.
void ctlBatchSettings::ManualResizeEdited()
{
    if (!m_SettingsEnabled)
        return;
    setEnableApplyAndCancel(true);
    cmdResizeDo->setEnabled(true);
}

// The limits are kept in scale unit 1, 360 up to 32000 or up to 5760 for a thumbnail, and
// converted to the unit in use before comparing. The numeric test has to come first, since
// readFloat would turn bad text into 0 and the user would get a range message instead.
bool ctlBatchSettings::ValidateDimension(const QString &text, bool bThumbNail)
{
    const qint16 unit = qint16(uom());
    const float lower = float(ScaleX(360, 1, unit));
    const float upper = float(ScaleX(bThumbNail ? 5760 : 32000, 1, unit));
    if (!modSubMain::ValidateNumeric(text, title))
        return false;
    return modSubMain::ValidateRange(QVariant(readFloat(text)), lower, upper, modSubMain::UnitName(unit), title,
                                     modSubMain::UnitNumberFormat(unit), false);
}

// Checks one box, stores its size in scale unit 3 and derives the other side from the proportions
// of the picture. Returns true without checking while the settings are disabled, so that focus can
// move on. The stored members are changed only once the text has passed.
bool ctlBatchSettings::validateManual(bool width)
{
    if (!m_SettingsEnabled)
        return true;
    QLineEdit *box = width ? txtResizeWidthManual : txtResizeHeightManual;
    if (!ValidateDimension(box->text(), false))
        return false;
    const qint16 unit = qint16(uom());
    const float value = readFloat(box->text());
    // No picture, or one that reports no size, keeps the other side as it is.
    QSize pic = m_pictureSize ? m_pictureSize() : QSize(0, 0);
    if (!pic.isValid())
        pic = QSize(0, 0);
    // The current value of the other side goes in as the last argument, to be kept when the
    // picture gives no proportions. Setting the text of a box emits textChanged if the text
    // differs, which runs ManualResizeEdited unless m_suppress is set.
    if (width) {
        m_ResizeWidthManual = float(ScaleX(value, unit, 3));
        m_ResizeHeightManual =
            modSubMain::HeightForWidth(float(pic.width()), float(pic.height()), m_ResizeWidthManual, m_ResizeHeightManual);
        txtResizeHeightManual->setText(ConvertUomY(m_ResizeHeightManual, unit));
    } else {
        m_ResizeHeightManual = float(ScaleY(value, unit, 3));
        m_ResizeWidthManual =
            modSubMain::WidthForHeight(float(pic.width()), float(pic.height()), m_ResizeHeightManual, m_ResizeWidthManual);
        txtResizeWidthManual->setText(ConvertUomX(m_ResizeWidthManual, unit));
    }
    box->setText(NumberFormat::format(value, modSubMain::UnitNumberFormat(unit)));
    return true;
}

void ctlBatchSettings::cmdResizeDo_Click()
{
    StepRunner steps;
    steps.run([&] { cmdResizeDo->setEnabled(false); });
    steps.run([&] { SelectManualResize(); });
    // The message names no box: the box it refuses takes the focus with its text selected (also
    // when it had the focus already, so that no focus change selects it).
    for (QLineEdit *box : {txtResizeWidthManual, txtResizeHeightManual}) {
        if (!ValidateDimension(box->text(), false)) {
            box->setFocus();
            clsUtilityTool::SelectText(box);
            return;
        }
    }
    // Reached only when both boxes passed; a refused box returns above and the image keeps its
    // size.
    steps.run([&] { RaiseSettingChange(3); });
}

// Index 1 means apply after scrolling, any other index means live. The choice goes to three places
// that must agree: the menu mark, the preferences if there are any, and the mode flag together
// with slider tracking. With tracking off, Qt holds back the value change until the thumb is
// released. The colour menu governs all five level sliders at once.
void ctlBatchSettings::chooseScrollAction(QMenu *menu, int index, bool colour)
{
    const QString item = menu->objectName() + u"Opt"_s;
    clsUtilityTool::SetMEMenuOpt(clsUtilityTool::ControlArray(menu, item), qint16(index), true, false);
    const bool after = index == 1;
    if (colour) {
        if (m_prefs)
            m_prefs->setScrollActionColor(qint16(index));
        m_adjustAfterScrolling = after;
        for (const LevelRow &r : m_levels)
            r.slider->setTracking(!after);
    } else {
        if (m_prefs)
            m_prefs->setScrollActionCompress(qint16(index));
        m_compressAfterScrolling = after;
        sldCompressQIdxManual->setTracking(!after);
    }
}

// Connects one level row. In live mode Scroll reports during a drag or wheel step and KeyUp
// reports for keys; in after-scrolling mode Scroll only shows the level and Change does the
// reporting. Each path tests the mode flag, so a movement is not reported by both.
void ctlBatchSettings::levelSliderEvents(int row)
{
    PanelSlider *s = m_levels[row].slider;
    QLabel *level = m_levels[row].level;
    auto apply = [this, row] {
        if (row == 0) {
            BrightnessChanged(1);
        } else if (row == 1) {
            ContrastChanged(1);
        } else {
            // The box is ticked here because ColorChanged does not do it. Row 3, for example,
            // becomes ColorChanged(1), which goes back to row 3.
            chkColor->setChecked(true);
            ColorChanged(row - 2);
        }
    };
    auto show = [this, s, level] { ShowLevel(level, s->shownValue()); };
    connect(s, &PanelSlider::MouseDown, this, [this](qint16 button) {
        if (button == 2)
            mnuAdjBCCScrollAction->popup(QCursor::pos());
        else
            m_sliderDrag = true;
    });
    connect(s, &PanelSlider::Scroll, this, [this, s, apply, show] {
        if (m_adjustAfterScrolling) {
            show();
        } else if (m_sliderDrag || s->wheeling()) {
            // The report carries the value the thumb shows. A wheel step is a settled value too:
            // unreported, the slider would show a level the image does not have.
            s->setValue(s->shownValue());
            apply();
        }
    });
    connect(s, &PanelSlider::Change, this, [this, apply] {
        // The suppress test matters beyond the report: without it, loading values by code would
        // tick the check box.
        if (m_adjustAfterScrolling && !m_suppress)
            apply();
    });
    connect(s, &PanelSlider::KeyDown, this, [this, show](int) {
        if (!m_adjustAfterScrolling)
            show();
    });
    connect(s, &PanelSlider::KeyUp, this, [this, apply](int) {
        if (!m_adjustAfterScrolling)
            apply();
    });
    connect(s, &PanelSlider::MouseUp, this, [this](qint16) { m_sliderDrag = false; });
}

// Differs from the level sliders in one point: in after-scrolling mode a wheel step is not
// accepted but undone, so the handlers must tell drag, key and wheel apart with m_sliderDrag and
// m_compressKey.
void ctlBatchSettings::compressSliderEvents()
{
    PanelSlider *s = sldCompressQIdxManual;
    QLabel *manual = lblCompressLevel[3];
    connect(s, &PanelSlider::MouseDown, this, [this](qint16 button) {
        if (button == 2)
            mnuJpgCompScrollAction->popup(QCursor::pos());
        else
            m_sliderDrag = true;
    });
    connect(s, &PanelSlider::Scroll, this, [this, s, manual] {
        if (!m_compressAfterScrolling) {
            if (m_sliderDrag || s->wheeling()) {
                s->setValue(s->shownValue());
                CompressSliderChanged();
            }
        } else if (m_sliderDrag) {
            manual->setText(compressLevelText(s->shownValue()));
            // With 40 applied, a wheel step to 43 fails both tests for drag and key, so the slider
            // and its text return to 40.
            manual->repaint();
        } else if (s->shownValue() != m_appliedCompressIdx && !m_compressKey) {
            // A step that is neither a drag nor a key (the wheel) is taken back.
            const bool kept = m_suppress;
            // Putting the value back fires Change, which would report the step as a new setting if
            // it were not suppressed. The earlier flag is restored rather than cleared, in case a
            // caller had already set it.
            m_suppress = true;
            s->setValue(m_appliedCompressIdx);
            m_suppress = kept;
            manual->setText(QString::number(m_appliedCompressIdx));
            manual->repaint();
        }
        m_compressKey = false;
    });
    connect(s, &PanelSlider::Change, this, [this, s] {
        if (!m_compressAfterScrolling || m_suppress)
            return;
        // The drag ends here in this mode, because MouseUp clears the flag only in live mode.
        m_sliderDrag = false;
        m_appliedCompressIdx = s->value();
        CompressSliderChanged();
    });
    connect(s, &PanelSlider::KeyDown, this, [this, s, manual](int) {
        // Marks the Scroll that follows as a key step, so that it is not taken for the wheel and
        // undone.
        m_compressKey = true;
        manual->setText(compressLevelText(s->shownValue()));
        manual->repaint();
    });
    connect(s, &PanelSlider::KeyUp, this, [this](int) {
        m_compressKey = false;
        if (!m_compressAfterScrolling)
            CompressSliderChanged();
    });
    connect(s, &PanelSlider::MouseUp, this, [this](qint16) {
        if (!m_compressAfterScrolling)
            m_sliderDrag = false;
    });
}

// Id 0 shows the image without colour adjustment, id 1 without compression. The peek lasts as long
// as the left button is held.
void ctlBatchSettings::peekPressed(qint32 id, qint16 button)
{
    if (button == 1 && m_SettingsEnabled)
        Q_EMIT Peek(id, true);
}

void ctlBatchSettings::peekReleased(qint32 id, qint16 button)
{
    if (button == 1) {
        (id == 0 ? tglPeekWithOutColorAdj : tglPeekWithoutCompression)->setValue(false);
        if (m_SettingsEnabled)
            Q_EMIT Peek(id, false);
    }
    if (id == 1)
        sldCompressQIdxManual->setFocus();
}

// To be called once: Qt cannot recognise a repeated lambda connection, so a second call would make
// every action report twice.
void ctlBatchSettings::connectEditors()
{
    const std::pair<PanelCheckBox *, qint32> checks[] = {
        {chkCrop, 2},     {chkResize, 3}, {chkThumbNail, 4},  {chkCompress, 5},  {chkMirror, 6},
        {chkRotate, 7},   {chkProgressive, 9}, {chkBrightness, 10}, {chkContrast, 11}, {chkColor, 12},
    };
    // Listening to the mouse release instead of the checked state lets code tick these boxes
    // freely, as the handlers here do, without causing further reports.
    for (const auto &[box, id] : checks)
        connect(box, &PanelCheckBox::MouseUp, this, [this, box, id](qint16 button) {
            if (button != 1)
                return;
            if (box == chkProgressive)
                chkCompress->setChecked(true);
            RaiseSettingChange(id);
        });
    for (PanelOption *o : optCropType)
        connect(o, &PanelOption::MouseUp, this, [this](qint16 button) {
            if (button != 1)
                return;
            chkCrop->setChecked(true);
            RaiseSettingChange(2);
        });
    for (PanelOption *o : optResizeSize)
        connect(o, &PanelOption::MouseUp, this, [this, o](qint16 button) {
            if (button != 1)
                return;
            chkResize->setChecked(true);
            // The button belongs to the manual size, option 3, and is of no use for the three
            // preset sizes.
            cmdResizeDo->setEnabled(o->property("Index").toInt() == 3);
            RaiseSettingChange(3);
        });
    for (PanelOption *o : optCompressLevel) {
        connect(o, &PanelOption::Click, this, [this] {
            if (!m_suppress)
                CompressOptionChanged();
        });
        // Covers a click on the option that is already chosen while the group is switched off. If
        // Click has ticked the box before, the test fails and nothing is reported again.
        connect(o, &PanelOption::MouseUp, this, [this](qint16 button) {
            if (button == 1 && !chkCompress->isChecked())
                CompressOptionChanged();
        });
    }
    auto thumbNail = [this] {
        chkThumbNail->setChecked(true);
        RaiseSettingChange(4);
    };
    for (PanelOption *o : optThumbNailSize) {
        connect(o, &PanelOption::Click, this, [this, thumbNail] {
            if (!m_suppress)
                thumbNail();
        });
        connect(o, &PanelOption::MouseUp, this, [this, thumbNail](qint16 button) {
            if (button == 1 && !chkThumbNail->isChecked())
                thumbNail();
        });
    }
    for (PanelOption *o : optRotateSelAngle)
        connect(o, &PanelOption::Click, this, [this] {
            if (m_suppress)
                return;
            chkRotate->setChecked(true);
            RaiseSettingChange(7);
        });
    connect(scbCompressSubSample, &SmallCombo::Click, this, [this] {
        if (!m_suppress)
            CompressOptionChanged();
    });

    for (int row = 0; row < m_levels.size(); ++row)
        levelSliderEvents(row);
    compressSliderEvents();
    // The slider goes first: in after-scrolling mode its change calls BrightnessChanged(1) and
    // ticks the box, and the call with 0 then clears it.
    connect(m_levels[0].reset, &QPushButton::clicked, this, [this] {
        m_levels[0].slider->setValue(0);
        BrightnessChanged(0);
    });
    connect(m_levels[1].reset, &QPushButton::clicked, this, [this] {
        m_levels[1].slider->setValue(0);
        ContrastChanged(0);
    });
    for (int i = 0; i < 3; ++i)
        connect(m_levels[2 + i].reset, &QPushButton::clicked, this, [this, i] {
            m_levels[2 + i].slider->setValue(0);
            // The shared box is cleared only when all three colours are at zero. With levels 0, 15
            // and 20, resetting the second leaves it as it is; with 0, 15 and 0 it is cleared. The
            // test follows setValue, whose change may have ticked the box again.
            if (m_levels[2].slider->value() == 0 && m_levels[3].slider->value() == 0 && m_levels[4].slider->value() == 0)
                chkColor->setChecked(false);
            ColorChanged(i);
        });

    for (QLineEdit *t : {txtResizeWidthManual, txtResizeHeightManual})
        connect(t, &QLineEdit::textChanged, this, [this] {
            if (!m_suppress)
                ManualResizeEdited();
        });
    connect(cmdResizeDo, &QPushButton::clicked, this, [this] { cmdResizeDo_Click(); });

    connect(tglPeekWithOutColorAdj, &ToggleButton::MouseDown, this,
            [this](qint16 b, qint16, float, float) { peekPressed(0, b); });
    connect(tglPeekWithOutColorAdj, &ToggleButton::MouseUp, this,
            [this](qint16 b, qint16, float, float) { peekReleased(0, b); });
    connect(tglPeekWithoutCompression, &ToggleButton::MouseDown, this,
            [this](qint16 b, qint16, float, float) { peekPressed(1, b); });
    connect(tglPeekWithoutCompression, &ToggleButton::MouseUp, this,
            [this](qint16 b, qint16, float, float) { peekReleased(1, b); });
}
