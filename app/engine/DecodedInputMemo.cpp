/*
 * Keeps decoded pictures in a list with the most recently used first, next to a running total of
 * their bytes. Callers take an identity from identityOf, look it up with find or findExact, and
 * insert what they had to decode. A hit moves to the front and evictions come from the back, so
 * the list order is the only record of use. Each change to the list has to adjust m_bytes by the
 * same picture, or eviction would work from a wrong total.
 */
#include "app/engine/DecodedInputMemo.h"

#include <sys/stat.h>

#include <QFile>

DecodedInputMemo::Identity DecodedInputMemo::identityOf(const QString &path)
{
    Identity id;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // A directory, pipe or device is refused like a missing file: the identity keeps its default
    // size of -1 and is invalid. An empty regular file has size 0 and is valid.
    if (path.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return id;
}

std::optional<DecodedInputMemo::Entry> DecodedInputMemo::find(const Identity &id, int maxReduction)
{
    if (!id.valid())
        return std::nullopt;
    qsizetype best = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        // With reductions 1, 2 and 8 held and a maximum of 4, this picks 2. On a tie the strict
        // comparison keeps the more recently used entry.
        if (e.id == id && e.reduction <= maxReduction && (best < 0 || e.reduction > m_entries[best].reduction))
            best = i;
    }
    if (best < 0)
        return std::nullopt;
    m_entries.move(best, 0);
    return m_entries.first();
}

std::optional<DecodedInputMemo::Entry> DecodedInputMemo::findExact(const Identity &id, int reduction, int decodedAt)
{
    if (!id.valid())
        return std::nullopt;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries[i];
        if (e.id == id && e.reduction == reduction && e.decodedAt() == decodedAt) {
            m_entries.move(i, 0);
            return m_entries.first();
        }
    }
    return std::nullopt;
}

void DecodedInputMemo::insert(Entry entry)
{
    if (!entry.id.valid() || entry.picture.isNull())
        return;
    // Drops the old entry and its bytes first, so a replaced picture is not counted twice. One
    // match is enough, because this step keeps each key unique.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id == entry.id && m_entries[i].reduction == entry.reduction
            && m_entries[i].decodedAt() == entry.decodedAt()) {
            m_bytes -= m_entries[i].picture.sizeInBytes();
            m_entries.removeAt(i);
            break;
        }
    }
    m_bytes += entry.picture.sizeInBytes();
    m_entries.prepend(std::move(entry));
    trim();
}

QList<DecodedInputMemo::Entry> DecodedInputMemo::entriesOf(const Identity &id) const
{
    QList<Entry> found;
    for (const Entry &e : m_entries)
        if (e.id == id)
            found << e;
    return found;
}

void DecodedInputMemo::trim() { makeRoom(0); }

void DecodedInputMemo::makeRoom(qint64 more)
{
    // The newest entry stays even when it alone exceeds the budget: it is the picture in use.
    while (m_bytes + more > m_budget && m_entries.size() > 1) {
        m_bytes -= m_entries.last().picture.sizeInBytes();
        m_entries.removeLast();
    }
    // A budget of zero or less switches the memo off: even the newest entry goes, and the crop
    // rectangles with it.
    if (m_budget <= 0)
        clear();
}

std::optional<QRect> DecodedInputMemo::autoCropRect(const Identity &id, float tolerance, int seedX, int seedY) const
{
    for (const CropEntry &c : m_crops)
        if (c.id == id && c.tolerance == tolerance && c.seedX == seedX && c.seedY == seedY)
            return c.rect;
    return std::nullopt;
}

void DecodedInputMemo::insertAutoCropRect(const Identity &id, float tolerance, int seedX, int seedY, const QRect &rect)
{
    if (!id.valid())
        return;
    // Rectangles are limited by number, not by the byte budget; the one inserted first goes first,
    // however often it was looked up.
    if (m_crops.size() >= 256)
        m_crops.removeFirst();
    m_crops.append({id, tolerance, seedX, seedY, rect});
}

void DecodedInputMemo::clear()
{
    m_entries.clear();
    m_crops.clear();
    m_bytes = 0;
}

void DecodedInputMemo::setBudget(qint64 budgetBytes)
{
    m_budget = budgetBytes;
    trim();
}
