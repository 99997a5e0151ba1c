#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Decoded input pictures kept under the engine's load step, so that rebuilding a cache stage of the
// same input (another edit, a peek, the next visit) decodes nothing. An entry is keyed by the file's
// identity (device, inode, size, modification and change times), the load reduction and the decode it
// comes from (a picture shrunk from a larger decode is not the codec's decode at its reduction, so a
// build takes only the source its plan names, and its output never depends on what the memo held); a changed
// file has another identity and is decoded again, by the real load with its own errors (the change
// time catches a rewrite in place that put the modification time back). Least recently used
// entries go first when the byte budget is exceeded. Auto-crop rectangles (in full-resolution pixels)
// are kept per identity, tolerance and seed. One user-interface thread.
class DecodedInputMemo
{
public:
    struct Identity
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, mtimeNs = 0, ctimeNs = 0;
        bool valid() const { return size >= 0; }
        bool operator==(const Identity &) const = default;
    };
    struct Entry
    {
        Identity id;
        int reduction = 0;
        QImage picture;
        QSize fullSize;          // the stored picture, before the reduction
        int shrunkFrom = -1;     // the reduction of the decode this was shrunk from; -1: decoded as it is
        int decodedAt() const { return shrunkFrom < 0 ? reduction : shrunkFrom; }
    };

    explicit DecodedInputMemo(qint64 budgetBytes = 512LL * 1024 * 1024) : m_budget(budgetBytes) {}

    // Of the file as it stands now; invalid when it can't be read (the real load reports why).
    static Identity identityOf(const QString &path);

    // The entry of the identity with the largest reduction not above the one asked for (its stored
    // size, or a decode to make a picture from).
    std::optional<Entry> find(const Identity &id, int maxReduction);
    // The picture at that reduction made from the decode at decodedAt (equal: the decode itself).
    std::optional<Entry> findExact(const Identity &id, int reduction, int decodedAt);
    // Replaces the entry of the same file, reduction and source.
    void insert(Entry entry);
    // The file's entries, for inspection; the order of use is left as it is.
    QList<Entry> entriesOf(const Identity &id) const;
    std::optional<QRect> autoCropRect(const Identity &id, float tolerance, int seedX, int seedY) const;
    void insertAutoCropRect(const Identity &id, float tolerance, int seedX, int seedY, const QRect &rect);
    void clear();
    // Lets the least recently used entries go, all but the newest, until the memo and more bytes
    // (pictures about to come in) fit the budget together.
    void makeRoom(qint64 more);

    qint64 bytes() const { return m_bytes; }
    // Of the most recently used entry (the picture in use), 0 when empty.
    qint64 newestBytes() const { return m_entries.isEmpty() ? 0 : m_entries.first().picture.sizeInBytes(); }
    qint64 budget() const { return m_budget; }
    void setBudget(qint64 budgetBytes);
    int count() const { return int(m_entries.size()); }
    // Most recently used first (the benchmark counts pictures shared with the controls once).
    const QList<Entry> &entries() const { return m_entries; }

private:
    struct CropEntry
    {
        Identity id;
        float tolerance;
        int seedX, seedY;
        QRect rect;
    };
    void trim();
    qint64 m_budget;
    qint64 m_bytes = 0;
    QList<Entry> m_entries;      // most recently used first
    QList<CropEntry> m_crops;
};
