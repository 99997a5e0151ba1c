#pragma once
#include <QString>
#include <memory>
#include <vector>

#include "app/model/clsImage.h"

class PropertyBag;

enum EclsImagesConstants : qint32 {
    enuBatchImageMax = 32767, // the most images of one batch
};

// What reading a stored list found wrong. The list is read as far as it is sound; a restore that
// finds any of these calls the backup damaged.
struct ImageListReadReport
{
    qint32 SkippedRecords = 0;      // "K1" ... entries that were missing or could not be read
    bool CountUnreadable = false;   // "Count" held something other than a count
    bool CountersDisagreed = false; // the stored counters were not those of the records' states
    bool CurrImageIdxOutside = false;
    bool Damaged() const { return SkippedRecords != 0 || CountUnreadable || CountersDisagreed || CurrImageIdxOutside; }
};

// The ordered images of a batch (positions 1 to Count), with the current image, an undo snapshot of
// it, and the counts of saved, errored and thumbnail-errored images. The list is the only writer of
// the images' ImageState and ThumbNailState: every change goes through RegisterImage or ResetState,
// so the counters stay equal to the records' states. Positions and running numbers are 16-bit.
class clsImages
{
public:
    clsImages();
    ~clsImages();
    clsImages(const clsImages &) = delete;
    clsImages &operator=(const clsImages &) = delete;

    // Appends a record for the bare input name with the next running number, unsaved and not yet
    // initialised; the first record added becomes current (no snapshot). Null once the list holds
    // enuBatchImageMax records.
    clsImage *Add(const QString &sInputFName);
    qint32 Count() const { return qint32(m_records.size()); }
    // The three counters and Count, in that order (unlike the batch's order).
    void GetCounts(qint16 &SavedCnt, qint16 &ErrorCnt, qint16 &TNErrorCnt, qint16 &TotalCnt) const;
    // Every image saved or errored (an empty list is finished).
    bool IsFinished() const;
    // The state of the image at the position (-1: the current image); bTNError (optional) tells a
    // failed wanted thumbnail. No image there: UnSaved_reg, bTNError left alone.
    ERegistryState ImageState(qint16 Position = -1, bool *bTNError = nullptr) const;
    // Returns every image to unprocessed and zeroes the counters. The outputs and thumbnails are
    // deleted only when the open batch's output volume is ready, never one that is an image's input.
    void ResetState();
    // Moves the states and counters of the image at the position (-1: the current image) by its
    // errors and by whether OutputFName ("-1": its own resolved output path) is a file longer than 0.
    void RegisterImage(qint16 Position = -1, const QString &OutputFName = QStringLiteral("-1"));
    // Uncounts and removes the image at the position; the one before becomes current.
    void Remove(qint16 Index);
    // The image at the position, or null outside 1 to Count; with bChangeCurrImage it is selected.
    abiImage *Item(qint16 Index, bool bChangeCurrImage = false);
    clsImage *GetFirstImage();
    clsImage *GetPreviousImage();
    // Selects the current image again: no undo, and the snapshot is taken again.
    clsImage *GetCurrImage();
    clsImage *GetNextImage();
    clsImage *GetLastImage();
    bool IsFirstImage() const;
    bool IsLastImage() const;
    // The current position; -1 (and no current image from then on) when it lies outside the list.
    qint16 ImageNo();
    // The records in order, for range-for.
    class Iterator
    {
    public:
        explicit Iterator(std::vector<std::unique_ptr<clsImage>>::const_iterator it) : m_it(it) {}
        clsImage &operator*() const { return **m_it; }
        Iterator &operator++() { ++m_it; return *this; }
        bool operator!=(const Iterator &o) const { return m_it != o.m_it; }

    private:
        std::vector<std::unique_ptr<clsImage>>::const_iterator m_it;
    };
    Iterator begin() const { return Iterator(m_records.begin()); }
    Iterator end() const { return Iterator(m_records.end()); }
    bool UndoEnabled() const { return m_UndoEnabled; }
    // Sets the switch and empties the undo buffer, whatever the value.
    void setUndoEnabled(bool v);

    // With undo on, selecting another position first undoes the unsaved changes of the image being
    // left; then the image becomes current and its snapshot is taken. Null and no change outside 1 to
    // Count.
    clsImage *SelectImage(qint16 Index);
    // With undo on and a current image: copies it into the buffer (an image never initialised only
    // empties the buffer).
    void SnapshotUndoBuffer();
    // The same, after a save: the saved state becomes the undo baseline.
    void UpdateUndoBuffer();
    // With undo on, a current image and a snapshot: the image returns to the snapshot and is
    // registered again.
    void UndoUnsavedChanges();
    abiImageSettings &UndoBufferSettings() const;
    void GetCountsLong(qint32 &SavedCnt, qint32 &TotalCnt, qint32 &ErrorCnt, qint32 &TNErrorCnt) const;

    // "Count", "K1" ... "Kn" (each record nested), "CurrImageIdx" and the three counters, defaults
    // left out. Reading replaces the list: unreadable records are skipped, the counters are counted
    // from the records read, the stored current image is selected (with its snapshot) when it lies in
    // the list. Nothing is raised; the report tells what was wrong.
    void WriteProperties(PropertyBag &PropBag) const;
    ImageListReadReport ReadProperties(const PropertyBag &PropBag);

    // For the batch's naming, which keeps the names of the records indexed: the records whose input,
    // output or thumbnail name may have changed since the last call, or all of them (the list itself
    // changed, or more changed than it holds).
    struct NameChanges
    {
        bool all = false;
        std::vector<const clsImage *> records;
    };
    NameChanges takeNameChanges();
    void noteNamesChanged(const clsImage *record);

private:
    clsImage *find(qint16 Position) const;
    void UncountImage(qint16 Index);
    void recount();

    std::vector<std::unique_ptr<clsImage>> m_records;
    qint16 m_CurrImageIdx = -1;
    clsImage *m_currImage = nullptr;
    clsImage m_undoBuffer;
    bool m_firstImage = true;
    qint16 m_runningNumber = 0;
    qint16 m_SavedCnt = 0;
    qint16 m_ErrorCnt = 0;
    qint16 m_TNErrorCnt = 0;
    bool m_UndoEnabled = true;
    NameChanges m_nameChanges{true, {}};
};
