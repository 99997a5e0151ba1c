/*
 * Holds the ordered list of images of a batch, with a current position, counters of saved and
 * failed images, and an undo copy of the current record. Positions run from 1, and -1 stands for
 * no current image or, in find, for the current one. Add creates records, RegisterImage moves each
 * between states and keeps the counters in step, and SelectImage undoes unsaved changes before it
 * moves on. WriteProperties and ReadProperties carry the list through a container; reading counts
 * afresh from the records. Changed names are gathered until takeNameChanges collects them.
 */
#include "app/model/clsImages.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <utility>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/model/ImageInputGuard.h"
#include "app/model/abiBatchFolders.h"
#include "platform/PropertyBag.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// As an output name this means the record's own OutputFName.
const QString defaultOutput = u"-1"_s;

// The hourglass while it lives, the default pointer after (also when a step fails).
class BusyPointer
{
public:
    BusyPointer() { ScreenPointer::setMousePointer(ScreenPointer::vbHourglass); }
    ~BusyPointer() { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); }
    // Not copyable, since the destructor of a copy would restore the pointer while the work still
    // runs.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Gives null when there is no application object or no main form yet, so callers test the result.
abiBatchFolders *openBatch()
{
    if (!gApp || !gApp->MainForm())
        return nullptr;
    return gApp->MainForm()->OpenBatchFolders();
}

// Positions count from 1: the record at vector index 0 is stored under K1.
QString recordKey(qint32 position)
{
    return u"K"_s + QString::number(position);
}

} // namespace

clsImages::clsImages() = default;

clsImages::~clsImages() = default;

// Appends a record and returns a pointer the list still owns, or null when the list is full. The
// pointer holds until Remove or ReadProperties destroys the record.
clsImage *clsImages::Add(const QString &sInputFName)
{
    if (Count() >= enuBatchImageMax)
        return nullptr;
    auto record = std::make_unique<clsImage>();
    // The running number goes on after removals; at its end it stops rather than wrapping.
    if (m_runningNumber < enuBatchImageMax)
        ++m_runningNumber;
    record->setOriginalInputFileName(sInputFName);
    record->setInputFName(sInputFName, false);
    record->setFirstTime(true);
    record->setImageState(UnSaved_reg);
    record->setThumbNailState(UnSaved_reg);
    record->setImageNo(m_runningNumber);
    clsImage *added = record.get();
    added->m_list = this;
    m_records.push_back(std::move(record));
    // Must come after push_back, because noteNamesChanged compares with the number of records: on
    // an empty list 0 >= 0 would report everything as changed.
    noteNamesChanged(added);
    // The first record becomes current directly, without SelectImage, so no undo copy is taken
    // here. Later ones leave the current position alone.
    if (m_firstImage) {
        m_firstImage = false;
        m_CurrImageIdx = 1;
        m_currImage = added;
    }
    return added;
}

void clsImages::GetCounts(qint16 &SavedCnt, qint16 &ErrorCnt, qint16 &TNErrorCnt, qint16 &TotalCnt) const
{
    SavedCnt = m_SavedCnt;
    ErrorCnt = m_ErrorCnt;
    TNErrorCnt = m_TNErrorCnt;
    TotalCnt = qint16(Count());
}

// The order differs from GetCounts: the total comes second here and last there.
void clsImages::GetCountsLong(qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt, qint32 &TNErrorCnt) const
{
    SavedCnt = m_SavedCnt;
    TotalCnt = Count();
    ErrorCnt = m_ErrorCnt;
    TNErrorCnt = m_TNErrorCnt;
}

bool clsImages::IsFinished() const
{
    // Failed images count as done: with three records, two saved and one failed give 2 + 1 = 3. An
    // empty list is finished as well.
    return qint32(m_SavedCnt) + m_ErrorCnt == Count();
}

// Looks up without changing the selection. -1 asks for the current record; if there is none, or
// the position lies outside 1 to Count, the result is null.
clsImage *clsImages::find(qint16 Position) const
{
    if (m_records.empty())
        return nullptr;
    if (Position == -1 && m_CurrImageIdx >= 1 && m_CurrImageIdx <= Count())
        return m_records[std::size_t(m_CurrImageIdx - 1)].get();
    if (Position >= 1 && Position <= Count())
        return m_records[std::size_t(Position - 1)].get();
    return nullptr;
}

ERegistryState clsImages::ImageState(qint16 Position, bool *bTNError) const
{
    const clsImage *record = find(Position);
    if (!record)
        return UnSaved_reg;
    // Written when a record was found; otherwise the caller's variable keeps its value.
    if (bTNError)
        *bTNError = record->TNErrorIfSel() != 0;
    return record->ImageState();
}

// Works out the new state from the record's error and the presence of the output file, then
// adjusts the counters by the difference to the old state. Calling it twice with nothing changed
// therefore counts nothing twice.
void clsImages::RegisterImage(qint16 Position, const QString &OutputFName)
{
    clsImage *record = find(Position);
    if (!record)
        return;
    // A name that cannot be resolved is no valid file.
    bool valid = false;
    ignoreErrors([&] {
        const QString file = OutputFName == defaultOutput ? record->OutputFName() : OutputFName;
        valid = clsFileTool::ValidFileExists(file);
    });

    const ERegistryState before = record->ImageState();
    // An error outweighs an existing file. A saved image that now fails turns counts of 5 saved
    // and 0 failed into 4 and 1; one that had already failed changes neither.
    if (record->ImageError() != 0) {
        if (before == UnSaved_reg) {
            ++m_ErrorCnt;
        } else if (before == Saved_reg) {
            ++m_ErrorCnt;
            --m_SavedCnt;
        }
        record->setImageState(Errored_reg);
    } else {
        // The error is gone, so it stops counting first; if the file exists, the image then counts
        // as saved.
        if (before == Errored_reg)
            --m_ErrorCnt;
        if (valid && before != Saved_reg)
            ++m_SavedCnt;
        else if (!valid && before == Saved_reg)
            --m_SavedCnt;
        record->setImageState(valid ? Saved_reg : UnSaved_reg);
    }

    // Only failed thumbnails count; a thumbnail no longer wanted stops counting, its error stays.
    const ERegistryState thumbnail = record->ThumbNailState();
    if (record->TNErrorIfSel() != 0) {
        if (thumbnail != Errored_reg) {
            ++m_TNErrorCnt;
            record->setThumbNailState(Errored_reg);
        }
    } else if (thumbnail == Errored_reg) {
        --m_TNErrorCnt;
        record->setThumbNailState(UnSaved_reg);
    }
}

// Puts all records back to unsaved and deletes the output files found. The names are collected
// before the first deletion, and a failure with one file does not stop the others.
void clsImages::ResetState()
{
    const BusyPointer busy;
    m_SavedCnt = 0;
    m_ErrorCnt = 0;
    m_TNErrorCnt = 0;

    // Stays false if there is no open batch or the drive test throws. The states are then still
    // reset, but no file is looked for or deleted.
    bool ready = false;
    ignoreErrors([&] {
        abiBatchFolders *batch = openBatch();
        if (!batch)
            return;
        clsFileTool::TestDriveReadiness(batch->OutPutFolder());
        ready = true;
    });

    std::vector<QString> outputs;
    for (const auto &record : m_records) {
        record->setFirstTime(true);
        record->setImageState(UnSaved_reg);
        record->setThumbNailState(UnSaved_reg);
        if (!ready)
            continue;
        // Two separate steps, so that a failing output name does not cost the thumbnail name.
        ignoreErrors([&] { outputs.push_back(record->OutputFName()); });
        ignoreErrors([&] { outputs.push_back(record->ThumbnailFName()); });
    }
    if (outputs.empty())
        return;

    // Each folder is listed once; only the names found there are candidates for deletion.
    QHash<QString, QSet<QString>> listed;
    ImageInputGuard guard;
    bool guardFilled = false;
    for (const QString &path : outputs) {
        ignoreErrors([&] {
            if (path.isEmpty())
                return;
            const TPath_Spec spec = clsFileTool::parsePath(path);
            // A folder shared by many outputs is read from disk once; later paths use the set of
            // names.
            auto it = listed.find(spec.Dir);
            if (it == listed.end()) {
                const QStringList names =
                    QDir(spec.Dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                it = listed.insert(spec.Dir, QSet<QString>(names.begin(), names.end()));
            }
            if (!it->contains(spec.FName))
                return;
            // Filled just before the first deletion, so the work is saved when no output exists.
            // The flag is set last: if filling throws, the next path tries again and nothing is
            // deleted with a half-filled guard.
            if (!guardFilled) {
                abiBatchFolders *batch = openBatch();
                // A list other than that of the open batch has to add its own records; otherwise
                // addOpenBatch is left to deal with them.
                if (!batch || &batch->Images() != this) {
                    for (const auto &record : m_records)
                        guard.add(*record);
                }
                guard.addOpenBatch();
                guardFilled = true;
            }
            guard.deleteOutput(path);
            // Two records may share an output name; once deleted, it is no longer a candidate.
            it->remove(spec.FName);
        });
    }
}

// Takes a record out of the counters but leaves it in the list, so it has to run before the record
// is erased and not twice for the same one.
void clsImages::UncountImage(qint16 Index)
{
    const clsImage *record = find(Index);
    if (!record)
        return;
    // By the states the counters count, so that the counts stay those of the records left.
    if (record->ImageState() == Saved_reg)
        --m_SavedCnt;
    else if (record->ImageState() == Errored_reg)
        --m_ErrorCnt;
    if (record->ThumbNailState() == Errored_reg)
        --m_TNErrorCnt;
}

void clsImages::Remove(qint16 Index)
{
    // Rejects -1 too, which UncountImage would take for the current record.
    if (Index < 1 || Index > Count())
        return;
    UncountImage(Index);
    m_records.erase(m_records.begin() + (Index - 1));
    // Drops the gathered pointers, one of which could belong to the erased record, and reports all
    // names as changed.
    m_nameChanges = {true, {}};
    if (m_records.empty()) {
        m_CurrImageIdx = -1;
        m_currImage = nullptr;
        // Lets the next Add make its record the current one again.
        m_firstImage = true;
        return;
    }
    // The record before the removed one becomes current: removing 3 gives 2, removing 1 gives 1.
    // SelectImage would not do here, since its undo step may use m_currImage, which may just have
    // been destroyed.
    m_CurrImageIdx = qint16(std::max(Index - 1, 1));
    m_currImage = m_records[std::size_t(m_CurrImageIdx - 1)].get();
    SnapshotUndoBuffer();
}

// With bChangeCurrImage this is a full selection, including undo; without it a plain lookup, in
// which -1 gives null.
abiImage *clsImages::Item(qint16 Index, bool bChangeCurrImage)
{
    if (bChangeCurrImage)
        return SelectImage(Index);
    return Index >= 1 && Index <= Count() ? m_records[std::size_t(Index - 1)].get() : nullptr;
}

clsImage *clsImages::GetFirstImage()
{
    return SelectImage(1);
}

clsImage *clsImages::GetPreviousImage()
{
    return m_CurrImageIdx > 1 ? SelectImage(qint16(m_CurrImageIdx - 1)) : nullptr;
}

clsImage *clsImages::GetCurrImage()
{
    // The index does not change, so nothing is undone, but with undo enabled the snapshot is taken
    // again and the present values become the ones to return to.
    return SelectImage(m_CurrImageIdx);
}

clsImage *clsImages::GetNextImage()
{
    return m_CurrImageIdx >= 1 && m_CurrImageIdx < Count() ? SelectImage(qint16(m_CurrImageIdx + 1)) : nullptr;
}

clsImage *clsImages::GetLastImage()
{
    return SelectImage(qint16(Count()));
}

bool clsImages::IsFirstImage() const
{
    return m_CurrImageIdx == 1;
}

bool clsImages::IsLastImage() const
{
    return m_CurrImageIdx == Count();
}

// Returns the current position, not the running number given by Add. A position outside the list
// is reset to -1 along with its pointer.
qint16 clsImages::ImageNo()
{
    if (m_CurrImageIdx >= 1 && m_CurrImageIdx <= Count())
        return m_CurrImageIdx;
    m_CurrImageIdx = -1;
    m_currImage = nullptr;
    return -1;
}

void clsImages::setUndoEnabled(bool v)
{
    m_UndoEnabled = v;
    // Marks the buffer as empty, so an old snapshot cannot be restored after undo is switched on;
    // the next selection or UpdateUndoBuffer fills it.
    m_undoBuffer.setFirstTime(true);
}

clsImage *clsImages::SelectImage(qint16 Index)
{
    if (m_records.empty() || Index < 1 || Index > Count())
        return nullptr;
    // Has to precede the change of m_currImage, since the undo applies to the image being left.
    // Selecting the same image again undoes nothing.
    if (m_UndoEnabled && Index != m_CurrImageIdx)
        UndoUnsavedChanges();
    m_currImage = m_records[std::size_t(Index - 1)].get();
    m_CurrImageIdx = Index;
    if (m_UndoEnabled)
        SnapshotUndoBuffer();
    return m_currImage;
}

void clsImages::SnapshotUndoBuffer()
{
    if (!m_UndoEnabled || !m_currImage)
        return;
    // A record still marked FirstTime is not copied. The buffer is marked likewise, which makes
    // UndoUnsavedChanges do nothing for it.
    if (m_currImage->FirstTime()) {
        m_undoBuffer.setFirstTime(true);
        m_undoBuffer.setImageNo(m_currImage->ImageNo());
        return;
    }
    m_undoBuffer.Equals(*m_currImage);
}

void clsImages::UpdateUndoBuffer()
{
    SnapshotUndoBuffer();
}

void clsImages::UndoUnsavedChanges()
{
    if (!m_currImage || m_undoBuffer.FirstTime() || !m_UndoEnabled)
        return;
    ignoreErrors([&] { m_currImage->SelectiveUndo(m_undoBuffer); });
    // Runs even if the undo failed, because the record may have changed partway.
    RegisterImage();
}

abiImageSettings &clsImages::UndoBufferSettings() const
{
    return *m_undoBuffer.ImageSettings();
}

// Rebuilds the counters from the states in the records, the same states UncountImage goes by.
void clsImages::recount()
{
    m_SavedCnt = 0;
    m_ErrorCnt = 0;
    m_TNErrorCnt = 0;
    for (const auto &record : m_records) {
        if (record->ImageState() == Saved_reg)
            ++m_SavedCnt;
        else if (record->ImageState() == Errored_reg)
            ++m_ErrorCnt;
        if (record->ThumbNailState() == Errored_reg)
            ++m_TNErrorCnt;
    }
}

void clsImages::WriteProperties(PropertyBag &PropBag) const
{
    PropBag.WriteProperty(u"Count"_s, PropValue(qint16(Count())), PropValue(qint16(0)));
    for (qint32 i = 0; i < Count(); ++i) {
        // Each record gets a container of its own, so equal property names of different records do
        // not collide.
        PropertyBag record;
        m_records[std::size_t(i)]->WriteProperties(record);
        PropBag.WriteProperty(recordKey(i + 1), PropValue(std::move(record)));
    }
    PropBag.WriteProperty(u"CurrImageIdx"_s, PropValue(m_CurrImageIdx), PropValue(qint16(-1)));
    PropBag.WriteProperty(u"SavedCnt"_s, PropValue(m_SavedCnt), PropValue(qint16(0)));
    PropBag.WriteProperty(u"ErrorCnt"_s, PropValue(m_ErrorCnt), PropValue(qint16(0)));
    PropBag.WriteProperty(u"TNErrorCnt"_s, PropValue(m_TNErrorCnt), PropValue(qint16(0)));
}

// Replaces the whole list and returns what could not be read instead of throwing a ZxError for it.
// Pointers to earlier records are invalid afterwards.
ImageListReadReport clsImages::ReadProperties(const PropertyBag &PropBag)
{
    ImageListReadReport report;
    m_records.clear();
    m_nameChanges = {true, {}};
    m_currImage = nullptr;
    m_CurrImageIdx = -1;
    m_runningNumber = 0;
    // Must happen before SelectImage below, or the snapshot of the previous list could still be in
    // use.
    m_undoBuffer.setFirstTime(true);

    qint16 count = 0;
    try {
        count = PropBag.ReadProperty(u"Count"_s, PropValue(qint16(0))).toInt16();
    } catch (const ZxError &) {
        report.CountUnreadable = true;
    }
    if (count < 0) {
        report.CountUnreadable = true;
        count = 0;
    }
    m_records.reserve(std::size_t(count));
    // A 32-bit counter, as a qint16 could not step past a count of 32767.
    for (qint32 i = 1; i <= count; ++i) {
        try {
            const PropValue value = PropBag.ReadProperty(recordKey(i));
            auto record = std::make_unique<clsImage>();
            record->ReadProperties(value.toBag());
            record->m_list = this;
            m_records.push_back(std::move(record));
        } catch (const ZxError &) {
            // A damaged record is left out and the rest close up: if K2 of three fails, K3 ends at
            // position 2.
            ++report.SkippedRecords;
        }
    }
    m_firstImage = m_records.empty();

    qint16 current = -1;
    try {
        current = PropBag.ReadProperty(u"CurrImageIdx"_s, PropValue(qint16(-1))).toInt16();
    } catch (const ZxError &) {
        report.CurrImageIdxOutside = true;
    }
    // -1 means that no image was current and is no fault. Any other value is checked against the
    // records actually read, so skipped ones can put it outside.
    if (current != -1 && !SelectImage(current))
        report.CurrImageIdxOutside = true;

    // The counters are those of the records read; stored ones that differ tell of damage.
    recount();
    const struct {
        const char16_t *name;
        qint16 counted;
    } counters[] = {{u"SavedCnt", m_SavedCnt}, {u"ErrorCnt", m_ErrorCnt}, {u"TNErrorCnt", m_TNErrorCnt}};
    for (const auto &c : counters) {
        try {
            if (PropBag.ReadProperty(QString::fromUtf16(c.name), PropValue(qint16(0))).toInt16() != c.counted)
                report.CountersDisagreed = true;
        } catch (const ZxError &) {
            report.CountersDisagreed = true;
        }
    }
    return report;
}

// Hands over what was gathered and starts empty, so each change is reported once.
clsImages::NameChanges clsImages::takeNameChanges()
{
    return std::exchange(m_nameChanges, NameChanges{});
}

// Notes a record whose names changed, by bare pointer and without owning it.
void clsImages::noteNamesChanged(const clsImage *record)
{
    if (m_nameChanges.all)
        return;
    if (!m_nameChanges.records.empty() && m_nameChanges.records.back() == record)
        return;   // a save sets the output and the thumbnail name one after the other
    // Just an immediate repeat is dropped above, so the list could grow without end. Once it is as
    // long as the record list it turns into one note for all: with two records, the sequence A, B,
    // A does so at the third call.
    if (m_nameChanges.records.size() >= m_records.size())
        m_nameChanges = {true, {}};
    else
        m_nameChanges.records.push_back(record);
}
