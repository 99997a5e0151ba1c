#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>

#include "app/batch/clsBatch.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsOptions.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

void frmBatchStudio::NavigateCommand(qint16 code, qint16 number)
{
    const QuietBackupHold hold(*this);
    try {
        if (!m_clsBatch) {
            UpdateNavigationControls(nullptr);
            return;
        }
        if (EditorIsBusy())
            return;
        if (m_CurrImage && !SaveCurrentImageIfNeeded(false))
            return;
        NavigateTo(code, number);
    } catch (...) {
    }
}

void frmBatchStudio::NavigateTo(qint16 code, qint16 number)
{
    if (!m_clsBatch)
        return;
    const QuietBackupHold hold(*this);
    if (MoveToImage(m_clsBatch->Images(), code, number)) {
        SelectBatchListItem(m_clsBatch->Images().ImageNo());
        PrefetchNextInput();
    }
}

void frmBatchStudio::PrefetchNextInput()
{
    ignoreErrors([&] {
        clsImages &images = m_clsBatch->Images();
        const qint32 next = images.ImageNo() + 1;
        if (!mclsImageEditor || next > images.Count())
            return;
        const abiImage *image = images.Item(qint16(next));
        if (image && image->FirstTime() && image->ImageError() == 0)
            // At the reduction the picture shown now was loaded with: the next one usually has its
            // size and the same defaults.
            mclsImageEditor->PrefetchInput(image->InputFName(m_clsBatch->InputFolder()),
                                           mclsImageEditor->lastBuildReduction());
    });
}

bool frmBatchStudio::MoveToImage(clsImages &images, qint16 code, qint16 number)
{
    abiImage *target = nullptr;
    switch (code) {
    case NavFirst: target = images.GetFirstImage(); break;
    case NavPrevious: target = images.GetPreviousImage(); break;
    case NavNext: target = images.GetNextImage(); break;
    case NavLast: target = images.GetLastImage(); break;
    case NavCurrent: target = images.GetCurrImage(); break;
    case NavImageNo: target = images.SelectImage(number); break;
    default: break;
    }
    UpdateNavigationControls(&images);
    if (!target)
        return false;
    m_CurrImage = target;
    bool refresh = false;
    LoadImageIntoEditor(*m_CurrImage, 1, refresh);
    return true;
}

bool frmBatchStudio::EditorIsBusy()
{
    if (!mclsImageEditor || !mclsImageEditor->GetCacheBusy())
        return false;
    MessageBoxService::msgBox(u"You can't navigate while the program is busy."_s, MsgBox::vbOKOnly,
                              SettingsStore::programTitle());
    return true;
}

void frmBatchStudio::LoadImageIntoEditor(abiImage &Image, qint16 source, bool &bRefresh)
{
    try {
        if (Image.Initialized() != InitSucceeded)
            bRefresh = false;
        m_LoadingNewImage = true;
        if (!m_ZoomLock)
            m_ZoomIndex = m_DefZoomIndex;
        ApplyZoom(m_ZoomIndex, false);
        if (!mclsImageEditor)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No image engine"_s);
        qint32 e = 0;
        if (Image.FirstTime()) {
            Image.ReInit();
            if (source == 0) {
                clsImageSettings fresh;
                Image.ImageSettings()->Equals(fresh);
            } else if (source == 1 && m_clsOptions) {
                Image.ImageSettings()->Equals(m_clsOptions->UserDefSettings());
            }
            e = mclsImageEditor->EditAll(Image, true);
            Image.setImageError(e);
            Image.setFirstTime(false);
            Image.setInitialized(e != 0 ? InitFailed : InitSucceeded);
            // A failed load raises no picture information; without it the status bar would go on
            // naming the image shown before.
            if (e != 0 && !Image.IOErrorSaving(e))
                mclsImageEditor->BroadcastPictureInfo(Image);
            if (!bRefresh && m_clsBatch)
                m_clsBatch->Images().SnapshotUndoBuffer();
        } else {
            e = Image.ImageError();
            const bool savingError = e != 0 && Image.IOErrorSaving(e);
            if (e != 0 && !savingError && !bRefresh) {
                mclsImageEditor->BroadcastPictureInfo(Image);
                UpdateSaveStatus(Image, false, true);
            } else if (!bRefresh && !savingError && clsFileTool::ValidFileExists(Image.OutputFName())) {
                e = mclsImageEditor->LoadSavedImage(Image, true, false);
            } else {
                e = mclsImageEditor->EditAll(Image, true);
            }
        }
        ShowImageError(e);
        if (Image.ImageSettings()) {
            m_ctlBatchSettings->SettingsForNewImage(*Image.ImageSettings());
            SyncImageMenus(*Image.ImageSettings());
        }
        m_LoadingNewImage = false;
    } catch (const ZxError &err) {
        m_LoadingNewImage = false;
        MessageBoxService::msgBox(QString::number(err.number()) + u" : "_s + err.description(), MsgBox::vbOKOnly,
                                  SettingsStore::programTitle());
    } catch (const std::exception &err) {
        m_LoadingNewImage = false;
        MessageBoxService::msgBox(u"51 : "_s + QString::fromLocal8Bit(err.what()), MsgBox::vbOKOnly,
                                  SettingsStore::programTitle());
    }
}

namespace {

void takeCropAndResize(abiImageSettings &own, abiImageSettings &Settings)
{
    own.setResize(Settings.Resize());
    own.setResizeSelSize(Settings.ResizeSelSize());
    own.setResizeWidthManual(Settings.ResizeWidthManual());
    own.setResizeHeightManual(Settings.ResizeHeightManual());
    own.setCrop(Settings.Crop());
    own.setCropType(Settings.CropType());
    own.setCropL(Settings.CropL());
    own.setCropT(Settings.CropT());
    own.setCropR(Settings.CropR());
    own.setCropB(Settings.CropB());
    own.setAutoCropL(Settings.AutoCropL());
    own.setAutoCropT(Settings.AutoCropT());
    own.setAutoCropR(Settings.AutoCropR());
    own.setAutoCropB(Settings.AutoCropB());
}

void takeColor(abiImageSettings &own, abiImageSettings &Settings, qint32 SettingID)
{
    if (SettingID == 10 || SettingID == 13) {
        own.setBrightness(Settings.Brightness());
        own.setBrightnessLevel(Settings.BrightnessLevel());
    }
    if (SettingID == 12 || SettingID == 13) {
        own.setColor(Settings.Color());
        own.setColorRedLevel(Settings.ColorRedLevel());
        own.setColorGreenLevel(Settings.ColorGreenLevel());
        own.setColorBlueLevel(Settings.ColorBlueLevel());
    }
    if (SettingID == 11 || SettingID == 13) {
        own.setContrast(Settings.Contrast());
        own.setContrastLevel(Settings.ContrastLevel());
    }
}

// Takes the group of settings named by SettingID from Settings into the image's own; a copy that
// fails does not stop the change.
void takeSettingGroup(abiImageSettings &own, abiImageSettings &Settings, qint32 SettingID)
{
    ignoreErrors([&] {
        switch (SettingID) {
        case 0:
        case 15:
            own.Equals(Settings);
            break;
        case 2:
        case 3:
            takeCropAndResize(own, Settings);
            break;
        case 4:
            own.setThumbNail(Settings.ThumbNail());
            own.setThumbNailSelSize(Settings.ThumbNailSelSize());
            break;
        case 5:
            own.setCompress(Settings.Compress());
            own.setCompressSelLevel(Settings.CompressSelLevel());
            own.setCompressQIdxManual(Settings.CompressQIdxManual());
            own.setCompressSubSample(Settings.CompressSubSample());
            break;
        case 6:
            own.setMirror(Settings.Mirror());
            break;
        case 7:
            own.setRotate(Settings.Rotate());
            own.setRotateSelAngle(Settings.RotateSelAngle());
            break;
        case 9:
            own.setProgressive(Settings.Progressive());
            break;
        case 10:
        case 11:
        case 12:
        case 13:
            takeColor(own, Settings, SettingID);
            break;
        default:
            break;
        }
    });
}

} // namespace

void frmBatchStudio::ApplySettingChange(abiImageSettings &Settings, qint32 SettingID)
{
    if (!m_CurrImage || !mclsImageEditor)
        return;
    const QuietBackupHold hold(*this);
    abiImage &image = *m_CurrImage;
    abiImageSettings *own = image.ImageSettings();
    if (!own)
        return;
    const qint32 e = image.ImageError();
    // All the settings again (15) rebuild also an image that failed to load.
    const bool process = SettingID == 15 || e == 0 || image.IOErrorSaving(e);
    const bool prevRotate = own->Rotate();
    const qint16 prevAngle = own->RotateSelAngle();
    takeSettingGroup(*own, Settings, SettingID);
    qint32 result = applySettingGroup(image, Settings, SettingID, process, prevRotate, prevAngle);
    // The thumbnail's settings build nothing now: the image's error stays shown.
    if (SettingID == 4)
        result = e;
    if (!process) {
        result = e;
        class clsImageEditor &engine = *mclsImageEditor;
        ignoreErrors([&] { engine.BroadcastPictureInfo(image); });
        ignoreErrors([&] { UpdateSaveStatus(image, false, true); });
    }
    ignoreErrors([&] { ShowImageError(result); });
}

qint32 frmBatchStudio::applySettingGroup(abiImage &image, abiImageSettings &Settings, qint32 SettingID,
                                         bool bProcess, bool prevRotate, qint16 prevAngle)
{
    abiImageSettings &own = *image.ImageSettings();
    qint32 result = 0;
    ::clsImageEditor &engine = *mclsImageEditor;
    auto run = [&](auto &&op) {
        if (bProcess)
            ignoreErrors([&] { result = op(); });
    };
    switch (SettingID) {
    case 0:
    case 15:
        run([&] { return engine.EditAll(image, true); });
        ignoreErrors([&] { SyncImageMenus(Settings); });
        break;
    case 2:
    case 3:
        ignoreErrors([&] { SyncCropTypeMenu(Settings); });
        ignoreErrors([&] { SyncResizeMenu(Settings); });
        run([&] {
            return own.Crop() && own.CropType() == 0 ? engine.EditCropResizeAuto(image, false)
                                                     : engine.EditCropResizeManual(image, false);
        });
        break;
    case 4:
        ignoreErrors([&] { SyncThumbNailMenu(Settings); });
        ignoreErrors([&] { engine.MarkThumbnailEdited(image); });
        break;
    case 5:
        run([&] { return engine.EditCompression(image); });
        ignoreErrors([&] { SyncCompressionMenu(Settings); });
        ignoreErrors([&] { SyncSubSampleMenu(Settings); });
        break;
    case 6:
        ignoreErrors([&] {
            Item(u"mnuImageMirror"_s)->setChecked(own.Mirror());
            Item(u"mnuImageRotateMirror"_s)->setChecked(own.Mirror());
        });
        run([&] { return engine.EditMirror(image); });
        break;
    case 7:
        ignoreErrors([&] { SyncRotateMenu(Settings); });
        run([&] { return engine.EditRotation(image, prevRotate, prevAngle); });
        break;
    case 9:
        Item(u"mnuImageProgressive"_s)->setChecked(own.Progressive());
        if (bProcess)
            ignoreErrors([&] { engine.MarkEdited(image); });
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        run([&] { return engine.EditColor(image); });
        break;
    default:
        break;
    }
    return result;
}

void frmBatchStudio::mclsImageEditor_EditComplete(abiImage &Image, bool bBitMapIsDirty, bool, bool, bool bReload)
{
    SetSelectionMode(false);
    if (m_clsBatch)
        ignoreErrors([&] {
            qint16 current = -1;
            QString output = Image.OutputFName();
            m_clsBatch->RegisterImage(current, output);
        });
    ignoreErrors([&] { UpdateSaveStatus(Image, bBitMapIsDirty, bReload); });
}

void frmBatchStudio::mclsImageEditor_SettingChange(abiImageSettings &Settings, qint32)
{
    ignoreErrors([&] {
        if (abiImageSettings *panel = m_ctlBatchSettings->CurrentSettings())
            panel->Equals(Settings);
    });
    // The free rotation resets crop, rotation, mirror and size without the dispatcher, which sets the
    // marks otherwise; Mirror toggles from its own mark, so a stale one made its next click do nothing.
    ignoreErrors([&] { SyncImageMenus(Settings); });
}

void frmBatchStudio::mclsImageEditor_ErrInManualSizeChange(qint32 ErrorNo, const QString &, const QString &)
{
    ignoreErrors([&] {
        if (m_CurrImage)
            m_CurrImage->setImageError(ErrorNo);
        ShowImageError(ErrorNo);
    });
}
