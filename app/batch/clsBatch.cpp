/*
 * Holds the state of an open batch and passes questions about its images on to the image list,
 * which is created on demand. The output-settings and results windows are reached through the
 * functions installed in BatchWindows. Folders come in through setters that run PreparePath, from
 * the settings window or from a backup. A backup is read into a separate new batch, so a failed
 * restore leaves no half-filled object behind.
 */
#include "app/batch/clsBatch.h"

#include <algorithm>

#include "app/batch/BatchWindows.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/MessageBoxService.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void raise(qint32 number, const QString &procedure)
{
    throw ZxError(number, u"clsBatch."_s + procedure, RuntimeErrors::standardText(number));
}

// An empty format passes, as all_of holds for no characters and AutoNumFmtFor can return an empty
// text. The limit of 32 keeps a damaged backup from asking for enormously wide numbers.
bool isFormat(const QString &fmt)
{
    // AutoNumFmtFor makes at most 22 zeros (the widest 32-bit number).
    return fmt.size() <= 32 && std::all_of(fmt.begin(), fmt.end(), [](QChar c) { return c == u'0'; });
}

} // namespace

// Delegates first, so the output settings exist before the folders are filled in. Without an
// application object the folders stay empty.
clsBatch::clsBatch()
    : clsBatch(Restored{})
{
    if (gApp) {
        m_InputFolder = gApp->MRUInputFolder();
        m_OutPutFolder = gApp->MRUOutputFolder();
        m_TNOutPutFolder = gApp->MRUTNOutputFolder();
    }
}

// Leaves the folders empty, so a restored batch gets them from its backup and not from the
// recently used ones.
clsBatch::clsBatch(Restored)
    : m_BatchOutputSettings(std::make_unique<clsBatchOutputSets>())
{
}

// Defined here because the header only declares clsImages, and unique_ptr needs the complete type
// to delete it.
clsBatch::~clsBatch() = default;

clsImages &clsBatch::Images()
{
    if (!m_Images)
        m_Images = std::make_unique<clsImages>();
    return *m_Images;
}

bool clsBatch::GetBatchOutputSettings()
{
    const BatchWindows::OutputSettingsWindowFactory &factory = BatchWindows::outputSettingsWindowFactory();
    // An empty factory and a factory that returns null end in the same error.
    std::unique_ptr<abiBatchOutputSettingsWindow> window = factory ? factory() : nullptr;
    if (!window)
        raise(RuntimeErrors::ObjectVariableNotSet, u"GetBatchOutputSettings"_s);
    // The settings go in by reference, so what the window loads into them can remain after a
    // cancel; the folders and the number format change only on True.
    const bool ok = window->ShowOutputSettings(this, *m_BatchOutputSettings, m_InputFolder, false,
                                               u"Select Output Folder"_s);
    if (ok) {
        m_OutPutFolder = window->OutPutFolder();
        m_TNOutPutFolder = window->TNOutPutFolder();
        // Must follow the window, since the format depends on the start number the window may have
        // changed.
        ComputeAutoNumFmt();
    }
    return ok;
}

QString clsBatch::InputFolder() const
{
    return m_InputFolder;
}

void clsBatch::setInputFolder(const QString &v)
{
    m_InputFolder = clsFileTool::PreparePath(v);
}

QString clsBatch::OutPutFolder() const
{
    return m_OutPutFolder;
}

void clsBatch::setOutPutFolder(const QString &v)
{
    m_OutPutFolder = clsFileTool::PreparePath(v);
}

QString clsBatch::TNOutPutFolder() const
{
    return m_TNOutPutFolder;
}

void clsBatch::setTNOutPutFolder(const QString &v)
{
    m_TNOutPutFolder = clsFileTool::PreparePath(v);
}

clsBatchOutputSets &clsBatch::BatchOutputSettings()
{
    return *m_BatchOutputSettings;
}

QString clsBatch::AutoNumFmtStr() const
{
    return m_AutoNumFmtStr;
}

bool clsBatch::BackupPending() const
{
    return m_BackupPending;
}

void clsBatch::setBackupPending(bool v)
{
    m_BackupPending = v;
}

void clsBatch::RegisterImage(qint16 &ImageNo, QString &OutputFName)
{
    Images().RegisterImage(ImageNo, OutputFName);
}

ERegistryState clsBatch::ImageState(qint16 ImageNo, bool &bTNError)
{
    return Images().ImageState(ImageNo, &bTNError);
}

void clsBatch::ShowResults(bool bExcludeCurrImage)
{
    clsImages &list = Images();
    std::vector<BatchResultsImage> items;
    items.reserve(size_t(list.Count()));
    for (qint32 i = 1; i <= list.Count(); ++i) {
        const abiImage *img = list.Item(qint16(i));
        // A missing image keeps the default record and counts as unsaved; skipping it would shift
        // the later positions away from ImageNo.
        BatchResultsImage r;
        if (img) {
            r.ImageState = img->ImageState();
            r.OrigFileSize = img->OrigFileSize();
            r.NewFileSize = img->NewFileSize();
            // An image without settings counts as having no thumbnail.
            r.ThumbNail = img->ImageSettings() && img->ImageSettings()->ThumbNail();
            r.ThumbNailState = img->ThumbNailState();
            r.TNFileSize = img->TNFileSize();
        }
        items.push_back(r);
    }
    const BatchResults results = CountBatchResults(items, list.ImageNo(), bExcludeCurrImage);
    // With no results window installed the figures are dropped silently, unlike
    // GetBatchOutputSettings, which raises.
    if (const BatchWindows::ResultsWindow &window = BatchWindows::resultsWindow())
        window(results);
}

void clsBatch::GetCounts(qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt, qint32 &TNErrorCnt)
{
    Images().GetCountsLong(SavedCnt, TotalCnt, ErrorCnt, TNErrorCnt);
}

void clsBatch::GetCountsEx(bool bExcludeCurrImage, qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt,
                           qint32 &TNErrorCnt)
{
    SavedCnt = TotalCnt = ErrorCnt = TNErrorCnt = 0;
    StepRunner steps;
    steps.run([&] { GetCounts(SavedCnt, TotalCnt, ErrorCnt, TNErrorCnt); });
    steps.run([&] {
        bool tnError = false;
        // Position -1 asks for the current image. With 5 saved images, the current one among them,
        // SavedCnt becomes 4 while the other counts stay.
        if (bExcludeCurrImage && Images().ImageState(-1, &tnError) == Saved_reg)
            --SavedCnt;
    });
}

void clsBatch::ResetState()
{
    Images().ResetState();
}

bool clsBatch::IsFinished()
{
    return Images().IsFinished();
}

void clsBatch::WriteProperties(PropertyBag &bag) const
{
    PropertyBag images;
    // A const method cannot create the list, so a batch whose list was never asked for writes a
    // temporary empty one. The key must be there because ReadProperties reads it without a
    // default.
    if (m_Images)
        m_Images->WriteProperties(images);
    else
        clsImages().WriteProperties(images);
    bag.WriteProperty(u"Images"_s, images);
    PropertyBag settings;
    m_BatchOutputSettings->WriteProperties(settings);
    bag.WriteProperty(u"BatchOutputSettings"_s, settings);
    bag.WriteProperty(u"InputFolder"_s, m_InputFolder, QString());
    bag.WriteProperty(u"OutputFolder"_s, m_OutPutFolder, QString());
    bag.WriteProperty(u"TNOutputFolder"_s, m_TNOutPutFolder, QString());
    bag.WriteProperty(u"AutoNumFmtStr"_s, m_AutoNumFmtStr, QString());
}

std::unique_ptr<clsBatch> clsBatch::ReadProperties(const PropertyBag &bag)
{
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<clsBatch> batch(new clsBatch(Restored{}));
    try {
        auto images = std::make_unique<clsImages>();
        const bool damaged = images->ReadProperties(bag.ReadProperty(u"Images"_s).toBag()).Damaged();
        batch->m_Images = std::move(images);
        if (damaged)
            raise(RuntimeErrors::InvalidFileFormat, u"ReadProperties"_s);
        batch->m_BatchOutputSettings->ReadProperties(bag.ReadProperty(u"BatchOutputSettings"_s).toBag());
        batch->m_InputFolder = bag.ReadProperty(u"InputFolder"_s, QString()).toText();
        batch->m_OutPutFolder = bag.ReadProperty(u"OutputFolder"_s, QString()).toText();
        batch->m_TNOutPutFolder = bag.ReadProperty(u"TNOutputFolder"_s, QString()).toText();
        batch->m_AutoNumFmtStr = bag.ReadProperty(u"AutoNumFmtStr"_s, QString()).toText();
        // Saves, Reset's deletions and name resolution would otherwise land in another folder.
        for (const QString *folder : {&batch->m_InputFolder, &batch->m_OutPutFolder, &batch->m_TNOutPutFolder})
            if (!folder->startsWith(u'/') || !folder->endsWith(u'/'))
                raise(RuntimeErrors::InvalidFileFormat, u"ReadProperties"_s);
        // Checked here because the text comes from the backup as it stands and is not computed
        // again from the settings and the image count.
        if (!isFormat(batch->m_AutoNumFmtStr))
            raise(RuntimeErrors::InvalidFileFormat, u"ReadProperties"_s);
    } catch (const std::exception &) {
        // The message is only a courtesy: if showing it fails, the caller still gets null instead
        // of an exception.
        ignoreErrors([] {
            MessageBoxService::msgBox(u"The backup is out of date and can't be restored."_s, MsgBox::vbOKOnly,
                                      SettingsStore::programTitle());
        });
        return nullptr;
    }
    return batch;
}
