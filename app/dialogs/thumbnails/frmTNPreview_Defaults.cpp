/*
 * Lets the user edit the stored default thumbnail settings and the three size presets, and moves
 * them between controls and settings objects. Presets are kept as pixels, while the boxes show
 * them in the user's unit, rounded to two decimals. Loading fills both the boxes and
 * WorkSettingValues; a typed size reaches that working copy once it passes validation, and Apply
 * copies it from there into UserDefSettingValues and saves. The compression and selection controls
 * have no working copy, so they hold their own unapplied state. Code that fills the tab raises
 * SuppressEvents so that its changes don't count as edits.
 */
#include "app/dialogs/thumbnails/frmTNPreview.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "app/core/FocusValidator.h"
#include "app/core/NumberFormat.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/thumbnails/ThumbTabControls.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/SmallCombo.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/KeyFilters.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using ThumbTabControls::element;

namespace {

// Twips per unit of measure (3 pixels, 5 inches, 7 centimetres) in one direction.
double twipsPerUnit(qint32 uom, bool horizontal)
{
    switch (uom) {
    case 5: return Twips::perInch;
    case 7: return Twips::perCentimetre;
    // Other codes, 3 included, count as pixels; the factor then cancels out in both conversions
    // below and the number passes through unchanged.
    default: return horizontal ? Twips::perPixelX() : Twips::perPixelY();
    }
}

double pixelsToUnit(double pixels, qint32 uom, bool horizontal)
{
    const double perPixel = horizontal ? Twips::perPixelX() : Twips::perPixelY();
    // Goes through twips: at 15 twips per pixel, 96 pixels are 1440 twips, which is 1 inch.
    return pixels * perPixel / twipsPerUnit(uom, horizontal);
}

double unitToPixels(double v, qint32 uom, bool horizontal)
{
    const double perPixel = horizontal ? Twips::perPixelX() : Twips::perPixelY();
    // The result may be fractional, so the caller rounds it to whole pixels. At 15 twips per
    // pixel, 1.5 inches give 2160 / 15 = 144.
    return v * twipsPerUnit(uom, horizontal) / perPixel;
}

double readNumber(const QString &text)
{
    bool ok = false;
    // The user's locale is tried first and the C locale, with its decimal point, only if that
    // fails; a text valid in both is therefore read the locale's way. Text that neither accepts
    // gives 0.
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

} // namespace

QFrame *frmTNPreview::buildDefaultsTab()
{
    auto *f = new QFrame(m_client);
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    f->setFont(small);
    auto place = [](QWidget *w, double l, double t, double wd, double h) { DialogLayout::placeTextTw(w, l, t, wd, h); };

    chkThumbNailDef = named(new QCheckBox(u"Create &Thumbnail"_s, f), "chkThumbNailDef");
    place(chkThumbNailDef, 90, 90, 1800, 240);
    const QString sizes[] = {u"&Small"_s, u"&Med."_s, u"&Large"_s};
    const QString heights[] = {u"h inches"_s, u"h"_s, u"h"_s};
    for (int i = 0; i < 3; ++i) {
        // The rows lie 330 twips apart, at 420, 750 and 1080. The edit boxes are taller than the
        // captions and start 30 twips higher, which keeps their texts roughly level.
        const double top = 420 + i * 330;
        optThumbNailSelSizeDef[i] = element(new QRadioButton(sizes[i], f), "optThumbNailSelSizeDef", i);
        txtThumbNailWidthDef[i] = element(new QLineEdit(f), "txtThumbNailWidthDef", i);
        lblThumbNailWidthCaptionDef[i] = element(new QLabel(u"w"_s, f), "lblThumbNailWidthCaptionDef", i);
        txtThumbNailHeightDef[i] = element(new QLineEdit(f), "txtThumbNailHeightDef", i);
        lblThumbNail[i] = element(new QLabel(heights[i], f), "lblThumbNail", i);
        KeyFilter::install(txtThumbNailWidthDef[i], KeyFilter::NumericNotNegative);
        KeyFilter::install(txtThumbNailHeightDef[i], KeyFilter::NumericNotNegative);
        place(optThumbNailSelSizeDef[i], 150, top, 780, 240);
        DialogLayout::placeTw(txtThumbNailWidthDef[i], 960, top - 30, 480, 285);
        place(lblThumbNailWidthCaptionDef[i], 1470, top, 150, 210);
        DialogLayout::placeTw(txtThumbNailHeightDef[i], 1620, top - 30, 480, 285);
        place(lblThumbNail[i], 2130, top, 600, 210);
    }
    lblCompressionIndexDef = named(new QLabel(u"Compression &Index:"_s, f), "lblCompressionIndexDef");
    lblTNCompressIdxDef = named(new QLabel(u"255"_s, f), "lblTNCompressIdxDef");
    lblTNCompressLevelDef = named(new QLabel(u"Lum: 255 - Chrom: 255"_s, f), "lblTNCompressLevelDef");
    sldThumbNailCompIdxDef = named(new QSlider(Qt::Horizontal, f), "sldThumbNailCompIdxDef");
    // A label can't take the focus, so its Alt key works through the buddy and moves the focus to
    // the slider.
    lblCompressionIndexDef->setBuddy(sldThumbNailCompIdxDef);
    lblSubSampleCaptionDef = named(new QLabel(u"&SubSample:"_s, f), "lblSubSampleCaptionDef");
    scbThumbNailSubSampleDef = named(new SmallCombo(f), "scbThumbNailSubSampleDef");
    scbThumbNailSubSampleDef->InitProperties();
    lblSubSampleCaptionDef->setBuddy(scbThumbNailSubSampleDef);
    chkTumbNailProgressiveDef = named(new QCheckBox(u"&Progressive"_s, f), "chkTumbNailProgressiveDef");
    cmdDefApply = named(new QPushButton(u"&Apply"_s, f), "cmdDefApply");
    cmdDefApply->setToolTip(u"Apply Changes."_s);
    cmdDefCancel = named(new QPushButton(u"C&ancel"_s, f), "cmdDefCancel");
    cmdDefCancel->setToolTip(u"Cancel Unapplied Changes."_s);
    cmdDefResetOrig = named(new QPushButton(u"&Reset"_s, f), "cmdDefResetOrig");
    cmdDefResetOrig->setToolTip(u"Reset to original default settings."_s);

    place(lblCompressionIndexDef, 2880, 90, 1000, 210);
    place(lblTNCompressIdxDef, 4050, 90, 360, 210);
    place(sldThumbNailCompIdxDef, 2820, 330, 1680, 330);
    place(lblTNCompressLevelDef, 2880, 690, 1620, 210);
    place(lblSubSampleCaptionDef, 2880, 960, 660, 210);
    DialogLayout::placeTw(scbThumbNailSubSampleDef, 2880, 1170, 1620, 255);
    place(chkTumbNailProgressiveDef, 2880, 1500, 1200, 240);
    double left = 90;
    for (QPushButton *b : {cmdDefApply, cmdDefCancel, cmdDefResetOrig}) {
        // With autoDefault on, as buttons in a dialog have it, Enter pressed in this tab could
        // trigger one of these instead of the window's default button.
        b->setAutoDefault(false);
        DialogLayout::placeTw(b, left, 1650, 870, 330);
        // Each button is 870 wide with a gap of 60, so they start at 90, 1020 and 1950.
        left += 930;
    }
    // Replaces the fixed left position given above, so it has to come after both labels are
    // placed.
    followCaption(lblCompressionIndexDef, lblTNCompressIdxDef);
    return f;
}

void frmTNPreview::ReloadDefSettings(abiImageSettings &settings)
{
    // A failed read is not reported; the tab then shows whatever the object holds.
    ignoreErrors([&] { settings.GetSettings(); });
    DefSettingsToDefTab(settings);
}

void frmTNPreview::DefSettingsToDefTab(abiImageSettings &settings)
{
    SuppressEvents = true;
    ThumbTabControls::fromSettings(defaultControls(), settings);
    // An error in the texts is ignored here so that the flag is still cleared on the next line.
    ignoreErrors([&] { ShowDefCompIdxText(); });
    SuppressEvents = false;
}

// Writes straight from the controls into the caller's object and saves it, so it must run only
// when the user applies.
void frmTNPreview::DefTabToDefSettings()
{
    ThumbTabControls::toSettings(defaultControls(), *UserDefSettings);
    UserDefSettings->setIsDefault(true);
    UserDefSettings->SaveSettings();
}

ThumbTabControls::Set frmTNPreview::defaultControls() const
{
    // The braces fill the set by position. The two check boxes have the same type, so swapping
    // them would compile and exchange their meanings.
    return {chkThumbNailDef, optThumbNailSelSizeDef, scbThumbNailSubSampleDef, chkTumbNailProgressiveDef,
            sldThumbNailCompIdxDef};
}

void frmTNPreview::ReloadDefSettingValues(abiImageSettingValues &values, bool bSetSizeLabels)
{
    ignoreErrors([&] { values.GetSettings(); });
    DefSettingValuesToDefTab(values, bSetSizeLabels);
}

void frmTNPreview::DefSettingValuesToDefTab(abiImageSettingValues &values, bool bSetSizeLabels)
{
    SuppressEvents = true;
    const qint32 u = Preferences->UOM();
    const QString unit = modSubMain::UnitName(u);
    for (int i = 0; i < 3; ++i) {
        // Each row is guarded by itself: a preset that fails leaves the other rows to be filled.
        ignoreErrors([&] {
            const float w = values.ThumbNailWidth(qint16(i));
            const float h = values.ThumbNailHeight(qint16(i));
            txtThumbNailWidthDef[i]->setText(FormatWidthText(w, u));
            txtThumbNailHeightDef[i]->setText(FormatHeightText(h, u));
            // The working copy takes the exact pixels, not the rounded text, so applying an
            // untouched box stores the same size again.
            WorkSettingValues->setThumbNailWidth(qint16(i), w);
            WorkSettingValues->setThumbNailHeight(qint16(i), h);
            // These labels belong to the Current Image tab and show applied sizes, so Cancel and
            // Reset pass false and leave them alone.
            if (bSetSizeLabels)
                lblThumbNailSize[i]->setText(SizeLabelText(w, h, u));
            lblThumbNail[i]->setText(u"h "_s + unit);
        });
        // The boxes now show what the working copy holds, so any earlier edit is forgotten and
        // validation will skip them.
        m_sizeEdited[i] = m_sizeEdited[i + 3] = false;
    }
    SuppressEvents = false;
}

// Reads the working copy, not the boxes, so a pending entry must be validated first or its new
// size is missed.
void frmTNPreview::DefTabToDefSettingValues()
{
    const qint32 u = Preferences->UOM();
    for (int i = 0; i < 3; ++i) {
        const float w = WorkSettingValues->ThumbNailWidth(qint16(i));
        const float h = WorkSettingValues->ThumbNailHeight(qint16(i));
        UserDefSettingValues->setThumbNailWidth(qint16(i), w);
        UserDefSettingValues->setThumbNailHeight(qint16(i), h);
        // A label that can't be updated must not stop the remaining presets from being copied and
        // saved.
        ignoreErrors([&] { lblThumbNailSize[i]->setText(SizeLabelText(w, h, u)); });
    }
    UserDefSettingValues->SaveSettings();
}

QString frmTNPreview::FormatWidthText(float pixels, qint32 uom) const
{
    // At 15 twips per pixel, 100 pixels are 1.0417 inches and become 1.04.
    const double v = std::round(pixelsToUnit(pixels, uom, true) * 100.0) / 100.0;
    return NumberFormat::format(v, modSubMain::UnitNumberFormat(uom));
}

QString frmTNPreview::FormatHeightText(float pixels, qint32 uom) const
{
    // Uses the vertical pixel size, which may differ from the horizontal one used for widths.
    const double v = std::round(pixelsToUnit(pixels, uom, false) * 100.0) / 100.0;
    return NumberFormat::format(v, modSubMain::UnitNumberFormat(uom));
}

QString frmTNPreview::SizeLabelText(float width, float height, qint32 uom) const
{
    return u"["_s + FormatWidthText(width, uom) + u"w x "_s + FormatHeightText(height, uom) + u"h "_s
         + modSubMain::UnitName(uom) + u"]"_s;
}

// Checks for a number first, then for the range of 360 to 5760 twips: 0.25 to 4 inches, or 24 to
// 384 pixels at 15 twips per pixel.
bool frmTNPreview::ValidateSizeEntry(const QString &sText)
{
    const qint32 u = Preferences->UOM();
    const QString title = SettingsStore::programTitle();
    if (!modSubMain::ValidateNumeric(sText, title))
        return false;
    // The limits are converted horizontally for heights too.
    const float lo = float(360.0 / twipsPerUnit(u, true));
    const float hi = float(5760.0 / twipsPerUnit(u, true));
    return modSubMain::ValidateRange(QVariant(sText), lo, hi, modSubMain::UnitName(u), title, u"0.00"_s, false);
}

bool frmTNPreview::txtSize_Validate(bool bWidth, int Index)
{
    const int slot = bWidth ? Index : Index + 3;
    QLineEdit *box = bWidth ? txtThumbNailWidthDef[Index] : txtThumbNailHeightDef[Index];
    // A box that was only visited keeps its preset exactly; an edited one is converted back once,
    // to whole pixels, so that presets never drift through the two-decimal texts.
    if (!m_sizeEdited[slot])
        return true;
    // On failure the edited mark stays set and the working copy keeps its old size, so the same
    // text is checked again next time.
    if (!ValidateSizeEntry(box->text()))
        return false;
    const qint32 u = Preferences->UOM();
    const float pixels = float(std::nearbyint(unitToPixels(readNumber(box->text()), u, bWidth)));
    SuppressEvents = true;
    if (bWidth) {
        WorkSettingValues->setThumbNailWidth(qint16(Index), pixels);
        // The text is rebuilt from the whole pixels and may differ from what was typed: at 15
        // twips per pixel, 0.62 inch is 59.52 pixels, stored as 60 and shown as 0.63.
        box->setText(FormatWidthText(pixels, u));
    } else {
        WorkSettingValues->setThumbNailHeight(qint16(Index), pixels);
        box->setText(FormatHeightText(pixels, u));
    }
    SuppressEvents = false;
    m_sizeEdited[slot] = false;
    return true;
}

void frmTNPreview::txtSize_GotFocus(int Index)
{
    // Width and height boxes share this handler and only the row is passed, so the box to select
    // is found through the focus.
    QObject *focused = QApplication::focusWidget();
    clsUtilityTool::SelectText(focused);
    // Entering a box is enough to choose its row as the default size, even if nothing is typed.
    optThumbNailSelSizeDef[Index]->setChecked(true);
}

void frmTNPreview::txtSize_Change(bool bWidth, int Index)
{
    if (SuppressEvents)
        return;
    // Two marks with different uses: the one for the box makes txtSize_Validate convert its text,
    // while SizesDirty makes Apply remake the thumbnail.
    m_sizeEdited[bWidth ? Index : Index + 3] = true;
    EnableApplyAndCancelDef(true);
    SizesDirty = true;
}

void frmTNPreview::ShowDefCompIdxText()
{
    const qint16 i = qint16(sldThumbNailCompIdxDef->value());
    lblTNCompressIdxDef->setText(QString::number(i));
    lblTNCompressLevelDef->setText(ThumbTabControls::levelText(*CompFactors, i));
}

void frmTNPreview::EnableApplyAndCancelDef(bool bEnabled)
{
    cmdDefApply->setEnabled(bEnabled);
    cmdDefCancel->setEnabled(bEnabled);
}

void frmTNPreview::cmdDefApply_Click()
{
    // The last typed size may not be in the working copy yet. If it is rejected, nothing is stored
    // and both buttons stay enabled.
    if (!m_validator->validatePending())
        return;
    EnableApplyAndCancelDef(false);
    // The two saves are guarded separately, so a failure of the first doesn't prevent the second.
    ignoreErrors([&] { DefTabToDefSettings(); });
    ignoreErrors([&] { DefTabToDefSettingValues(); });
    // Changes to the other defaults alone leave the current thumbnail as it is. FitPending is set
    // before the remake so that it is already in place when the new picture arrives.
    if (SizesDirty) {
        m_DefSettingValuesChanged = true;
        SizesDirty = false;
        FitPending = true;
        RemakeThumbnail();
    }
}

void frmTNPreview::cmdDefCancel_Click()
{
    EnableApplyAndCancelDef(false);
    // Sizes applied earlier remain reported to the caller, since m_DefSettingValuesChanged is not
    // taken back here.
    SizesDirty = false;
    ReloadDefSettings(*UserDefSettings);
    ReloadDefSettingValues(*UserDefSettingValues, false);
}

void frmTNPreview::cmdDefResetOrig_Click()
{
    const QString prompt = u"This will reset the defaults to their original values.\r\n\r\n"
                           "Are you sure you want to continue?"_s;
    if (MessageBoxService::msgBox(prompt, MsgBox::vbYesNo | MsgBox::vbExclamation, u"Reset Defaults"_s, {}, 0, this)
        != MsgBox::vbYes)
        return;
    // Reset only fills the tab: nothing is stored until Apply, and Cancel can still undo it. Both
    // marks are set by hand because the filling below runs with SuppressEvents on, where
    // txtSize_Change does nothing.
    EnableApplyAndCancelDef(true);
    SizesDirty = true;
    // GetSettings is not called on these fresh objects, so the tab receives the values they were
    // constructed with.
    clsImageSettings builtIn;
    DefSettingsToDefTab(builtIn);
    clsImageSettingValues builtInValues;
    // This also puts the built-in sizes into the working copy, from which Apply stores them
    // although no box counts as edited.
    DefSettingValuesToDefTab(builtInValues, false);
}
