// The image dialog launchers and the free rotation.
#include "app/engine/clsImageEditor.h"

#include "app/core/abiPreferences.h"
#include "app/core/clsNoPeeking.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/engine/EngineErrors.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/abiEngineDialogs.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"

#include <QFileInfo>

using EngineSupport::numberOf;
using EngineSupport::quietly;

namespace {
// Opens the image dialogs, applies what the user accepted in them, and turns a picture by a free
// angle. The compress and colour dialogs share launchEditDialog, which builds the cache to the
// needed stage, shows the dialog and then runs the edit; ShowRotateForm follows the same course
// around freeRotate, which writes a new input file. These three end in launcherTail, which puts
// the resulting error number on the image and signals completion. The editing dialogs and the
// thumbnail preview refuse to start while the cache is busy, an edit is running or a save is under
// way.
void needDialogs(const abiEngineDialogs *d)
{
    if (!d)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet, QStringLiteral("ImageEditor.Dialogs"),
                      RuntimeErrors::standardText(RuntimeErrors::ObjectVariableNotSet));
}
} // namespace

// Returns an error number, with 0 also standing for a cancelled dialog or a refused start. show
// returns true when the user accepted, edit then makes the change and returns its own number, and
// settingId names the change to listeners.
template <typename Show, typename Edit>
qint32 clsImageEditor::launchEditDialog(abiImage &img, qint32 stage, Show show, Edit edit, qint32 settingId)
{
    // A refused start skips launcherTail, so no completion is signalled and the image keeps its
    // earlier error.
    if (mbCacheBusy || m_editDepth > 0 || m_inSave)
        return 0;
    qint32 result = 0;
    // The dialog calls the engine (CompressInto) and the edit is an entry point: no depth is held here.
    const qint32 failure = numberOf([&] {
        needDialogs(mDialogs);
        if (!mimxImageCache)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        // The depth covers just the building of the cache. numberOf catches a failure so that the
        // decrement runs, and IE_RaiseIfError then raises it again.
        ++m_editDepth;
        const qint32 built = numberOf([&] { ensureStage(stage, img); });
        --m_editDepth;
        IE_RaiseIfError(built);
        const QImage dib = mimxImageCache->BitmapCopy();
        if (show(dib)) {
            result = edit();
            // An error number from edit doesn't hold this signal back; it travels on in result.
            Q_EMIT SettingChange(settingsOf(img), settingId);
        }
    });
    if (failure)
        result = failure;
    return launcherTail(img, result);
}

// Common ending of the dialog launchers. A result of 0 also clears an earlier error on the image,
// and the number is handed back unchanged.
qint32 clsImageEditor::launcherTail(abiImage &img, qint32 result)
{
    if (result)
        SetBitmapDirty(true);
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        img.setImageError(result);
        raiseEditComplete(img, mbBitmapDirty, false, false, true);
    });
    return result;
}

qint32 clsImageEditor::ShowCompressForm(abiImage &CurrImage)
{
    // The lambdas capture by reference, which holds because launchEditDialog calls them before it
    // returns.
    return launchEditDialog(
        CurrImage, 3,
        [&](const QImage &dib) { return mDialogs->ShowCompressForm(dib, CurrImage, mPictureInfo.data(), *this); },
        [&] { return EditCompression(CurrImage); }, 5);
}

qint32 clsImageEditor::ShowColorForm(abiImage &CurrImage)
{
    return launchEditDialog(
        CurrImage, 5, [&](const QImage &dib) { return mDialogs->ShowColorForm(dib, settingsOf(CurrImage)); },
        [&] { return EditColor(CurrImage); }, 10);
}

// Doesn't use launchEditDialog, because the turn needs the angle, colour and file name from the
// dialog's answer. noPeeking lives until the method returns, so it spans both the dialog and the
// turn.
qint32 clsImageEditor::ShowRotateForm(abiImage &CurrImage)
{
    if (mbCacheBusy || m_editDepth > 0 || m_inSave)
        return 0;
    clsNoPeeking noPeeking;
    const qint32 result = numberOf([&] {
        needDialogs(mDialogs);
        if (!mimxCtl1 || !mimxImageCache || !msctSelectionCtl || !mOptions)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        ++m_editDepth;
        const qint32 built = numberOf([&] { PrepareImageCache(7, CurrImage); });
        --m_editDepth;
        IE_RaiseIfError(built);
        bool isTemp = false;
        const QString input = CurrImage.InputFName(QStringLiteral("?"), &isTemp);
        // A temporary input may be overwritten by the turned picture; for any other input a new
        // file is made and the original stays as it is.
        const bool createNew = !isTemp;
        const auto answer = mDialogs->Rotate(*mimxImageCache, *mOptions->Preferences(), true, input, createNew, QString());
        // An angle of 0 counts as a cancel: no file is written and no setting changes, though
        // launcherTail still runs.
        if (answer.Cancel || answer.RotateAngle == 0)
            return;
        if (answer.TempFileName.isEmpty())
            throw ZxError(modSubMain::MakeAppErrNo(39, 20), {}, QStringLiteral("Cannot create required temporary file."));
        ++m_editDepth;
        const qint32 rotated = numberOf([&] { freeRotate(CurrImage, answer.RotateAngle, answer.BGColor, answer.TempFileName, createNew); });
        --m_editDepth;
        IE_RaiseIfError(rotated);
        Q_EMIT SettingChange(settingsOf(CurrImage), 8);
        SetBitmapDirty(true);
    });
    return launcherTail(CurrImage, result);
}

// Works in three parts: a preview in mimxCtl1, a new input file made in the cache, and a reset of
// the settings that the new file already contains. An error before the last part leaves the
// settings as they were.
void clsImageEditor::freeRotate(abiImage &img, float angle, const QColor &fill, const QString &tempFile, bool createNew)
{
    EngineSupport::guarded(QStringLiteral("ShowRotateForm"), [&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        abiImageSettings &s = settingsOf(img);
        // The preview.
        LogicalPicture::copy(*mimxImageCache, *mimxCtl1);
        mimxCtl1->setBackColor(fill);
        mimxCtl1->Rotate(double(angle));
        qint32 context = 39;
        RaiseImxError(mimxCtl1->LastError(), img, context, QStringLiteral("ShowRotateForm"));
        Compress2(*mimxCtl1, img, false);
        showDisplay(img, true);

        // The new input: the input with every edit but colour, at the output size, turned.
        ImagingCtl &cache = *mimxImageCache;
        const QString input = img.InputFName(QStringLiteral("?"));
        context = 30;
        LoadOrSaveImage(cache, img, input, context, QStringLiteral("ShowRotateForm"), true);
        // Crop type 0 has its borders looked for here, before the turn; manual margins are cut by
        // CropAndSizeNoUI2 after the turn and mirror.
        if (s.Crop() && s.CropType() == 0)
            AutoCrop2(cache, img);
        if (s.Rotate())
            Rotate2(cache, img);
        if (s.Mirror())
            Mirror2(cache, img);
        if (s.Resize() || s.Crop())
            CropAndSizeNoUI2(cache, img, false);
        cache.setBackColor(fill);
        cache.Rotate(double(angle));
        context = 39;
        RaiseImxError(cache.LastError(), img, context, QStringLiteral("ShowRotateForm"));
        // Read right after the turn, since this becomes the manual output size below.
        const QSize turned = cache.Picture().size();

        // A new name never replaces a file; the image's own temporary input is replaced only once
        // the new picture is completely written.
        QString target = tempFile;
        if (createNew) {
            const auto prefs = mOptions->Preferences();
            if (prefs->TmpDataFolderTypeCur() != TempFolder_dfc)
                target = prefs->TmpDataFolder() + tempFile;
            // An existing empty file is accepted as a reserved name, while a folder or a file of
            // even one byte stops the turn.
            const QFileInfo existing(target);
            if (existing.exists() && !(existing.isFile() && existing.size() == 0))
                throw ZxError(modSubMain::MakeAppErrNo(45, 5), {}, QStringLiteral("Can't create required temp file."));
        }
        cache.setSaveToMemory(false);
        // Lossless, so the new input loses nothing to encoding. The control is shared, so the JPEG
        // type is put back on both the normal and the failing path.
        cache.setSaveFileType(ImagingCtl::SaveLossless);
        context = 45;
        try {
            LoadOrSaveImage(cache, img, target, context, QStringLiteral("ShowRotateForm"), false);
        } catch (...) {
            cache.setSaveFileType(ImagingCtl::SaveJpeg);
            throw;
        }
        cache.setSaveFileType(ImagingCtl::SaveJpeg);
        // The image changes to the new name only after the write succeeded, so a failed write
        // leaves it on its old input.
        if (createNew)
            img.setInputFName(tempFile, true);
        // The cache went through other steps than its recorded stage says, so that stage must not
        // be relied on again.
        SetCacheStage(-1);

        // The edits are now part of the input's pixels. Left switched on they would apply twice: a
        // mirrored picture, for example, would be mirrored back.
        s.setResizeSelSize(3);
        s.setResizeWidthManual(float(turned.width()));
        s.setResizeHeightManual(float(turned.height()));
        s.setCrop(false);
        s.setAutoCropL(0), s.setAutoCropT(0), s.setAutoCropR(0), s.setAutoCropB(0);
        s.setCropL(0), s.setCropT(0), s.setCropR(0), s.setCropB(0);
        s.setRotate(false);
        s.setMirror(false);
    });
}

// The crop mode's handlers report by ErrInManualSizeChange (its source kept apart from the view's headers).
void clsImageEditor::raiseManualSizeError(qint32 number, const QString &procedure)
{
    // Application image errors take the imaging description, since the standard texts cover just
    // the runtime errors.
    const QString description = modSubMain::IsAppImageError(number) ? EngineErrors::ImxDescription()
                                                                     : RuntimeErrors::standardText(number);
    Q_EMIT ErrInManualSizeChange(number, EngineSupport::source({}, procedure), description);
}

// Returns 0 in every case, as failures of the thumbnail and of the dialog are both swallowed.
qint32 clsImageEditor::ShowImageInformation(abiImage &CurrImage, ImagingCtl &ThumbnailCtl, bool bMakeThumbnail)
{
    quietly([&] {
        const abiImageSettings &s = settingsOf(CurrImage);
        // A thumbnail is made just when its size is still unknown; an earlier thumbnail error
        // prevents another attempt.
        if (s.ThumbNail() && bMakeThumbnail && (CurrImage.TNIWidth() == 0 || CurrImage.TNIHeight() == 0) &&
            CurrImage.ThumbNailError() == 0)
            MakeThumbnail(ThumbnailCtl, CurrImage);
    });
    quietly([&] {
        needDialogs(mDialogs);
        mDialogs->ShowImageInformation(CurrImage, *mOptions->Preferences());
    });
    return 0;
}

// Returns true if the user accepted and nothing failed. The engine stays in thumbnail mode until
// after the completion signal, and no edit depth is held while the dialog works with the engine.
bool clsImageEditor::ShowTNPreview(abiImage &CurrImage, clsBatch *Batch, bool &bDefSizesChanged)
{
    if (mbCacheBusy || m_editDepth > 0 || m_inSave)
        return false;
    mbThumbnailMode = true;
    bool ok = false;
    const qint32 failure = numberOf([&] {
        needDialogs(mDialogs);
        bool changed = false;
        ok = mDialogs->ShowTNPreview(*this, mPictureInfo.data(), Batch, CurrImage, changed);
        if (ok)
            SetBitmapDirty(true);
        // Written after a cancel too, because the default sizes can change independently of ok.
        bDefSizesChanged = changed;
    });
    if (failure) {
        // The failure may have come after ok was already set, so it is taken back.
        ok = false;
        SetBitmapDirty(true);
    }
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        RaiseThumbnailEditComplete(CurrImage, false, true);
    });
    mbThumbnailMode = false;
    return ok;
}
