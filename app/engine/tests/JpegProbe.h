// What djpeg reads in a written JPEG: its frame type, size, sampling and quantisation tables.
#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// A failed run gives a probe with ok false and the other fields at their defaults. The tables
// stand in the order djpeg lists them, so a position in the vector is not a table number.
struct JpegProbe
{
    bool ok = false, progressive = false;
    int width = 0, height = 0;
    QString sampling;   // of the first component, e.g. "2hx2v"
    std::vector<std::array<quint16, 64>> tables;

    static JpegProbe of(const QString &path)
    {
        JpegProbe p;
        QProcess djpeg;
        // The second -verbose raises the trace level so that the table values are listed too. The
        // decoded picture is thrown away, as the trace on standard error is all that is read.
        djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-verbose"), QStringLiteral("-verbose"),
                                             QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path});
        // waitForFinished is also false when djpeg could not be started, so a missing tool gives
        // ok == false just as a timeout does.
        if (!djpeg.waitForFinished(30000) || djpeg.exitCode() != 0)
            return p;
        const QStringList lines = QString::fromLocal8Bit(djpeg.readAllStandardError()).split(QLatin1Char('\n'));
        static const QRegularExpression sof(QStringLiteral("Start Of Frame 0x(c[0-9a-f]): width=(\\d+), height=(\\d+)"));
        static const QRegularExpression comp(QStringLiteral("Component 1: (\\d+hx\\d+v)"));
        for (int i = 0; i < lines.size(); ++i) {
            if (const auto m = sof.match(lines[i]); m.hasMatch()) {
                // Frame type c2 is the progressive Huffman frame; a baseline file has c0.
                p.progressive = m.captured(1) == QStringLiteral("c2");
                p.width = m.captured(2).toInt(), p.height = m.captured(3).toInt();
            } else if (const auto c = comp.match(lines[i]); c.hasMatch() && p.sampling.isEmpty()) {
                p.sampling = c.captured(1);
            } else if (lines[i].contains(QStringLiteral("Define Quantization Table"))) {
                // Starts as zeros, so a short or cut listing leaves zeros rather than stray
                // values.
                std::array<quint16, 64> t{};
                for (int row = 0; row < 8 && i + 1 + row < lines.size(); ++row) {
                    // The eight rows follow the heading; row 2, column 3 goes to index 2 * 8 + 3 =
                    // 19.
                    const QStringList v = lines[i + 1 + row].split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    for (int col = 0; col < 8 && col < v.size(); ++col)
                        t[size_t(row * 8 + col)] = quint16(v[col].toUInt());
                }
                p.tables.push_back(t);
            }
        }
        // Without a frame line the width stays 0, and the probe does not count as read.
        p.ok = p.width > 0;
        return p;
    }
};
