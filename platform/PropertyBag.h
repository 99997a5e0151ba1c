#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

class PropertyBag;

// One stored value: Boolean, 16- or 32-bit integer, Single, text, bytes or a nested container.
class PLATFORM_EXPORT PropValue
{
public:
    enum class Type : quint8 { Empty = 0, Bool = 1, Int16 = 2, Int32 = 3, Single = 4, Text = 5, Bytes = 6, Bag = 7 };

    PropValue() = default;
    PropValue(bool v) : m_v(v) {}
    PropValue(qint16 v) : m_v(v) {}
    PropValue(qint32 v) : m_v(v) {}
    PropValue(float v) : m_v(v) {}
    PropValue(const QString &v) : m_v(v) {}
    PropValue(const char16_t *v) : m_v(QString::fromUtf16(v)) {}
    PropValue(const QByteArray &v) : m_v(v) {}
    PropValue(const PropertyBag &v);
    // Takes the container over without copying it (a list of many nested records).
    PropValue(PropertyBag &&v);

    Type type() const { return Type(m_v.index()); }
    bool isEmpty() const { return type() == Type::Empty; }

    // Typed reads. A 16-bit integer reads as a 32-bit one and either as a Single; any other
    // mismatch throws ZxError 13 (type mismatch).
    bool toBool() const;
    qint16 toInt16() const;
    qint32 toInt32() const;
    float toSingle() const;
    QString toText() const;
    QByteArray toBytes() const;
    const PropertyBag &toBag() const;

    bool operator==(const PropValue &o) const;
    bool operator!=(const PropValue &o) const { return !(*this == o); }

private:
    std::variant<std::monostate, bool, qint16, qint32, float, QString, QByteArray, std::shared_ptr<const PropertyBag>> m_v;
};

// A container of named values, written to and read from bytes. A value equal to the default given on
// write is left out, and a read of a missing name gives the default back, so only what differs from
// the defaults is stored. Names compare without regard to case, as stored property names do.
//
// The byte form: the magic "PMPB", a 16-bit format version, the length of the contents, the contents
// and a CRC-32 of the contents (integers little-endian). The reader refuses truncated data, data of
// another kind or version, a checksum that does not match, counts or lengths that point past the end,
// nesting deeper than maxDepth and unknown value types, each with ZxError 321 and a description.
class PLATFORM_EXPORT PropertyBag
{
public:
    static constexpr quint16 formatVersion = 1;
    static constexpr int maxDepth = 32;
    static constexpr qint64 maxBytes = 256LL * 1024 * 1024;

    void WriteProperty(const QString &name, const PropValue &value, const PropValue &defaultValue = {});
    PropValue ReadProperty(const QString &name, const PropValue &defaultValue = {}) const;

    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }
    int count() const { return int(m_items.size()); }
    QStringList names() const;

    // The container as bytes (with header and checksum), and back.
    QByteArray Contents() const;
    static PropertyBag fromContents(const QByteArray &bytes);
    // Wraps encoded contents in the header and checksum (the reader's tests and fuzzing use it).
    static QByteArray frameContents(const QByteArray &body);

    // Files: written through a temporary file in the same folder and renamed over the target only
    // when complete and flushed (AtomicFile); the file is private to its owner (0600), a replaced one
    // too. Failures throw ZxError with the file error number (57, 61 disk full, 70, 75, 76).
    void saveToFile(const QString &path) const;
    static PropertyBag loadFromFile(const QString &path);

    bool operator==(const PropertyBag &o) const;

private:
    friend class PropertyBagCodec;
    struct Item
    {
        QString name;
        PropValue value;
    };
    std::vector<Item>::const_iterator find(const QString &name) const;
    void append(const QString &name, const PropValue &value);
    std::vector<Item> m_items; // in the order first written
    // A name that hashes and compares without regard to case, without making a folded copy.
    struct NameKey
    {
        QString name;
        friend bool operator==(const NameKey &a, const NameKey &b)
        {
            return a.name.compare(b.name, Qt::CaseInsensitive) == 0;
        }
        // FNV-1a over the case-folded characters.
        friend size_t qHash(const NameKey &k, size_t seed) noexcept
        {
            size_t h = seed ^ size_t(1469598103934665603ULL);
            for (const QChar c : k.name) {
                h ^= c.toCaseFolded().unicode();
                h *= size_t(1099511628211ULL);
            }
            return h;
        }
    };
    // The position of each item by its name, so that a container of many values (a batch's list of
    // images) is filled and read in linear time.
    QHash<NameKey, qsizetype> m_index;
};
