/*
 * Stores named, typed values in order and turns them into a checksummed block of bytes and back.
 * PropValue holds one value and throws when asked for a type it cannot give. PropertyBag keeps its
 * items in a vector beside an index from name to position, and the two must change together. To
 * save, the codec encodes the items, frameContents() wraps them and AtomicFile writes the result.
 * Loading runs the other way, and fromContents() checks the frame before the codec decodes the
 * body.
 */
#include "platform/PropertyBag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

namespace {

// There is no terminating zero, so the length 4 has to be given wherever this is used.
const char magic[4] = {'P', 'M', 'P', 'B'};
constexpr int headerSize = 4 + 2 + 2 + 4; // magic, version, reserved, contents length
constexpr int trailerSize = 4;            // CRC-32

[[noreturn]] void mismatch()
{
    throw ZxError(RuntimeErrors::TypeMismatch, QStringLiteral("PropertyBag"));
}

[[noreturn]] void badData(const QString &why)
{
    throw ZxError(RuntimeErrors::InvalidFileFormat, QStringLiteral("PropertyBag"),
                  QStringLiteral("The stored data cannot be read: %1.").arg(why));
}

// The common reflected CRC-32: the text "123456789" gives 0xCBF43926. A change to the table, the
// start value or the final inversion would make existing files fail their check.
quint32 crc32(const char *data, qsizetype len)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < len; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Low byte first on every machine: 0x1234 is stored as 34 12.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void putBlob(QByteArray &out, const QByteArray &b)
{
    put32(out, quint32(b.size()));
    out.append(b);
}

} // namespace

// Encodes and decodes the contents; the reader checks every count and length against what is left.
class PropertyBagCodec
{
public:
    // Layout: a 32-bit count, then for each item the name with its length, a type byte and the
    // value. One Int16 named "A" takes 4 + (4 + 1) + 1 + 2 = 12 bytes.
    static void write(QByteArray &out, const PropertyBag &bag)
    {
        put32(out, quint32(bag.m_items.size()));
        for (const auto &item : bag.m_items) {
            putBlob(out, item.name.toUtf8());
            writeValue(out, item.value);
        }
    }

    static void writeValue(QByteArray &out, const PropValue &v)
    {
        // The enum's number goes into the file, so renumbering PropValue::Type would make stored
        // data unreadable or misread.
        out.append(char(v.type()));
        switch (v.type()) {
        case PropValue::Type::Empty:
            break;
        case PropValue::Type::Bool:
            out.append(char(v.toBool() ? 1 : 0));
            break;
        case PropValue::Type::Int16:
            put16(out, quint16(v.toInt16()));
            break;
        case PropValue::Type::Int32:
            put32(out, quint32(v.toInt32()));
            break;
        case PropValue::Type::Single: {
            // The bit pattern is copied, so the number comes back without rounding.
            const float f = v.toSingle();
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            put32(out, bits);
            break;
        }
        case PropValue::Type::Text:
            putBlob(out, v.toText().toUtf8());
            break;
        case PropValue::Type::Bytes:
            putBlob(out, v.toBytes());
            break;
        case PropValue::Type::Bag: {
            // The length stands before the data, so the nested bag is encoded into a buffer of its
            // own first. It gets no header or checksum; the outer frame covers it.
            QByteArray inner;
            write(inner, v.toBag());
            putBlob(out, inner);
            break;
        }
        }
    }

    // A cursor over bytes it does not own, so the buffer must outlive it. p and left move
    // together, and each read calls need() before it touches the data.
    struct Reader
    {
        const char *p;
        qsizetype left;

        void need(qsizetype n)
        {
            // Where qsizetype has 32 bits, a stored length above 2147483647 turns negative, which
            // the first test catches.
            if (n < 0 || n > left)
                badData(QStringLiteral("it ends before its contents do"));
        }
        quint8 u8()
        {
            need(1);
            --left;
            return quint8(*p++);
        }
        quint16 u16()
        {
            need(2);
            // The casts to quint8 stop a signed char from spreading its sign bit: without them the
            // byte 0x80 would set all the higher bits.
            const quint16 v = quint16(quint8(p[0]) | (quint8(p[1]) << 8));
            p += 2;
            left -= 2;
            return v;
        }
        quint32 u32()
        {
            need(4);
            quint32 v = 0;
            for (int i = 0; i < 4; ++i)
                v |= quint32(quint8(p[i])) << (8 * i);
            p += 4;
            left -= 4;
            return v;
        }
        QByteArray blob()
        {
            const quint32 n = u32();
            need(qsizetype(n));
            QByteArray b(p, qsizetype(n));
            p += n;
            left -= n;
            return b;
        }
    };

    // The outermost bag has depth 0 and each nested one adds 1, so damaged or crafted nesting ends
    // in an error before the recursion grows without limit.
    static PropertyBag read(Reader &r, int depth)
    {
        if (depth > PropertyBag::maxDepth)
            badData(QStringLiteral("its containers are nested too deeply"));
        const quint32 count = r.u32();
        // Every entry takes at least a name length and a type byte: a count beyond that is damage.
        if (qint64(count) * 5 > r.left)
            badData(QStringLiteral("a count points past its end"));
        PropertyBag bag;
        // Must stay after the count check, which limits the count to a fifth of the bytes left;
        // otherwise four damaged bytes could ask for gigabytes.
        bag.m_items.reserve(count);
        for (quint32 i = 0; i < count; ++i) {
            const QString name = QString::fromUtf8(r.blob());
            if (name.isEmpty())
                badData(QStringLiteral("a value has no name"));
            // append() does not look for duplicates itself, so the check has to be made here.
            if (bag.contains(name))
                badData(QStringLiteral("a name is stored twice"));
            bag.append(name, readValue(r, depth));
        }
        return bag;
    }

    static PropValue readValue(Reader &r, int depth)
    {
        switch (r.u8()) {
        case quint8(PropValue::Type::Empty):
            return {};
        case quint8(PropValue::Type::Bool): {
            const quint8 b = r.u8();
            if (b > 1)
                badData(QStringLiteral("a Boolean value is neither true nor false"));
            return PropValue(b == 1);
        }
        case quint8(PropValue::Type::Int16):
            return PropValue(qint16(r.u16()));
        case quint8(PropValue::Type::Int32):
            return PropValue(qint32(r.u32()));
        case quint8(PropValue::Type::Single): {
            const quint32 bits = r.u32();
            float f;
            std::memcpy(&f, &bits, 4);
            return PropValue(f);
        }
        case quint8(PropValue::Type::Text):
            return PropValue(QString::fromUtf8(r.blob()));
        case quint8(PropValue::Type::Bytes):
            return PropValue(r.blob());
        case quint8(PropValue::Type::Bag): {
            const QByteArray inner = r.blob();
            // The nested reader sees only its own bytes, so a damaged inner length cannot run on
            // into the outer bag's next item. inner must stay alive while sub is in use.
            Reader sub{inner.constData(), inner.size()};
            PropertyBag bag = read(sub, depth + 1);
            if (sub.left != 0)
                badData(QStringLiteral("a nested container has data after its end"));
            return PropValue(bag);
        }
        default:
            badData(QStringLiteral("it holds a value of an unknown type"));
        }
    }
};

// The bag is copied once into a shared constant object; copies of m_v then share it.
PropValue::PropValue(const PropertyBag &v) : m_v(std::make_shared<const PropertyBag>(v)) {}

PropValue::PropValue(PropertyBag &&v) : m_v(std::make_shared<const PropertyBag>(std::move(v))) {}

bool PropValue::toBool() const
{
    if (const bool *b = std::get_if<bool>(&m_v))
        return *b;
    mismatch();
}

qint16 PropValue::toInt16() const
{
    if (const qint16 *v = std::get_if<qint16>(&m_v))
        return *v;
    mismatch();
}

qint32 PropValue::toInt32() const
{
    // An Int16 is widened on request, but nothing is narrowed: toInt16() refuses an Int32 even if
    // its value would fit.
    if (const qint32 *v = std::get_if<qint32>(&m_v))
        return *v;
    if (const qint16 *v = std::get_if<qint16>(&m_v))
        return *v;
    mismatch();
}

float PropValue::toSingle() const
{
    if (const float *v = std::get_if<float>(&m_v))
        return *v;
    // A float holds every 16-bit integer exactly. An Int32 is refused.
    if (const qint16 *v = std::get_if<qint16>(&m_v))
        return *v;
    mismatch();
}

QString PropValue::toText() const
{
    if (const QString *v = std::get_if<QString>(&m_v))
        return *v;
    mismatch();
}

QByteArray PropValue::toBytes() const
{
    if (const QByteArray *v = std::get_if<QByteArray>(&m_v))
        return *v;
    mismatch();
}

const PropertyBag &PropValue::toBag() const
{
    // The reference points into the shared bag and is valid only while a value still holds that
    // bag.
    if (const auto *v = std::get_if<std::shared_ptr<const PropertyBag>>(&m_v))
        return **v;
    mismatch();
}

bool PropValue::operator==(const PropValue &o) const
{
    // The types must match too: an Int16 of 5 does not equal an Int32 of 5, although toInt32()
    // gives 5 for both.
    if (m_v.index() != o.m_v.index())
        return false;
    // Comparing the variants directly would compare the shared pointers, not the bags' contents.
    if (type() == Type::Bag)
        return toBag() == o.toBag();
    if (type() == Type::Single) {
        // A stored NaN reads back as the same value, so it equals itself here.
        const float a = std::get<float>(m_v), b = std::get<float>(o.m_v);
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return m_v == o.m_v;
}

std::vector<PropertyBag::Item>::const_iterator PropertyBag::find(const QString &name) const
{
    const auto it = m_index.constFind(NameKey{name});
    return it == m_index.cend() ? m_items.end() : m_items.begin() + *it;
}

// The name must not be in the bag yet. The index would move to the new item while the old one
// stayed in the vector, out of reach of find().
void PropertyBag::append(const QString &name, const PropValue &value)
{
    m_index.insert(NameKey{name}, qsizetype(m_items.size()));
    m_items.push_back({name, value});
}

void PropertyBag::WriteProperty(const QString &name, const PropValue &value, const PropValue &defaultValue)
{
    if (name.isEmpty())
        throw ZxError(RuntimeErrors::InvalidProcedureCall, QStringLiteral("PropertyBag"));
    // The old item goes in either case, so a rewritten name moves to the end: writing a again to a
    // bag with a, b leaves b, a.
    remove(name);
    // A value equal to its default is not stored, so the reader must pass the same default to get
    // it back. An empty default turns this off.
    if (!defaultValue.isEmpty() && value == defaultValue)
        return;
    append(name, value);
}

PropValue PropertyBag::ReadProperty(const QString &name, const PropValue &defaultValue) const
{
    const auto it = find(name);
    return it == m_items.end() ? defaultValue : it->value;
}

bool PropertyBag::contains(const QString &name) const
{
    return find(name) != m_items.end();
}

void PropertyBag::remove(const QString &name)
{
    const auto it = find(name);
    if (it == m_items.end())
        return;
    // Taken before erase(), which invalidates the iterator.
    const qsizetype at = it - m_items.begin();
    m_items.erase(it);
    m_index.remove(NameKey{name});
    // Items behind the gap have moved up by one: after removing position 1 of four, the positions
    // 2 and 3 become 1 and 2. This makes each removal cost time in proportion to the size of the
    // bag.
    for (auto &position : m_index) {
        if (position > at)
            --position;
    }
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &i : m_items)
        out << i.name;
    return out;
}

bool PropertyBag::operator==(const PropertyBag &o) const
{
    if (m_items.size() != o.m_items.size())
        return false;
    // Order does not count. Names are unique within a bag, so equal sizes and a match for each
    // item here are enough.
    for (const auto &i : m_items) {
        const auto it = o.find(i.name);
        if (it == o.m_items.end() || it->value != i.value)
            return false;
    }
    return true;
}

QByteArray PropertyBag::Contents() const
{
    QByteArray body;
    PropertyBagCodec::write(body, *this);
    return frameContents(body);
}

QByteArray PropertyBag::frameContents(const QByteArray &body)
{
    QByteArray out;
    // The frame adds 12 bytes before the body and 4 after it, so a body of 12 bytes gives 28.
    out.reserve(headerSize + body.size() + trailerSize);
    out.append(magic, 4);
    put16(out, formatVersion);
    put16(out, 0);
    put32(out, quint32(body.size()));
    out.append(body);
    // The checksum covers the body only; fromContents() checks the header fields one by one.
    put32(out, crc32(body.constData(), body.size()));
    return out;
}

PropertyBag PropertyBag::fromContents(const QByteArray &bytes)
{
    // The size test comes first, so that memcmp() never reads past a short input.
    if (bytes.size() < 4 || std::memcmp(bytes.constData(), magic, 4) != 0)
        badData(QStringLiteral("it is not a file of this kind"));
    if (bytes.size() > maxBytes)
        badData(QStringLiteral("it is larger than any such file can be"));
    PropertyBagCodec::Reader head{bytes.constData() + 4, bytes.size() - 4};
    const quint16 version = head.u16();
    if (version != formatVersion)
        badData(QStringLiteral("it was written in format version %1, which this version does not know").arg(version));
    // Steps over the reserved field; its value is not checked.
    head.u16();
    const quint32 length = head.u32();
    // The sum is made in 64 bits, since in 32 bits a length of 0xFFFFFFFF plus 4 would wrap to 3.
    // In a 30-byte file with length 12, 18 bytes remain where 16 are expected, so it has data
    // after its end.
    if (qint64(length) + trailerSize != head.left)
        badData(qint64(length) + trailerSize > head.left ? QStringLiteral("it is truncated")
                                                         : QStringLiteral("it has data after its end"));
    const char *body = head.p;
    // The exact length match above guarantees that four bytes follow the body.
    PropertyBagCodec::Reader tail{body + length, trailerSize};
    if (tail.u32() != crc32(body, length))
        badData(QStringLiteral("its checksum does not match its contents"));
    PropertyBagCodec::Reader r{body, qsizetype(length)};
    PropertyBag bag = PropertyBagCodec::read(r, 0);
    // The checksum can match while the items end before the body does, so this is checked
    // separately.
    if (r.left != 0)
        badData(QStringLiteral("it has data after its end"));
    return bag;
}

namespace {

// A read or write that failed with errno err (RegularFile::Reader, AtomicFile::replace).
[[noreturn]] void fileError(int err, const QString &path)
{
    qint32 n = RuntimeErrors::PathFileAccessError;
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        // These codes do not tell a missing file from a missing folder, so the folder is looked up
        // to choose the error.
        n = QFileInfo(path).absoluteDir().exists() ? RuntimeErrors::FileNotFound : RuntimeErrors::PathNotFound;
        break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: n = RuntimeErrors::PermissionDenied; break;
    case ENOSPC:
    case EDQUOT: n = RuntimeErrors::DiskFull; break;
    case EIO: n = RuntimeErrors::DeviceIOError; break;
    default: break;
    }
    throw ZxError(n, QStringLiteral("PropertyBag"),
                  QStringLiteral("%1: '%2'.").arg(RuntimeErrors::standardText(n), path));
}

} // namespace

void PropertyBag::saveToFile(const QString &path) const
{
    // Working files and backups are the user's own.
    AtomicFile::Options o;
    o.mode = AtomicFile::FinalMode::Private;
    // The contents are encoded in memory before the file is replaced; an error of 0 means success.
    if (const int err = AtomicFile::replace(path, Contents(), o).error)
        fileError(err, path);
}

PropertyBag PropertyBag::loadFromFile(const QString &path)
{
    RegularFile::Reader f(path);
    if (!f.isOpen())
        fileError(f.error(), path);
    if (f.size() > maxBytes)
        badData(QStringLiteral("it is larger than any such file can be"));
    QByteArray bytes;
    // The limit is given again because the file can grow after its size was read.
    if (!f.readAll(bytes, maxBytes))
        fileError(f.error(), path);
    return fromContents(bytes);
}
