// What the engine's benchmark programs share: the main window's controls and the medians.
#pragma once
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/imaging/ImagingCtl.h"

namespace BenchSupport {

// The JPEG files of the folder, by name.
inline QStringList jpegNamesIn(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

// The machines are shared: medians, not means.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Bytes of the pictures, one shared by several counted once.
inline qint64 distinctBytes(const std::vector<QImage> &pictures)
{
    std::map<qint64, qint64> byKey;
    for (const QImage &i : pictures)
        if (!i.isNull())
            byKey[i.cacheKey()] = i.sizeInBytes();
    qint64 sum = 0;
    for (const auto &kv : byKey)
        sum += kv.second;
    return sum;
}

// The main window's controls, lent to one engine.
struct LentControls
{
    QWidget window;
    ImagingCtl display{&window}, thumb{&window}, cache{&window};
    DynaPic *pic = new DynaPic(&window);
    SelectionCtl *view = new SelectionCtl(&window);

    LentControls() { view->setChildControl(pic); }
};

} // namespace BenchSupport
