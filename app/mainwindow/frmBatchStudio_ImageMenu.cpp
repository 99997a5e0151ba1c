#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/batch/clsBatch.h"
#include "app/core/abiPreferences.h"
#include "app/dialogs/thumbnails/frmThumbNailSettings.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "miscctls/MsgLabelEx.h"
#include "picctls/SelectionRect.h"
#include "platform/MessageBoxService.h"
#include "platform/StepRunner.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// An option array of the Image menu: its sub-menu, its name, the group's SettingID, the index of
// its item that switches the group off, and the group's on/off and size/level/type fields.
struct OptionGroup
{
    const char *menu;
    const char *array;
    qint32 settingId;
    qint16 noneIndex;
    bool (abiImageSettings::*on)() const;
    void (abiImageSettings::*setOn)(bool);
    qint16 (abiImageSettings::*index)() const;
    void (abiImageSettings::*setIndex)(qint16);
};

using Fields = abiImageSettings;
constexpr OptionGroup cropGroup{"mnuImageCrop", "mnuImageCropType", 2, 2,
                                &Fields::Crop, &Fields::setCrop, &Fields::CropType, &Fields::setCropType};
constexpr OptionGroup resizeGroup{"mnuImageResize", "mnuImageResizeOpt", 3, 4,
                                  &Fields::Resize, &Fields::setResize, &Fields::ResizeSelSize, &Fields::setResizeSelSize};
constexpr OptionGroup thumbNailGroup{"mnuImageThumbNail", "mnuImageThumbNailOpt", 4, 3,
                                     &Fields::ThumbNail, &Fields::setThumbNail, &Fields::ThumbNailSelSize, &Fields::setThumbNailSelSize};
constexpr OptionGroup compressGroup{"mnuImageCompress", "mnuImageCompOpt", 5, 4,
                                    &Fields::Compress, &Fields::setCompress, &Fields::CompressSelLevel, &Fields::setCompressSelLevel};
constexpr OptionGroup rotateGroup{"mnuImageRotate", "mnuImageRotateOpt", 7, 3,
                                  &Fields::Rotate, &Fields::setRotate, &Fields::RotateSelAngle, &Fields::setRotateSelAngle};
// Sub-sampling has no item that switches it off.
constexpr OptionGroup subSampleGroup{"mnuImageCompSubSample", "mnuImageCompSubSampleOpt", 5, -1,
                                     nullptr, nullptr, &Fields::CompressSubSample, &Fields::setCompressSubSample};
constexpr const OptionGroup *onOffGroups[] = {&cropGroup, &resizeGroup, &thumbNailGroup, &compressGroup,
                                              &rotateGroup};

QObjectList elements(const frmBatchStudio &form, const OptionGroup &g)
{
    return clsUtilityTool::ControlArray(form.Menu(QString::fromLatin1(g.menu)), QString::fromLatin1(g.array));
}

// The item of the settings checked, the others cleared; an index the array lacks keeps the earlier
// mark.
void sync(const frmBatchStudio &form, const OptionGroup &g, abiImageSettings &Settings)
{
    const bool on = !g.on || std::invoke(g.on, Settings);
    const qint16 index = on ? std::invoke(g.index, Settings) : g.noneIndex;
    clsUtilityTool::SetMEMenuOpt(elements(form, g), index, true, false);
}

// The setting becomes the opposite of the item's mark and goes through the dispatcher.
void toggle(frmBatchStudio &form, const QString &item, void (abiImageSettings::*set)(bool), qint32 settingId)
{
    abiImageSettings *settings = form.ctlBatchSettings()->CurrentSettings();
    if (!settings)
        return;
    std::invoke(set, *settings, !form.Item(item)->isChecked());
    form.ApplySettingChange(*settings, settingId);
}

// The item's own toggle is undone: Image-menu marks always come from the settings taken over.
void connectClick(frmBatchStudio *form, QAction *a, std::function<void()> command)
{
    QObject::connect(a, &QAction::triggered, form, [a, command](bool checked) {
        if (a->isCheckable())
            a->setChecked(!checked);
        ignoreErrors(command);
    });
}

} // namespace

void frmBatchStudio::wireImageMenu()
{
    connect(Menu(u"mnuImage"_s), &QMenu::aboutToShow, this, [this] { mnuImage_Click(); });
    for (const OptionGroup *g : onOffGroups)
        for (QObject *o : elements(*this, *g)) {
            const auto index = qint16(o->property("Index").toInt());
            const qint32 id = g->settingId;
            connectClick(this, qobject_cast<QAction *>(o), [this, id, index] { mnuImageOption_Click(id, index); });
        }
    for (QObject *o : elements(*this, subSampleGroup)) {
        const auto index = qint16(o->property("Index").toInt());
        connectClick(this, qobject_cast<QAction *>(o), [this, index] { mnuImageCompSubSampleOpt_Click(index); });
    }
    connectClick(this, Item(u"mnuImageProgressive"_s), [this] { mnuImageProgressive_Click(); });
    connectClick(this, Item(u"mnuImageMirror"_s), [this] { mnuImageMirror_Click(); });
    connectClick(this, Item(u"mnuImageRotateMirror"_s), [this] { mnuImageMirror_Click(); });

    connectClick(this, Item(u"mnuImageThumbNailPreview"_s), [this] { mnuImageThumbNailPreview_Click(); });
    // A shortcut reaches the item without the menu having opened and set its state.
    connectClick(this, Item(u"mnuImageRotateFree"_s), [this] {
        if (freeRotateAllowed())
            mnuImageRotateFree_Click();
    });
    connectClick(this, Item(u"mnuImageBrightnessContrastColor"_s),
                 [this] { mnuImageBrightnessContrastColor_Click(); });
    connectClick(this, Item(u"mnuImageInformation"_s), [this] { mnuImageInformation_Click(); });
    connectClick(this, Item(u"mnuImageResetDefaults"_s), [this] { mnuImageResetDefaults_Click(); });
    connectClick(this, Item(u"mnuResizeDeselect"_s), [this] { mnuResizeDeselect_Click(); });

    connect(tmrTNPreviewLauncher, &QTimer::timeout, this, &frmBatchStudio::tmrTNPreviewLauncher_Timer);
    ::ctlBatchSettings *panel = m_ctlBatchSettings;
    connect(panel, &::ctlBatchSettings::ThumbNailPreview, this, &frmBatchStudio::mnuImageThumbNailPreview_Click);
    connect(panel, &::ctlBatchSettings::ThumbNailDefaults, this, &frmBatchStudio::ctlBatchSettings_ThumbNailDefaults);
}

void frmBatchStudio::mnuImage_Click()
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    Item(u"mnuImageRotateMirror"_s)->setVisible(false);
    Item(u"sepImageRotate1"_s)->setVisible(false);
    setItemEnabled(u"mnuImageRotateFree"_s, freeRotateAllowed());
    setItemEnabled(u"mnuImageCropSelection"_s, SelectionRect1->Selected());
}

bool frmBatchStudio::freeRotateAllowed() const
{
    return m_Preferences && m_Preferences->TempInputEnabled() && mlbErrorLabel->isHidden();
}

// The value goes into the panel's live settings and through the dispatcher, as a change made in
// the panel would.
void frmBatchStudio::mnuImageOption_Click(qint32 SettingID, qint16 Index)
{
    abiImageSettings *Settings = m_ctlBatchSettings->CurrentSettings();
    const auto g = std::find_if(std::begin(onOffGroups), std::end(onOffGroups),
                                [&](const OptionGroup *candidate) { return candidate->settingId == SettingID; });
    if (!Settings || g == std::end(onOffGroups))
        return;
    // The "none" item keeps the size, level or type for a later choice.
    const bool on = Index < (*g)->noneIndex;
    if (on)
        std::invoke((*g)->setIndex, *Settings, Index);
    std::invoke((*g)->setOn, *Settings, on);
    ApplySettingChange(*Settings, SettingID);
}

void frmBatchStudio::mnuImageCompSubSampleOpt_Click(qint16 Index)
{
    abiImageSettings *Settings = m_ctlBatchSettings->CurrentSettings();
    if (!Settings)
        return;
    Settings->setCompressSubSample(Index);
    ApplySettingChange(*Settings, subSampleGroup.settingId);
}

void frmBatchStudio::mnuImageProgressive_Click()
{
    toggle(*this, u"mnuImageProgressive"_s, &abiImageSettings::setProgressive, 9);
}

void frmBatchStudio::mnuImageMirror_Click()
{
    toggle(*this, u"mnuImageMirror"_s, &abiImageSettings::setMirror, 6);
}

// The dialog opens on the timer's tick, after the command's own event has returned.
void frmBatchStudio::mnuImageThumbNailPreview_Click()
{
    if (!m_clsBatch) {
        ignoreErrors([&] {
            MessageBoxService::msgBox(u"You must open a batch first."_s, MsgBox::vbExclamation | MsgBox::vbOKOnly,
                                      u"ThumbNail Preview"_s);
        });
        return;
    }
    tmrTNPreviewLauncher->start();
}

void frmBatchStudio::tmrTNPreviewLauncher_Timer()
{
    tmrTNPreviewLauncher->stop();
    SetSelectionMode(false);
    const qint32 e = m_CurrImage ? m_CurrImage->ImageError() : 0;
    // An image whose processing failed gets no preview.
    if (!(e != 0 && !m_CurrImage->IOErrorSaving(e))) {
        bool ok = false;
        bool defSizesChanged = false;
        ignoreErrors([&] {
            if (m_CurrImage && mclsImageEditor)
                ok = mclsImageEditor->ShowTNPreview(*m_CurrImage, m_clsBatch.get(), defSizesChanged);
        });
        abiImageSettings *own = ok && m_CurrImage ? m_CurrImage->ImageSettings() : nullptr;
        if (own)
            ignoreErrors([&] {
                if (abiImageSettings *panel = m_ctlBatchSettings->CurrentSettings())
                    panel->Equals(*own);
                SyncThumbNailMenu(*own);
            });
        ignoreErrors([&] { m_ctlBatchSettings->ReloadDefSettingsAndSettingValues(); });
        if (defSizesChanged)
            ignoreErrors([&] {
                bool execute = true;
                ctlBatchSettings_SettingValuesChangedMsg(u"Default Batch Presets"_s, execute);
            });
    }
    unsetCursor();
}

void frmBatchStudio::mnuImageRotateFree_Click()
{
    SetSelectionMode(false);
    qint32 e = 0;
    ignoreErrors([&] {
        if (m_CurrImage && mclsImageEditor)
            e = mclsImageEditor->ShowRotateForm(*m_CurrImage);
    });
    ignoreErrors([&] { ShowImageError(e); });
    unsetCursor();
}

void frmBatchStudio::mnuImageBrightnessContrastColor_Click()
{
    SetSelectionMode(false);
    qint32 e = 0;
    ignoreErrors([&] {
        if (m_CurrImage && mclsImageEditor)
            e = mclsImageEditor->ShowColorForm(*m_CurrImage);
    });
    // The dialog may have changed the scroll-action preferences.
    ignoreErrors([&] { m_ctlBatchSettings->SetScrollAction(); });
    ignoreErrors([&] { ShowImageError(e); });
    unsetCursor();
}

void frmBatchStudio::mnuImageInformation_Click()
{
    ignoreErrors([&] {
        if (m_CurrImage && mclsImageEditor)
            mclsImageEditor->ShowImageInformation(*m_CurrImage, *m_imxThumbNail, true);
    });
    unsetCursor();
}

void frmBatchStudio::ctlBatchSettings_ThumbNailDefaults()
{
    try {
        frmThumbNailSettings dialog(this);
        bool settingsChanged = false;
        dialog.ShowForm(settingsChanged);
        unsetCursor();
    } catch (const std::exception &e) {
        ShowLauncherError(e);
    }
}

void frmBatchStudio::mnuImageResetDefaults_Click()
{
    ignoreErrors([&] { ReloadCurrentImage(1); });
    m_ctlBatchSettings->setEnableApplyAndCancel(true);
}

void frmBatchStudio::mnuResizeDeselect_Click()
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
}

void frmBatchStudio::SyncCropTypeMenu(abiImageSettings &Settings)
{
    sync(*this, cropGroup, Settings);
}

void frmBatchStudio::SyncResizeMenu(abiImageSettings &Settings)
{
    sync(*this, resizeGroup, Settings);
}

void frmBatchStudio::SyncThumbNailMenu(abiImageSettings &Settings)
{
    sync(*this, thumbNailGroup, Settings);
}

void frmBatchStudio::SyncCompressionMenu(abiImageSettings &Settings)
{
    sync(*this, compressGroup, Settings);
}

void frmBatchStudio::SyncSubSampleMenu(abiImageSettings &Settings)
{
    sync(*this, subSampleGroup, Settings);
}

void frmBatchStudio::SyncRotateMenu(abiImageSettings &Settings)
{
    sync(*this, rotateGroup, Settings);
}

void frmBatchStudio::SyncImageMenus(abiImageSettings &Settings)
{
    ignoreErrors([&] { SyncCropTypeMenu(Settings); });
    ignoreErrors([&] { SyncCompressionMenu(Settings); });
    ignoreErrors([&] { SyncSubSampleMenu(Settings); });
    Item(u"mnuImageMirror"_s)->setChecked(Settings.Mirror());
    Item(u"mnuImageRotateMirror"_s)->setChecked(Settings.Mirror());
    Item(u"mnuImageProgressive"_s)->setChecked(Settings.Progressive());
    ignoreErrors([&] { SyncResizeMenu(Settings); });
    ignoreErrors([&] { SyncRotateMenu(Settings); });
    ignoreErrors([&] { SyncThumbNailMenu(Settings); });
}
