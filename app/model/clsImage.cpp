/*
 * Holds one image's names, sizes, states, error numbers and settings, and turns its bare names
 * into full paths when asked. Paths are built on each call from the folder given or from the open
 * batch, so a stored name follows a change of folder. The error queries share one classifier that
 * compares an error number's class and index with fixed sets. SelectiveUndo brings back an earlier
 * state from a buffer record and deletes files left by a failed run. Saving and loading go through
 * a single field list, so both use the same keys and defaults.
 */
#include "app/model/clsImage.h"

#include <algorithm>
#include <array>
#include <span>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/ImageInputGuard.h"
#include "app/model/abiBatchFolders.h"
#include "app/model/clsImages.h"
#include "app/model/clsImageSettings.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// The default folder arguments in the class declaration spell out the same text, so the two must
// stay equal.
const QString askBatch = u"?"_s;

[[noreturn]] void raiseNoObject(const QString &source)
{
    throw ZxError(RuntimeErrors::ObjectVariableNotSet, source,
                  RuntimeErrors::standardText(RuntimeErrors::ObjectVariableNotSet));
}

// The main window's open batch; ObjectVariableNotSet without one.
const abiBatchFolders &openBatch()
{
    // The tests run from the outside in, since each one dereferences what the one before it found.
    if (!gApp || !gApp->MainForm() || !gApp->MainForm()->OpenBatchFolders())
        raiseNoObject(u"clsImage"_s);
    return *gApp->MainForm()->OpenBatchFolders();
}

// A stored output or thumbnail name behind its folder ("?": the open batch's); "" and a path as they are.
QString resolveOutput(const QString &stored, const QString &folder, QString (abiBatchFolders::*batchFolder)() const)
{
    // Decided before the batch is asked for, so an empty name or a path resolves even when no
    // batch is open.
    if (stored.isEmpty() || clsFileTool::IsPath(stored))
        return stored;
    // No separator is added, so the folder must end with one: "/out/" and "a.jpg" give
    // "/out/a.jpg". The batch's getter runs only for "?", so an explicit folder needs no open
    // batch.
    return (folder == askBatch ? (openBatch().*batchFolder)() : folder) + stored;
}

// The number when it is an image error of one of the contexts (and, when given, details); else false.
bool isImageErrorOf(qint32 errNo, std::span<const qint32> contexts, std::span<const qint32> details = {})
{
    // Class and index are compared only for image errors; a number of another kind is refused
    // before it is split.
    if (!modSubMain::IsAppImageError(errNo))
        return false;
    const qint32 context = modSubMain::AppErrClass(errNo);
    const qint32 detail = modSubMain::AppErrIndex(errNo);
    if (std::find(contexts.begin(), contexts.end(), context) == contexts.end())
        return false;
    // An empty details set accepts every detail of a matching context.
    return details.empty() || std::find(details.begin(), details.end(), detail) != details.end();
}

// The sets are nested: loadContexts and savingContext lie within ioContexts, and retriableDetails
// within savingDetails. So an error that passes ErrorLoadingInput or IOErrorSaving also passes
// IOError, and a retriable one is also a saving error.
constexpr std::array<qint32, 2> loadContexts{30, 32};
constexpr std::array<qint32, 6> ioContexts{30, 31, 32, 33, 44, 45};
constexpr std::array<qint32, 1> savingContext{44};
constexpr std::array<qint32, 6> savingDetails{7, 10, 11, 12, 13, 21};
constexpr std::array<qint32, 4> retriableDetails{10, 11, 13, 21};

} // namespace

clsImage::clsImage() : m_ImageSettings(std::make_unique<clsImageSettings>())
{
}

clsImage::~clsImage() = default;

void clsImage::ReInit()
{
    // Clears the results of a run only. Names, original size, input dimensions, states, image
    // number and settings stay.
    m_NewFileSize = 0;
    m_TNFileSize = 0;
    m_IWidth = 0;
    m_IHeight = 0;
    m_TNIWidth = 0;
    m_TNIHeight = 0;
    m_ThumbNailError = 0;
    m_ImageError = 0;
}

QString clsImage::InputFNameRaw(bool *bIsTempInput) const
{
    if (bIsTempInput)
        *bIsTempInput = m_IsTempInput;
    return m_InputFName;
}

QString clsImage::InputFName(const QString &InputFolder, bool *bIsTempInput) const
{
    // Filled in first, so the caller gets the flag even when the name is empty or resolving it
    // raises.
    if (bIsTempInput)
        *bIsTempInput = m_IsTempInput;
    if (m_InputFName.isEmpty())
        return {};
    // A temporary input ignores InputFolder, because its place depends on the preferences alone.
    if (m_IsTempInput) {
        if (!gApp)
            raiseNoObject(u"clsImage.InputFName"_s);
        // The local shared pointer keeps the preferences alive through the calls below.
        const std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
        // In the system's temporary folder the preferences hand out full paths.
        if (prefs->TmpDataFolderTypeCur() == TempFolder_dfc)
            return m_InputFName;
        return prefs->TmpDataFolder() + m_InputFName;
    }
    return (InputFolder == askBatch ? openBatch().InputFolder() : InputFolder) + m_InputFName;
}

void clsImage::setInputFName(const QString &v, bool bIsTempInput)
{
    m_InputFName = v;
    m_IsTempInput = bIsTempInput;
}

QString clsImage::OriginalInputFileName(bool bFullPath) const
{
    // The bare form works without an open batch; the full form raises when there is none.
    return bFullPath ? openBatch().InputFolder() + m_OriginalInputFileName : m_OriginalInputFileName;
}

QString clsImage::OutputFName(const QString &OutPutFolder) const
{
    return resolveOutput(m_OutputFName, OutPutFolder, &abiBatchFolders::OutPutFolder);
}

QString clsImage::ThumbnailFName(const QString &ThumbNailFolder) const
{
    return resolveOutput(m_ThumbnailFName, ThumbNailFolder, &abiBatchFolders::TNOutPutFolder);
}

void clsImage::setImageSettings(std::unique_ptr<abiImageSettings> v)
{
    if (!v)
        raiseNoObject(u"clsImage.ImageSettings"_s);
    // The old object is destroyed here, so a pointer obtained earlier from ImageSettings() must
    // not be used afterwards.
    m_ImageSettings = std::move(v);
}

void clsImage::namesChanged()
{
    // m_list is null for a record that no list holds, and then nobody is told.
    if (m_list)
        m_list->noteNamesChanged(this);
}

void clsImage::Equals(abiImage &Image)
{
    namesChanged();
    m_OriginalInputFileName = Image.OriginalInputFileName(false);
    m_IsTempInput = Image.IsTempInput();
    m_InputFName = Image.InputFNameRaw();
    m_OutputFName = Image.OutputFNameRaw();
    m_ThumbnailFName = Image.ThumbnailFNameRaw();
    m_OrigFileSize = Image.OrigFileSize();
    m_NewFileSize = Image.NewFileSize();
    m_TNFileSize = Image.TNFileSize();
    m_ImageNo = Image.ImageNo();
    m_FirstTime = Image.FirstTime();
    m_Initialized = Image.Initialized();
    m_IWidth = Image.IWidth();
    m_IHeight = Image.IHeight();
    m_InIWidth = Image.InIWidth();
    m_InIHeight = Image.InIHeight();
    m_TNIWidth = Image.TNIWidth();
    m_TNIHeight = Image.TNIHeight();
    m_ImageState = Image.ImageState();
    m_ThumbNailState = Image.ThumbNailState();
    m_ThumbNailError = Image.ThumbNailError();
    m_ImageError = Image.ImageError();
    // The content is copied into this record's own object, so the two records do not share
    // settings. A source without settings leaves the present ones alone.
    if (abiImageSettings *settings = Image.ImageSettings())
        m_ImageSettings->Equals(*settings);
}

void clsImage::SelectiveUndo(abiImage &ImageUndoBuff)
{
    // FirstTime marks a buffer that holds no saved state. The image number keeps one image's state
    // from being restored into another.
    if (ImageUndoBuff.FirstTime() || ImageUndoBuff.ImageNo() != m_ImageNo)
        return;

    // The inputs are gathered only when there is something to delete.
    ImageInputGuard guard;
    bool guardFilled = false;
    const auto deleteResolved = [&](QString (clsImage::*resolve)(const QString &) const) {
        QString path;
        try {
            // The member pointer selects the output or the thumbnail name. If resolving raises,
            // for instance with no batch open, that file is skipped and the undo goes on.
            path = (this->*resolve)(askBatch);
        } catch (const ZxError &) {
            return;
        }
        if (!clsFileTool::FileExists(path))
            return;
        // Filled once and used for both files. Both records are added because their inputs can
        // differ, as the restore below may change this record's input.
        if (!guardFilled) {
            guard.add(*this);
            guard.add(ImageUndoBuff);
            guard.addOpenBatch();
            guardFilled = true;
        }
        guard.deleteOutput(path);
    };

    // The error number is left in place here, as nothing is restored after the files are deleted.
    if (m_ImageError != 0) {
        deleteResolved(&clsImage::OutputFName);
        deleteResolved(&clsImage::ThumbnailFName);
        return;
    }
    if (m_ThumbNailError != 0) {
        // The file goes first; the present thumbnail results and settings are then written into
        // the buffer, so the general restore below brings them straight back. With a thumbnail
        // error now and 0 in the buffer, the record ends with its present error. This changes the
        // caller's buffer and must come before the restore.
        deleteResolved(&clsImage::ThumbnailFName);
        // The failed thumbnail's outcome stays as it is now.
        ImageUndoBuff.setThumbNailError(m_ThumbNailError);
        ImageUndoBuff.setTNFileSize(m_TNFileSize);
        ImageUndoBuff.setTNIWidth(m_TNIWidth);
        ImageUndoBuff.setTNIHeight(m_TNIHeight);
        if (abiImageSettings *buffSettings = ImageUndoBuff.ImageSettings()) {
            buffSettings->setThumbNail(m_ImageSettings->ThumbNail());
            buffSettings->setThumbNailCompIdx(m_ImageSettings->ThumbNailCompIdx());
            buffSettings->setThumbNailProgressive(m_ImageSettings->ThumbNailProgressive());
            buffSettings->setThumbNailSelSize(m_ImageSettings->ThumbNailSelSize());
            buffSettings->setThumbNailSubSample(m_ImageSettings->ThumbNailSubSample());
        }
    }
    // From here on the buffer is the source for settings, input and results. Output names,
    // original size and input dimensions are not touched.
    if (abiImageSettings *buffSettings = ImageUndoBuff.ImageSettings())
        m_ImageSettings->Equals(*buffSettings);
    bool isTemp = false;
    // Name and temporary flag are taken together, since InputFName picks the folder by that flag.
    m_InputFName = ImageUndoBuff.InputFNameRaw(&isTemp);
    m_IsTempInput = isTemp;
    m_IWidth = ImageUndoBuff.IWidth();
    m_IHeight = ImageUndoBuff.IHeight();
    m_NewFileSize = ImageUndoBuff.NewFileSize();
    m_ImageError = ImageUndoBuff.ImageError();
    m_TNIWidth = ImageUndoBuff.TNIWidth();
    m_TNIHeight = ImageUndoBuff.TNIHeight();
    m_TNFileSize = ImageUndoBuff.TNFileSize();
    m_ThumbNailError = ImageUndoBuff.ThumbNailError();
}

bool clsImage::ErrorLoadingInput(qint32 ErrorToTest, bool *bUnsupportedType) const
{
    // -1 stands for the record's own error; another number is tested in its place, without
    // touching the record.
    const qint32 errNo = ErrorToTest == -1 ? m_ImageError : ErrorToTest;
    // Depends on the error's index alone and not on the load contexts, so it can be true while the
    // function returns false.
    if (bUnsupportedType)
        *bUnsupportedType = modSubMain::IsAppImageError(errNo) && modSubMain::AppErrIndex(errNo) == 1;
    return isImageErrorOf(errNo, loadContexts);
}

bool clsImage::IOError(qint32 ErrorToTest) const
{
    return isImageErrorOf(ErrorToTest == -1 ? m_ImageError : ErrorToTest, ioContexts);
}

bool clsImage::IOErrorTN(qint32 ErrorToTest) const
{
    return isImageErrorOf(ErrorToTest == -1 ? m_ThumbNailError : ErrorToTest, ioContexts);
}

bool clsImage::IOErrorSaving(qint32 ErrorToTest) const
{
    return isImageErrorOf(ErrorToTest == -1 ? m_ImageError : ErrorToTest, savingContext, savingDetails);
}

bool clsImage::IOErrorSavingTN(qint32 ErrorToTest) const
{
    return isImageErrorOf(ErrorToTest == -1 ? m_ThumbNailError : ErrorToTest, savingContext, savingDetails);
}

bool clsImage::IsRetriableIoError(qint32 ErrorToTest) const
{
    // Takes the number as given: -1 does not stand for the record's own error here.
    return isImageErrorOf(ErrorToTest, savingContext, retriableDetails);
}

bool clsImage::AnyErrors(bool bTNErrorsOnlyIfSel) const
{
    // By default a thumbnail error counts even when no thumbnail is selected; bTNErrorsOnlyIfSel
    // drops it in that case.
    return m_ImageError != 0 || (m_ThumbNailError != 0 && (m_ImageSettings->ThumbNail() || !bTNErrorsOnlyIfSel));
}

qint32 clsImage::TNErrorIfSel() const
{
    return m_ImageSettings->ThumbNail() ? m_ThumbNailError : 0;
}

namespace {

// How the container holds each field type: the enumerations as 32-bit numbers.
PropValue asProp(const QString &v) { return PropValue(v); }
PropValue asProp(bool v) { return PropValue(v); }
PropValue asProp(qint16 v) { return PropValue(v); }
PropValue asProp(qint32 v) { return PropValue(v); }
PropValue asProp(ERegistryState v) { return PropValue(qint32(v)); }
PropValue asProp(EInitilizationState v) { return PropValue(qint32(v)); }

// The conversion runs before the assignment, so one that throws leaves the field unchanged;
// ReadProperties relies on this.
void fromProp(const PropValue &p, QString &v) { v = p.toText(); }
void fromProp(const PropValue &p, bool &v) { v = p.toBool(); }
void fromProp(const PropValue &p, qint16 &v) { v = p.toInt16(); }
void fromProp(const PropValue &p, qint32 &v) { v = p.toInt32(); }
// The number is cast without a range check, so a stored value outside the enumeration is taken
// over as it is.
void fromProp(const PropValue &p, ERegistryState &v) { v = ERegistryState(p.toInt32()); }
void fromProp(const PropValue &p, EInitilizationState &v) { v = EInitilizationState(p.toInt32()); }

} // namespace

template <typename Self, typename Visit> void clsImage::visitStoredFields(Self &self, Visit &&visit)
{
    // Self is const when writing and mutable when reading, so one list serves both. The texts are
    // storage keys: after a renaming, older data is read as the default. A new field needs a line
    // here and, for a new type, an asProp and a fromProp overload.
    visit(u"OriginalInputFileName", self.m_OriginalInputFileName, QString());
    visit(u"InputFName", self.m_InputFName, QString());
    visit(u"IsTempInput", self.m_IsTempInput, false);
    visit(u"OutputFName", self.m_OutputFName, QString());
    visit(u"ThumbnailFName", self.m_ThumbnailFName, QString());
    visit(u"FirstTime", self.m_FirstTime, true);
    visit(u"Initialized", self.m_Initialized, Uninitialized);
    visit(u"OrigFileSize", self.m_OrigFileSize, 0);
    visit(u"NewFileSize", self.m_NewFileSize, 0);
    visit(u"TNFileSize", self.m_TNFileSize, 0);
    visit(u"ImageNo", self.m_ImageNo, qint16(0));
    visit(u"IWidth", self.m_IWidth, 0);
    visit(u"IHeight", self.m_IHeight, 0);
    visit(u"InIWidth", self.m_InIWidth, 0);
    visit(u"InIHeight", self.m_InIHeight, 0);
    visit(u"TNIWidth", self.m_TNIWidth, 0);
    visit(u"TNIHeight", self.m_TNIHeight, 0);
    visit(u"ImageState", self.m_ImageState, UnSaved_reg);
    visit(u"ThumbNailState", self.m_ThumbNailState, UnSaved_reg);
    visit(u"ThumbNailError", self.m_ThumbNailError, 0);
    visit(u"ImageError", self.m_ImageError, 0);
}

void clsImage::WriteProperties(PropertyBag &PropBag) const
{
    visitStoredFields(*this, [&](const char16_t *name, const auto &member, auto defaultValue) {
        using T = std::decay_t<decltype(member)>;
        // The default is converted to the field's own type, so that value and default go through
        // the same asProp overload and can be compared.
        PropBag.WriteProperty(QString::fromUtf16(name), asProp(member), asProp(T(defaultValue)));
    });

    PropertyBag settingsBag;
    // WriteProperties is called on clsImageSettings, while the record may hold another
    // abiImageSettings through setImageSettings; that kind is first copied into a temporary
    // clsImageSettings.
    if (const auto *own = dynamic_cast<const clsImageSettings *>(m_ImageSettings.get())) {
        own->WriteProperties(settingsBag);
    } else {
        clsImageSettings copy;
        copy.Equals(*m_ImageSettings);
        copy.setIsDefault(m_ImageSettings->IsDefault());
        copy.WriteProperties(settingsBag);
    }
    PropBag.WriteProperty(u"ImageSettings"_s, PropValue(std::move(settingsBag)));
}

void clsImage::ReadProperties(const PropertyBag &PropBag)
{
    namesChanged();
    // A value of another type leaves its field as it was.
    visitStoredFields(*this, [&](const char16_t *name, auto &member, auto defaultValue) {
        using T = std::decay_t<decltype(member)>;
        // The try block sits inside the visitor, so one unreadable value does not keep the
        // remaining fields from being read.
        try {
            fromProp(PropBag.ReadProperty(QString::fromUtf16(name), asProp(T(defaultValue))), member);
        } catch (const ZxError &) {
        }
    });
    try {
        const PropValue stored = PropBag.ReadProperty(u"ImageSettings"_s);
        // The settings are read into a new object and moved in only on success, so a failure
        // partway keeps the old ones whole. On success the old object is destroyed, and pointers
        // to it with it.
        auto settings = std::make_unique<clsImageSettings>();
        settings->ReadProperties(stored.toBag());
        m_ImageSettings = std::move(settings);
    } catch (const ZxError &) {
    }
}
