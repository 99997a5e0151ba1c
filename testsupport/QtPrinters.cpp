/*
 * Writes Qt values to a stream through PrintTo, which GoogleTest finds by argument-dependent
 * lookup; that is why the functions stand in Qt's namespace.
 */
#include "testsupport/QtPrinters.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (int i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}
// The size is that of the whole array, while the hex text stops after 64 bytes (128 digits).
void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes(" << b.size() << ") " << b.left(64).toHex().toStdString(); }
void PrintTo(const QPoint &p, std::ostream *os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << 'x' << s.height(); }
void PrintTo(const QRect &r, std::ostream *os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }
QT_END_NAMESPACE
